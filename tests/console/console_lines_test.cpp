// The line mode as a script reads it: output line k answers the k-th line of
// the input that is not blank, whatever was refused, and each refusal names
// its file, line and column. Also the files read in turn.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/roots_line.h"
#include "dialogue/entry_dialogue.h"
#include "tests/support/console_run.h"
#include "tests/support/line_case.h"
#include "tests/support/process.h"

namespace quelbrin {
namespace {

const std::string kBadDegree(kBadDegreeMessage);
const std::string kBadCoefficient(kBadCoefficientMessage);
const std::string kZeroLeading(kZeroLeadingMessage);
const std::string kExtraNumber(kExtraNumberMessage);
// A UTF-8 byte-order mark.
const std::string kMark = "\xEF\xBB\xBF";

class LineModeTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineModeTest, AnswersLineUpWithTheInput) { ExpectLines(GetParam(), RootsMode()); }

INSTANTIATE_TEST_SUITE_P(
    Lines, LineModeTest,
    testing::Values(LineCase{"GoodLines", "2 1 0 -1\n3 1 0 0 0\n2 1 0 1\n", "1/1 -1/1\n0\n\n", {}},
                    // A refused degree does not let its coefficients start an
                    // equation of their own.
                    LineCase{"RefusedDegree",
                             "1003 1 -6 11 -6\n2 1 0 -1\n",
                             "error\n1/1 -1/1\n",
                             {"-:1:1: " + kBadDegree, "1 line(s) were refused"}},
                    LineCase{"RefusedCoefficientKeepsTheOthersInPlace",
                             "2 1 0 -1\n2 1 O -4\n1 2 3\n1 1 1\n",
                             "1/1 -1/1\nerror\n-3/2\n-1/1\n",
                             {"-:2:5: " + kBadCoefficient, "1 line(s) were refused"}},
                    LineCase{"TooFewNumbers",
                             "2 1 0\n1\n1 1 1\n",
                             "error\nerror\n-1/1\n",
                             {"-:1:6: " + MissingCoefficientsMessage(2),
                              "-:2:2: " + MissingCoefficientsMessage(1), "2 line(s) were refused"}},
                    LineCase{"TooManyNumbers",
                             "1 2 3 4 5\n1 1 1\n",
                             "error\n-1/1\n",
                             {"-:1:7: " + kExtraNumber, "1 line(s) were refused"}},
                    LineCase{"DegreeZeroAndOutOfRange",
                             "0 5\n1001 1\n-2 1 1\n1 1 1\n",
                             "error\nerror\nerror\n-1/1\n",
                             {"-:1:1: " + kBadDegree, "-:2:1: " + kBadDegree,
                              "-:3:1: " + kBadDegree, "3 line(s) were refused"}},
                    LineCase{"ZeroLeadingCoefficient",
                             "2 0 1 1\n2 -0 1 1\n1 1 1\n",
                             "error\nerror\n-1/1\n",
                             {"-:1:3: " + kZeroLeading, "-:2:3: " + kZeroLeading,
                              "2 line(s) were refused"}},
                    LineCase{"OnlyTheFirstFaultOfALineCounts",
                             "2 x 0 y 1 2 3\n",
                             "error\n",
                             {"-:1:3: " + kBadCoefficient, "1 line(s) were refused"}},
                    // Lines are counted in the file, blank ones too.
                    LineCase{"BlankLinesAreSkippedButCounted",
                             "\n  \n\t\v\f\r\n2 1 0 -1\n\n1 x\n\n",
                             "1/1 -1/1\nerror\n",
                             {"-:6:3: " + kBadCoefficient, "1 line(s) were refused"}},
                    // A line of control bytes alone holds no number, but it is not
                    // blank: a script that pairs lines counts it.
                    LineCase{"ControlBytesAloneAreNotBlank",
                             std::string("\x1b\n\0\n\t\x01\x02\n", 8),
                             "error\nerror\nerror\n",
                             {"-:1:1: " + kBadDegree, "-:2:1: " + kBadDegree,
                              "-:3:9: " + kBadDegree, "3 line(s) were refused"}},
                    // However long; beside numbers such a token is ignored, as the
                    // dialogue ignores a field of them.
                    LineCase{"LongControlLineIsNotBlank",
                             std::string(100, '\x01') + "\n2 1 0 -1 \x1b\n",
                             "error\n1/1 -1/1\n",
                             {"-:1:1: " + kBadDegree, "1 line(s) were refused"}},
                    LineCase{"CarriageReturnsEndNoNumber",
                             "2 1 0 -1\r\n1 1\r\n1 2 3\r\n",
                             "1/1 -1/1\nerror\n-3/2\n",
                             {"-:2:4: " + MissingCoefficientsMessage(1), "1 line(s) were refused"}},
                    LineCase{"NoLineFeedAtTheEnd", "2 1 0 -1\n1 2 3", "1/1 -1/1\n-3/2\n", {}},
                    LineCase{"NoLineFeedAfterAShortLine",
                             "1 2 3\n2 1 0",
                             "-3/2\nerror\n",
                             {"-:2:6: " + MissingCoefficientsMessage(2), "1 line(s) were refused"}},
                    // Tabs move to the next multiple of 8 plus 1.
                    LineCase{"ColumnsCountTabStops",
                             "1\t\t2\t3 x\n",
                             "error\n",
                             {"-:1:27: " + kExtraNumber, "1 line(s) were refused"}},
                    // A byte-order mark starts the input only: it is no part of the
                    // first line, and anywhere else it is a byte like any other.
                    LineCase{"ByteOrderMarkAtTheStartIsSkipped",
                             kMark + "1 2 3\n" + kMark + "1 2 3\n",
                             "-3/2\nerror\n",
                             {"-:2:1: " + kBadDegree, "1 line(s) were refused"}},
                    LineCase{"NumbersAsTheDialogueReadsThem", "+001 -0002 \x01+14\n", "7/1\n", {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(Transcript, ColumnsCountCharactersNotBytes) {
  // The transcript goes on after a refusal, so a later one stands after a
  // two-byte character: each is one column.
  const SessionResult run = RunSession("\xd0\xb6 \xd0\xb6 1\n", {});
  EXPECT_EQ(run.err, Messages({"-:1:1: " + kBadDegree, "-:1:3: " + kBadDegree,
                               "the input ended before the last equation was complete",
                               "2 submission(s) were refused"}));
}

// A temporary folder holding the files of one test, removed at its end.
class Files : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    return folder_.Write(name, text);
  }
  // A session over `files`, with `in` as its standard input.
  SessionResult Run(std::vector<std::string> files, ConsoleOptions options,
                    const std::string& in = "") {
    options.files = std::move(files);
    return RunSession(in, options);
  }

  const TemporaryFolder folder_{"quelbrin-lines"};
  const std::string dir_ = folder_.path();
};

TEST_F(Files, UnreadableFilesAreReportedAndTheOthersStillRead) {
  const std::string first = Write("first", "2 1 0 -1\n1 x\n");
  const std::string last = Write("last", "1 2 3\n2 1 0");
  const std::string missing = dir_ + "/missing";
  const SessionResult run = Run({first, missing, dir_, "-", last}, RootsMode(), "1 1 1\n");
  EXPECT_EQ(run.out, "1/1 -1/1\nerror\n-1/1\n-3/2\nerror\n");
  EXPECT_EQ(run.err,
            Messages({first + ":2:3: " + kBadCoefficient, missing + ": No such file or directory",
                      dir_ + ": Is a directory", last + ":2:6: " + MissingCoefficientsMessage(2),
                      "2 line(s) were refused"}));
  // A file that could not be read is trouble, which outranks the refusals.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(Run({first, missing}, {}).status, 2);
  EXPECT_EQ(Run({Write("good", "1 2 3\n")}, RootsMode()).status, 0);
}

TEST_F(Files, EachFileAndStandardInputMayStartWithAByteOrderMark) {
  const std::string head = Write("head", kMark + "1 2");
  const std::string tail = Write("tail", kMark + " -4\n");
  const SessionResult roots = Run({head, "-", tail}, RootsMode(), kMark + "1 2 3\n");
  EXPECT_EQ(roots.out, "error\n-3/2\nerror\n");
  EXPECT_EQ(roots.err, Messages({head + ":1:4: " + MissingCoefficientsMessage(1),
                                 tail + ":1:2: " + kBadDegree, "2 line(s) were refused"}));
  const SessionResult transcript = Run({head, tail}, {});
  EXPECT_EQ(transcript.out, RunSession("1 2 -4\n", {}).out);
  EXPECT_EQ(transcript.status, 0) << transcript.err;
}

TEST_F(Files, OutputThatCannotBeWrittenIsTrouble) {
  // In both modes, with refused input or without: what failed is the run.
  const std::string good = Write("good", "1 2 3\n");
  const std::string refused = Write("refused", "1 x\n");
  for (const ConsoleOptions& mode : {ConsoleOptions{}, RootsMode()}) {
    for (const std::string& file : {good, refused}) {
      ConsoleOptions options = mode;
      options.files = {file};
      const Descriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC)), err = MemoryFile();
      ASSERT_GE(full.get(), 0);
      EXPECT_EQ(RunConsoleSession(STDIN_FILENO, full.get(), err.get(), options), 2) << file;
      const std::string messages = Contents(err.get());
      EXPECT_NE(messages.find("quelbrin-cli: standard output: No space left on device\n"),
                std::string::npos)
          << messages;
    }
  }
}

TEST_F(Files, TheEndOfAFileEndsItsLastLine) {
  // In the line mode "1 2" is a line of its own; the transcript reads on, so
  // the numbers of both files make one equation, as they would in one file.
  const std::string head = Write("head", "1 2");
  const std::string tail = Write("tail", " -4\n");
  const SessionResult roots = Run({head, tail}, RootsMode());
  EXPECT_EQ(roots.out, "error\nerror\n");
  EXPECT_EQ(roots.err, Messages({head + ":1:4: " + MissingCoefficientsMessage(1),
                                 tail + ":1:2: " + kBadDegree, "2 line(s) were refused"}));
  const SessionResult transcript = Run({head, tail}, {});
  EXPECT_EQ(transcript.out, RunSession("1 2 -4\n", {}).out);
  EXPECT_EQ(transcript.status, 0);
}

}  // namespace
}  // namespace quelbrin
