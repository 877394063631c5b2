// quelbrin-cli at a terminal, driven through a pseudo-terminal as a user's
// keys would drive it: a pasted line of any length is read whole, the prompt
// is shown only when a line is awaited and goes to the terminal when standard
// output is redirected, Ctrl+D ends the input at every step without showing
// itself, a tab separates numbers, and a line that the terminal cut (typed
// before the editor started, or without line editing) is never taken as typed,
// while one that the editor read is never judged cut. Also the command line:
// options, operands and failed writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/console_run.h"
#include "tests/support/process.h"

namespace quelbrin {
namespace {

using std::chrono::steady_clock;

// A generous bound for anything the front end is due to show at once: a
// loaded machine must not fail the test, a front end that waits does.
constexpr auto kPatience = std::chrono::seconds(20);

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The command line of quelbrin-cli with `args`.
std::vector<std::string> Cli(std::vector<std::string> args) {
  args.insert(args.begin(), QUELBRIN_CLI);
  return args;
}

// quelbrin-cli with `args` on a pseudo-terminal of 80 x 24: standard input and
// standard error are the terminal, standard output too unless `out` is a
// descriptor. `typed_ahead` is typed before quelbrin-cli starts.
class Terminal {
 public:
  explicit Terminal(std::vector<std::string> args, int out = -1,
                    const std::string& editrc = "/dev/null", const std::string& typed_ahead = "")
      : child_(Child::OnTerminal(Cli(std::move(args)), {{"TERM", "dumb"}, {"EDITRC", editrc}}, out,
                                 typed_ahead)),
        master_(child_.out()) {
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  bool started() const { return child_.started() && master_ >= 0; }
  // Everything the terminal has shown so far.
  const std::string& screen() const { return screen_; }

  // Types `keys`, reading what the terminal shows meanwhile, since an echo
  // that nobody reads would stop the front end and then the typing.
  void Type(const std::string& keys) {
    std::size_t done = 0;
    const auto deadline = steady_clock::now() + kPatience;
    while (done < keys.size() && steady_clock::now() < deadline) {
      pollfd ready{master_, POLLOUT, 0};
      if (poll(&ready, 1, 10) == 1) {
        const ssize_t written = write(master_, keys.data() + done, keys.size() - done);
        if (written > 0) done += static_cast<std::size_t>(written);
      }
      Drain(0);
    }
  }

  // Types `keys` and waits until the terminal has shown something for them,
  // as a user sees each key before typing the next; false if it does not.
  bool TypeAndSee(const std::string& keys) {
    const std::size_t before = screen_.size();
    Type(keys);
    const auto deadline = steady_clock::now() + kPatience;
    while (screen_.size() == before) {
      if (steady_clock::now() >= deadline || !Drain(100)) return false;
    }
    return true;
  }

  // Reads what the terminal shows until `part` has appeared `times` times in
  // all; false if it does not in time.
  bool WaitFor(const std::string& part, std::size_t times = 1) {
    const auto deadline = steady_clock::now() + kPatience;
    while (Count(screen_, part) < times) {
      if (steady_clock::now() >= deadline || !Drain(100)) return false;
    }
    return true;
  }

  // Waits until the line editor has taken the terminal out of its own line
  // editing, which holds at most 4095 bytes of a line: keys typed before would
  // go to the terminal's.
  bool WaitForEditor() {
    const auto deadline = steady_clock::now() + kPatience;
    for (;;) {
      termios modes{};
      if (tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) return true;
      if (steady_clock::now() >= deadline) return false;
      Drain(10);
    }
  }

  // Reads the rest of what the terminal shows and returns the exit status.
  int Finish() {
    while (Drain(100)) {
    }
    return child_.Wait().status;
  }

 private:
  // Reads what is shown within `wait_ms`; false once the terminal has closed.
  bool Drain(int wait_ms) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, wait_ms) < 0) return false;
    for (;;) {
      char block[4096];
      const ssize_t got = read(master_, block, sizeof block);
      if (got > 0) {
        screen_.append(block, static_cast<std::size_t>(got));
        continue;
      }
      // EIO once the child has closed the terminal.
      return got < 0 && errno == EAGAIN;
    }
  }

  Child child_;
  int master_;  // the terminal's side, for reading and writing
  std::string screen_;
};

const std::string kDegreePrompt = "Введите степень уравнения (не более 1000): ";
const std::string kEndOfFile = "\x04";

