// The console front end as a script sees it: tokens of any size and content,
// messages in order with the output, bounded memory, and an answer to every
// equation while the pipe that feeds it stays open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/buffered_output.h"
#include "console/token_reader.h"
#include "console_run.h"
#include "dialogue/entry_dialogue.h"
#include "dialogue/number_text.h"

namespace quelbrin {
namespace {

const std::string kMiB(1 << 20, '9');
const std::string kBadDegree = std::string(kBadDegreeMessage) + '\n';
const std::string kBadCoefficient = std::string(kBadCoefficientMessage) + '\n';

// What the dialogue makes of a token: nullopt when it ignores it (blank after
// Trim), else StrToInt's verdict.
std::optional<std::optional<std::int32_t>> Decision(std::string_view token) {
  const std::string_view text = Trim(token);
  if (text.empty()) return std::nullopt;
  return StrToInt(text);
}

TEST(TokenKeeping, DecidedAsTheWholeTokenWhateverItsLength) {
  const std::string zeros(100000, '0');
  const std::string controls(100, '\x01');
  const std::vector<std::string> tokens = {
      "-0" + zeros + "2147483647" + controls,       // accepted once folded
      controls + "+" + zeros + "2147483647",        // accepted once folded
      controls + "-" + zeros + "21474836470",       // one digit too many
      zeros,                                        // zero
      controls,                                     // blank: ignored
      "5" + controls + "6" + std::string(70, '7'),  // inner control bytes
      std::string(100000, '9'),                     // far out of range
      std::string("12\0", 3) + zeros,               // NUL inside
      std::string(100, '\xff'),                     // not UTF-8
      "+-" + zeros + "1",                           // two signs
  };
  for (const std::string& token : tokens) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, token.size()}) {
      std::string kept;
      for (std::size_t at = 0; at < token.size(); at += chunk)
        AppendTokenBytes(kept, std::string_view(token).substr(at, chunk));
      EXPECT_LE(kept.size(), kTokenKeep);
      EXPECT_EQ(Decision(kept), Decision(token))
          << "token of " << token.size() << " bytes in chunks of " << chunk;
    }
  }
}

TEST(ConsoleTokens, OddTokensAreOneRefusalEach) {
  // Each one as a degree and again as a coefficient of x^2 - 1: in the
  // transcript one refusal in each place, and the equation comes out whole;
  // in the line mode each line that holds one is refused.
  for (const std::string& odd :
       {kMiB, "-" + kMiB, std::string{'1', '\0', '2'}, std::string("\xd0\xff\xfe")}) {
    // Every byte of these starts a character, so each takes one column.
    const std::string second = "-:1:" + std::to_string(odd.size() + 6) + ": ";
    const SessionResult transcript = RunSession(odd + " 2 1 " + odd + " 0 -1\n", {});
    EXPECT_TRUE(transcript.out.ends_with("\n1/1\n-1/1\n")) << transcript.out;
    EXPECT_EQ(transcript.err, "quelbrin-cli: -:1:1: " + kBadDegree + "quelbrin-cli: " + second +
                                  kBadCoefficient + "quelbrin-cli: 2 submission(s) were refused\n");
    EXPECT_EQ(transcript.status, 1);

    const SessionResult roots = RunSession(odd + "\n2 1 " + odd + " 0 -1\n2 1 0 -1\n", RootsMode());
    EXPECT_EQ(roots.out, "error\nerror\n1/1 -1/1\n");
    EXPECT_EQ(roots.err, "quelbrin-cli: -:1:1: " + kBadDegree + "quelbrin-cli: -:2:5: " +
                             kBadCoefficient + "quelbrin-cli: 2 line(s) were refused\n");
    EXPECT_EQ(roots.status, 1);
  }
}

