// The line mode as a script reads it: output line k answers the k-th line of
// the input that holds a number, whatever was refused, and each refusal names
// its file, line and column. Also the files read in turn.

#include <gtest/gtest.h>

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
                    // Lines are counted in the file, blank ones too; a line of control
                    // bytes holds no number, as the dialogue ignores a field of them.
                    LineCase{"BlankLinesAreSkippedButCounted",
                             "\n  \n\t\x01\n2 1 0 -1\n\n1 x\n\n",
                             "1/1 -1/1\nerror\n",
                             {"-:6:3: " + kBadCoefficient, "1 line(s) were refused"}},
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
  EXPECT_EQ(run.status, 1);
  // Unreadable files alone make the status 1 as well.
  EXPECT_EQ(Run({first, missing}, {}).status, 1);
  EXPECT_EQ(Run({Write("good", "1 2 3\n")}, RootsMode()).status, 0);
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