// A terminal shows each line feed as a carriage return and a line feed.
std::string OnScreen(const std::string& text) {
  std::string shown;
  for (char c : text) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return shown;
}

TEST(ConsoleTerminal, PastedLineIsReadWhole) {
  // x (x - 1) r(x) with ten-digit coefficients: an equation of degree 1000 on
  // one line of some 11 500 bytes, almost three times what a terminal holds.
  std::string line = "1000";
  for (int j = 1; j <= 500; ++j) {
    const std::string c = std::to_string(1000000000 + 997 * j);
    line += " " + c + " -" + c;
  }
  line += " 0\n";
  ASSERT_GT(line.size(), 11000u);
  const std::string answer = RunSession(line, RootsMode()).out;
  ASSERT_NE(answer.find("1/1"), std::string::npos) << answer;

  Terminal terminal({"--roots"});
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.WaitForEditor());
  terminal.Type(line);
  ASSERT_TRUE(terminal.WaitFor(OnScreen(answer))) << terminal.screen();
  terminal.Type(kEndOfFile);
  EXPECT_EQ(terminal.Finish(), 0) << terminal.screen();
}

TEST(ConsoleTerminal, PromptsStayOnTheTerminalWhenOutputIsRedirected) {
  const Descriptor out = MemoryFile();
  {
    Terminal terminal({}, out.get());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.WaitFor(kDegreePrompt));
    terminal.Type("1 2 -4\n");
    ASSERT_TRUE(terminal.WaitFor(kDegreePrompt, 2)) << terminal.screen();
    terminal.Type(kEndOfFile);
    EXPECT_EQ(terminal.Finish(), 0) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Программа находит"), std::string::npos);
    EXPECT_EQ(terminal.screen().find("Степень уравнения:"), std::string::npos) << terminal.screen();
  }
  EXPECT_EQ(Contents(out.get()), RunSession("1 2 -4\n", {}).out);
}

// A row of EndOfInputAtEveryStep: one line typed, then Ctrl+D at the prompt
// that follows.
struct Step {
  const char* name;
  std::string typed;
  std::string next_prompt;
  int status;
};

void PrintTo(const Step& step, std::ostream* os) { *os << step.name; }

class ConsoleEndOfInput : public testing::TestWithParam<Step> {};