TEST(ConsoleTokens, MessagesStayInOrderWithTheOutput) {
  // Standard error into the same file as standard output, as on one terminal.
  const std::string roots =
      RunSession("1 2 -4\nx\n2 1 y 0 -1\n2 1 0 -1\n1 1 0\n", RootsMode(), true).out;
  EXPECT_EQ(roots, "2/1\nerror\nquelbrin-cli: -:2:1: " + kBadDegree +
                       "error\nquelbrin-cli: -:3:5: " + kBadCoefficient +
                       "1/1 -1/1\n0\nquelbrin-cli: 2 line(s) were refused\n");
  const std::string transcript = RunSession("1 2 -4 x 2 1 y 0 -1 1 1 0\n", {}, true).out;
  EXPECT_NE(transcript.find("\n2/1\nquelbrin-cli: -:1:8: " + kBadDegree + " \n"), std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find(" 1\nquelbrin-cli: -:1:14: " + kBadCoefficient + "1 "),
            std::string::npos)
      << transcript;
  EXPECT_TRUE(transcript.ends_with("\n0\nquelbrin-cli: 2 submission(s) were refused\n"))
      << transcript;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(ConsoleTokens, MemoryStaysBoundedOnAnEndlessToken) {
  // A line of 64 MiB of digits without a separator, through a pipe: the
  // session keeps what decides the token, not the token nor the line.
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  std::thread writer([fd = in[1]] {
    for (int i = 0; i < 64; ++i) WriteAll(fd, kMiB);
    WriteAll(fd, "\n1 2 -4\n");
    close(fd);
  });
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  const long before = PeakKiB();
  const int status = RunConsoleSession(in[0], fileno(out), fileno(err), RootsMode());
  const long growth = PeakKiB() - before;
  writer.join();
  close(in[0]);
  EXPECT_EQ(Contents(fileno(out)), "error\n2/1\n");
  EXPECT_EQ(Contents(fileno(err)),
            "quelbrin-cli: -:1:1: " + kBadDegree + "quelbrin-cli: 1 line(s) were refused\n");
  EXPECT_EQ(status, 1);
  EXPECT_LT(growth, 16 * 1024) << "peak memory grew by " << growth << " KiB";
  std::fclose(out);
  std::fclose(err);
}

TEST(ConsoleTokens, NonBlockingDescriptorsAreWaitedOn) {
  // Input that arrives late and output that fills its pipe, both on
  // descriptors that someone else left non-blocking.
  std::string input = "1000";
  for (int i = 0; i <= 1000; ++i) input += " 1";
  input += "\n";
  const std::string expected = RunSession(input + input, {}).out;
  ASSERT_GT(expected.size(), 1u << 16);  // more than a pipe holds (64 KiB)

  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  fcntl(in[0], F_SETFL, O_NONBLOCK);
  fcntl(out[1], F_SETFL, O_NONBLOCK);
  std::thread writer([&, fd = in[1]] {
    WriteAll(fd, input);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WriteAll(fd, input);
    close(fd);
  });
  std::string output;
  std::thread reader([&, fd = out[0]] {
    // Late enough that the second equation's transcript finds the pipe full.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;)
      output.append(block, static_cast<std::size_t>(got));
  });
  FILE* err = std::tmpfile();
  const int status = RunConsoleSession(in[0], out[1], fileno(err), {});
  close(out[1]);
  writer.join();
  reader.join();
  close(in[0]);
  close(out[0]);
  EXPECT_EQ(status, 0) << Contents(fileno(err));
  EXPECT_EQ(output, expected);
  std::fclose(err);
}

// quelbrin-cli with its standard input and output on pipes held by the test.
class RunningCli {
 public:
  explicit RunningCli(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    args.insert(args.begin(), QUELBRIN_CLI);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, QUELBRIN_CLI, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_cli_ = in[1];
    from_cli_ = out[0];
  }
  ~RunningCli() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (to_cli_ >= 0) close(to_cli_);
    if (from_cli_ >= 0) close(from_cli_);
  }

  bool started() const { return pid_ > 0; }
  void Write(const std::string& text) { WriteAll(to_cli_, text); }

  // What the front end writes until `expected` bytes have arrived, or until
  // it has been silent for `patience`.
  std::string Read(std::size_t expected, std::chrono::milliseconds patience) {
    std::string text;
    while (text.size() < expected) {
      pollfd ready{from_cli_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(patience.count())) != 1) break;
      char block[4096];
      const ssize_t got = read(from_cli_, block, sizeof block);
      if (got <= 0) break;
      text.append(block, static_cast<std::size_t>(got));
    }
    return text;
  }

  // Closes the front end's input and returns its exit status.
  int Finish() {
    close(to_cli_);
    to_cli_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_cli_ = -1;
  int from_cli_ = -1;
};

TEST(ConsolePipe, EachAnswerArrivesWhileThePipeStaysOpen) {
  struct Exchange {
    std::string equation;
    std::string answer;
  };
  const std::vector<std::pair<std::vector<std::string>, std::vector<Exchange>>> sessions = {
      {{"--roots"}, {{"2 1 0 -1\n", "1/1 -1/1\n"}, {"1 2 3\n", "-3/2\n"}, {"2 1 0 1\n", "\n"}}},
      {{},
       {{"1 2 -4\n",
         " \nСтепень уравнения: 1\n1 коэффициент уравнения равен: 2\n"
         "0 коэффициент уравнения равен: -4\n \nРациональные корни этого уравнения:\n2/1\n"},
        {"1 1 0\n",
         " \nСтепень уравнения: 1\n1 коэффициент уравнения равен: 1\n"
         "0 коэффициент уравнения равен: 0\n \nРациональные корни этого уравнения:\n0\n"}}},
  };
  for (const auto& [args, exchanges] : sessions) {
    RunningCli cli(args);
    ASSERT_TRUE(cli.started());
    for (const Exchange& exchange : exchanges) {
      cli.Write(exchange.equation);
      // A generous bound: the answer is due at once, but a loaded machine
      // must not fail the test; a front end that waits for more input does.
      ASSERT_EQ(cli.Read(exchange.answer.size(), std::chrono::seconds(20)), exchange.answer)
          << "no answer to " << exchange.equation << "while the pipe stayed open";
    }
    EXPECT_EQ(cli.Finish(), 0);
  }
}

}  // namespace
}  // namespace quelbrin
