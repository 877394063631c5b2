// quelbrin-cli at a terminal, driven through a pseudo-terminal as a user's
// keys would drive it: a pasted line of any length is read whole, the prompt
// is shown only when a line is awaited and goes to the terminal when standard
// output is redirected, Ctrl+D ends the input at every step, and without line
// editing a line that the terminal cut is never taken as typed. Also the
// command line: options, operands and failed writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/buffered_output.h"
#include "console_run.h"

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

// quelbrin-cli on a pseudo-terminal of 80 x 24: standard input and standard
// error are the terminal, standard output too unless `stdout_path` is given.
class Terminal {
 public:
  Terminal(std::vector<std::string> args, const std::string& stdout_path = "",
           const std::string& editrc = "/dev/null") {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // The child: nothing here may return into the test.
      setenv("TERM", "dumb", 1);
      setenv("EDITRC", editrc.c_str(), 1);
      if (!stdout_path.empty()) {
        const int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(127);
        close(out);
      }
      args.insert(args.begin(), QUELBRIN_CLI);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(QUELBRIN_CLI, argv.data());
      _exit(127);
    }
    if (master_ >= 0) fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }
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
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

  pid_t pid_ = -1;
  int master_ = -1;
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
  char path[] = "/tmp/quelbrin-terminal-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  {
    Terminal terminal({}, path);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.WaitFor(kDegreePrompt));
    terminal.Type("1 2 -4\n");
    ASSERT_TRUE(terminal.WaitFor(kDegreePrompt, 2)) << terminal.screen();
    terminal.Type(kEndOfFile);
    EXPECT_EQ(terminal.Finish(), 0) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Программа находит"), std::string::npos);
    EXPECT_EQ(terminal.screen().find("Степень уравнения:"), std::string::npos) << terminal.screen();
  }
  EXPECT_EQ(Contents(fd), RunSession("1 2 -4\n", {}).out);
  close(fd);
  unlink(path);
}

TEST(ConsoleTerminal, EndOfInputAtEveryStep) {
  // Each row types one line and then Ctrl+D at the prompt that follows; one
  // prompt per line awaited, however many numbers the line holds.
  struct Step {
    std::string typed;
    std::string next_prompt;
    int status;
  };
  const std::vector<Step> steps = {
      {"", kDegreePrompt, 0},
      {"2\n", "Введите 2 коэффициент уравнения: ", 1},
      {"2 1\n", "Введите 1 коэффициент уравнения: ", 1},
      {"2 1 0\n", "Введите 0 коэффициент уравнения: ", 1},
      {"2 1 0 -1\n", kDegreePrompt, 0},
  };
  for (const Step& step : steps) {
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
    const bool incomplete = step.status != 0;
    EXPECT_EQ(terminal.screen().find("the input ended before") != std::string::npos, incomplete)
        << terminal.screen();
  }
}

TEST(ConsoleTerminal, WithoutEditingACutNumberIsRefused) {
  // "edit off" leaves the line to the terminal, which keeps 4095 bytes of it:
  // the 372nd coefficient is cut to its first nine digits.
  char editrc[] = "/tmp/quelbrin-editrc-XXXXXX";
  const int fd = mkstemp(editrc);
  ASSERT_GE(fd, 0);
  WriteAll(fd, "edit off\n");
  close(fd);
  std::string line = "1000";
  for (int i = 0; i <= 1000; ++i) line += " 1976947933";
  {
    Terminal terminal({}, "", editrc);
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
  unlink(editrc);
}

// quelbrin-cli with `args`, its standard output on `stdout_path`; returns the
// exit status and what it wrote to standard error.
std::pair<int, std::string> RunCli(std::vector<std::string> args, const std::string& stdout_path) {
  FILE* err = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);
  args.insert(args.begin(), QUELBRIN_CLI);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int status = -1;
  if (posix_spawn(&pid, QUELBRIN_CLI, &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  const std::string text = Contents(fileno(err));
  std::fclose(err);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(ConsoleCommandLine, OptionsAndOperands) {
  const std::string out = "/tmp/quelbrin-cli-test-out";
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string err_start;  // the beginning of standard error; "" for none at all
  };
  const std::vector<Row> rows = {
      {{"-h"}, 0, ""},
      {{"--help"}, 0, ""},
      {{"-V"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"--roots", "--", "-h"}, 1, "quelbrin-cli: -h: No such file or directory\n"},
      {{"--bogus"}, 2, "quelbrin-cli: unrecognized option '--bogus'\n"},
      {{"-x"}, 2, "quelbrin-cli: invalid option -- 'x'\n"},
      {{"--roots", "-"}, 0, ""},
      // The transcript keeps the window's limits.
      {{"--any-size"}, 2, "quelbrin-cli: --any-size needs --roots"},
      {{"--any-size", "-"}, 2, "quelbrin-cli: --any-size needs --roots"},
      {{"--any-size", "--roots", "-"}, 0, ""},
      // A failed write of the help or version is an error.
      {{"--help"}, 1, "quelbrin-cli: standard output: No space left on device\n"},
      {{"-V"}, 1, "quelbrin-cli: standard output: No space left on device\n"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const bool full = row.status == 1 && row.err_start.find("No space") != std::string::npos;
    const auto [status, err] = RunCli(row.args, full ? "/dev/full" : out);
    EXPECT_EQ(status, row.status) << "row " << i << ": " << err;
    if (row.err_start.empty()) {
      EXPECT_EQ(err, "") << "row " << i;
    } else {
      EXPECT_TRUE(err.starts_with(row.err_start)) << "row " << i << ": " << err;
    }
  }
  RunCli({"-h"}, out);
  FILE* help = std::fopen(out.c_str(), "r");
  ASSERT_NE(help, nullptr);
  char first[64] = {};
  ASSERT_NE(std::fgets(first, sizeof first, help), nullptr);
  EXPECT_EQ(std::string(first), "Usage: quelbrin-cli [OPTION]... [FILE]...\n");
  std::fclose(help);
  unlink(out.c_str());
}

}  // namespace
}  // namespace quelbrin