TEST_P(ConsoleEndOfInput, EndOfInputAtEveryStep) {
  // One prompt per line awaited, however many numbers the line holds.
  const Step& step = GetParam();
  Terminal terminal({});
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.WaitFor(kDegreePrompt));
  terminal.Type(step.typed);
  ASSERT_TRUE(terminal.WaitFor(step.next_prompt,
                               step.next_prompt == kDegreePrompt && !step.typed.empty() ? 2 : 1))
      << terminal.screen();
  terminal.Type(kEndOfFile);
  EXPECT_EQ(terminal.Finish(), step.status) << terminal.screen();
  EXPECT_EQ(Count(terminal.screen(), "Введите "), step.typed.empty() ? 1u : 2u)
      << terminal.screen();
  // As the terminal's own end of file, Ctrl+D shows nothing of itself.
  EXPECT_EQ(terminal.screen().find("^D"), std::string::npos) << terminal.screen();
  const bool incomplete = step.status != 0;
  EXPECT_EQ(terminal.screen().find("the input ended before") != std::string::npos, incomplete)
      << terminal.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ConsoleEndOfInput,
    testing::Values(
        Step{"AtTheFirstDegree", "", kDegreePrompt, 0},
        Step{"AfterTheDegree", "2\n", "Введите 2 коэффициент уравнения: ", 1},
        Step{"AfterTheLeadingCoefficient", "2 1\n", "Введите 1 коэффициент уравнения: ", 1},
        Step{"BeforeTheLastCoefficient", "2 1 0\n", "Введите 0 коэффициент уравнения: ", 1},
        Step{"AfterAWholeEquation", "2 1 0 -1\n", kDegreePrompt, 0}),
    [](const testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

// A row of the key table: keys typed at quelbrin-cli --roots, and the
// answers that the terminal then shows.
struct Keys {
  const char* name;
  std::string typed_ahead;           // typed before quelbrin-cli starts
  std::vector<std::string> keys;     // once the editor runs, each seen before the next
  std::vector<std::string> answers;  // the lines answered, in order
  int status;
};

void PrintTo(const Keys& keys, std::ostream* os) { *os << keys.name; }

// x - 1 on a line of exactly the terminal's limit, 4095 bytes, which a
// terminal that cut a longer one would have left.
const std::string kLimitLine = "1 " + std::string(4089, '0') + "1 -1";

class ConsoleKeys : public testing::TestWithParam<Keys> {};

TEST_P(ConsoleKeys, AreReadAsTyped) {
  const Keys& row = GetParam();
  ASSERT_EQ(kLimitLine.size(), 4095u);
  Terminal terminal({"--roots"}, -1, "/dev/null", row.typed_ahead);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.WaitForEditor());
  // A line that the terminal held is answered before the keys are typed, as a
  // user sees its answer first. Typed at once, the first key could meet the
  // moment after a line in which libedit has handed the terminal back to its
  // own line editing, which echoes the key itself.
  if (!row.typed_ahead.empty() && !row.keys.empty()) {
    ASSERT_TRUE(terminal.WaitFor("\r\n" + row.answers.front() + "\r\n")) << terminal.screen();
  }
  for (const std::string& key : row.keys) ASSERT_TRUE(terminal.TypeAndSee(key)) << key;
  for (const std::string& answer : row.answers)
    ASSERT_TRUE(terminal.WaitFor("\r\n" + answer + "\r\n")) << terminal.screen();
  terminal.Type(kEndOfFile);
  EXPECT_EQ(terminal.Finish(), row.status) << terminal.screen();
  EXPECT_EQ(terminal.screen().find("^D"), std::string::npos) << terminal.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConsoleKeys,
    testing::Values(
        // A tab separates numbers at a terminal as in a pipe: 1<Tab>2<Tab>3
        // is 2x + 3, not a line that starts with the degree 123.
        Keys{"PastedTabsSeparateNumbers", "", {"1\t2\t3\n"}, {"-3/2"}, 0},
        Keys{"TypedTabsSeparateNumbers", "", {"1", "\t", "2", "\t", "3", "\n"}, {"-3/2"}, 0},
        // The editor reads a line of any length whole, the terminal's limit
        // too; a line that the terminal held may have been cut at it.
        Keys{"EditedLineAtTheTerminalLimitIsWhole", "", {kLimitLine + "\n"}, {"1/1"}, 0},
        Keys{"HeldLineAtTheTerminalLimitMayBeCut", kLimitLine + "\n", {}, {"error"}, 1},
        Keys{"HeldLineOverTheTerminalLimitIsCut",
             "1 1 -" + std::string(5000, '0') + "1\n",
             {},
             {"error"},
             1},
        Keys{"HeldLinesComeFirst", "1 2 3\n", {kLimitLine + "\n"}, {"-3/2", "1/1"}, 0}),
    [](const testing::TestParamInfo<Keys>& info) { return std::string(info.param.name); });

TEST(ConsoleTerminal, WithoutEditingACutNumberIsRefused) {
  // "edit off" leaves the line to the terminal, which keeps 4095 bytes of it:
  // the 372nd coefficient is cut to its first nine digits.
  const TemporaryFolder folder("quelbrin-editrc");
  const std::string editrc = folder.Write("editrc", "edit off\n");
  std::string line = "1000";
  for (int i = 0; i <= 1000; ++i) line += " 1976947933";
  {
    Terminal terminal({}, -1, editrc);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.WaitFor(kDegreePrompt));
    terminal.Type(line + "\n");
    ASSERT_TRUE(terminal.WaitFor("Введите 629 коэффициент уравнения: ")) << terminal.screen();
    terminal.Type(kEndOfFile);
    EXPECT_EQ(terminal.Finish(), 1);
    const std::string& screen = terminal.screen();
    EXPECT_EQ(Count(screen, "равен: 1976947933\r\n"), 371u);
    EXPECT_EQ(screen.find("равен: 197694793\r\n"), std::string::npos) << "the cut number was taken";
    EXPECT_NE(screen.find("quelbrin-cli: -:1:4087: the terminal cut this line"), std::string::npos);
  }
}

// quelbrin-cli with `args` and no input, its standard output captured, or on
// /dev/full with `full_output`.
Finished RunCli(std::vector<std::string> args, bool full_output = false) {
  Command command;
  command.args = Cli(std::move(args));
  command.input_path = "/dev/null";
  if (full_output) command.output_path = "/dev/full";
  return RunCommand(command);
}

// A row of the command-line table.
struct CommandLine {
  const char* name;
  std::vector<std::string> args;
  bool full_output;  // standard output on /dev/full, where every write fails
  int status;
  std::string err_start;  // the beginning of standard error; "" for none at all
};

void PrintTo(const CommandLine& row, std::ostream* os) { *os << row.name; }

const std::string kNeedsRoots = "quelbrin-cli: --any-size needs --roots";
const std::string kNoSpace = "quelbrin-cli: standard output: No space left on device\n";

class ConsoleCommandLine : public testing::TestWithParam<CommandLine> {};

TEST_P(ConsoleCommandLine, OptionsAndOperands) {
  const CommandLine& row = GetParam();
  const Finished run = RunCli(row.args, row.full_output);
  EXPECT_EQ(run.status, row.status) << run.err;
  if (row.err_start.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_TRUE(run.err.starts_with(row.err_start)) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConsoleCommandLine,
    testing::Values(
        CommandLine{"ShortHelp", {"-h"}, false, 0, ""},
        CommandLine{"LongHelp", {"--help"}, false, 0, ""},
        CommandLine{"ShortVersion", {"-V"}, false, 0, ""},
        CommandLine{"LongVersion", {"--version"}, false, 0, ""},
        CommandLine{"OptionAfterDoubleDashIsAFile",
                    {"--roots", "--", "-h"},
                    false,
                    2,
                    "quelbrin-cli: -h: No such file or directory\n"},
        CommandLine{"UnknownLongOption",
                    {"--bogus"},
                    false,
                    2,
                    "quelbrin-cli: unrecognized option '--bogus'\n"},
        CommandLine{
            "UnknownShortOption", {"-x"}, false, 2, "quelbrin-cli: invalid option -- 'x'\n"},
        CommandLine{"UnknownShortOptionInACluster",
                    {"--roots", "-xV"},
                    false,
                    2,
                    "quelbrin-cli: invalid option -- 'x'\n"},
        // A long option given an argument is named in full, as getopt names it.
        CommandLine{"RootsWithAnArgument",
                    {"--roots=1"},
                    false,
                    2,
                    "quelbrin-cli: option '--roots' doesn't allow an argument\n"},
        CommandLine{"AnySizeWithAnArgument",
                    {"--roots", "--any-size=3"},
                    false,
                    2,
                    "quelbrin-cli: option '--any-size' doesn't allow an argument\n"},
        CommandLine{"HelpWithAnArgument",
                    {"--help=x"},
                    false,
                    2,
                    "quelbrin-cli: option '--help' doesn't allow an argument\n"},
        CommandLine{"AbbreviatedVersionWithAnArgument",
                    {"--vers="},
                    false,
                    2,
                    "quelbrin-cli: option '--version' doesn't allow an argument\n"},
        CommandLine{"UnknownLongOptionWithAnArgument",
                    {"--bogus=1"},
                    false,
                    2,
                    "quelbrin-cli: unrecognized option '--bogus=1'\n"},
        CommandLine{"DashIsStandardInput", {"--roots", "-"}, false, 0, ""},
        // The transcript keeps the window's limits.
        CommandLine{"AnySizeAlone", {"--any-size"}, false, 2, kNeedsRoots},
        CommandLine{"AnySizeWithAnOperand", {"--any-size", "-"}, false, 2, kNeedsRoots},
        CommandLine{"AnySizeWithRoots", {"--any-size", "--roots", "-"}, false, 0, ""},
        CommandLine{"LineBuffered", {"--roots", "--line-buffered"}, false, 0, ""},
        CommandLine{"LineBufferedTranscript", {"--line-buffered", "-"}, false, 0, ""},
        // A failed write of the help or version is trouble, not a refusal.
        CommandLine{"HelpOnAFullDevice", {"--help"}, true, 2, kNoSpace},
        CommandLine{"VersionOnAFullDevice", {"-V"}, true, 2, kNoSpace}),
    [](const testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

TEST(ConsoleCommandLineHelp, BeginsWithTheUsage) {
  const std::string help = RunCli({"-h"}).out;
  EXPECT_EQ(help.substr(0, help.find('\n') + 1), "Usage: quelbrin-cli [OPTION]... [FILE]...\n");
}

}  // namespace
}  // namespace quelbrin
