// The console front end as a script sees it: tokens of any size and content,
// messages in order with the output, bounded memory, an answer to every
// equation while the pipe that feeds it stays open, and whole lines from
// processes that write to one pipe or file at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/buffered_output.h"
#include "console/token_reader.h"
#include "dialogue/entry_dialogue.h"
#include "dialogue/number_text.h"
#include "tests/support/console_run.h"
#include "tests/support/process.h"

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

// A row of the token tables: a token and a name that says what it is.
struct TokenRow {
  const char* name;
  std::string token;
};

void PrintTo(const TokenRow& row, std::ostream* os) { *os << row.name; }

std::string RowName(const testing::TestParamInfo<TokenRow>& info) { return info.param.name; }

const std::string kZeros(100000, '0');
const std::string kControls(100, '\x01');

class TokenKeeping : public testing::TestWithParam<TokenRow> {};

TEST_P(TokenKeeping, DecidedAsTheWholeTokenWhateverItsLength) {
  const std::string& token = GetParam().token;
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, token.size()}) {
    std::string kept;
    for (std::size_t at = 0; at < token.size(); at += chunk)
      AppendTokenBytes(kept, std::string_view(token).substr(at, chunk));
    EXPECT_LE(kept.size(), kTokenKeep);
    EXPECT_EQ(Decision(kept), Decision(token))
        << "token of " << token.size() << " bytes in chunks of " << chunk;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenKeeping,
    testing::Values(TokenRow{"NegativeLimitAmidZerosAndControls",  // accepted once folded
                             "-0" + kZeros + "2147483647" + kControls},
                    TokenRow{"PositiveLimitAfterControlsAndZeros",  // accepted once folded
                             kControls + "+" + kZeros + "2147483647"},
                    TokenRow{"OneDigitTooMany", kControls + "-" + kZeros + "21474836470"},
                    TokenRow{"HundredThousandZeros", kZeros},
                    TokenRow{"OnlyControlBytesIsBlank", kControls},
                    TokenRow{"InnerControlBytes", "5" + kControls + "6" + std::string(70, '7')},
                    TokenRow{"FarOutOfRange", std::string(100000, '9')},
                    TokenRow{"NulInside", std::string("12\0", 3) + kZeros},
                    TokenRow{"NotUtf8", std::string(100, '\xff')},
                    TokenRow{"TwoSigns", "+-" + kZeros + "1"}),
    RowName);

// A source that gives its bytes in the pieces it was made of, as a pipe may.
class PiecesSource final : public ByteSource {
 public:
  explicit PiecesSource(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  bool Read(std::string_view& bytes) override {
    if (next_ == pieces_.size()) return false;
    bytes = pieces_[next_++];
    return true;
  }
  int error() const override { return 0; }

 private:
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
};

// A row of the split table: a source's pieces, and its tokens as "text@column"
// each followed by a blank, with "| " at each line end.
struct SplitRow {
  const char* name;
  std::vector<std::string> pieces;
  std::string tokens;
};

void PrintTo(const SplitRow& row, std::ostream* os) { *os << row.name; }

class TokenSplit : public testing::TestWithParam<SplitRow> {};

TEST_P(TokenSplit, TokensAndTheirColumns) {
  PiecesSource source(GetParam().pieces);
  TokenReader reader(source);
  std::string tokens;
  Token token;
  for (TokenReader::Item item; (item = reader.Next(token)) != TokenReader::Item::kEnd;)
    tokens += item == TokenReader::Item::kToken
                  ? token.text + "@" + std::to_string(token.column) + " "
                  : std::string("| ");
  EXPECT_EQ(tokens, GetParam().tokens);
}

const std::string kByteOrderMark = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Sources, TokenSplit,
    testing::Values(
        SplitRow{"ByteOrderMarkIsSkipped", {kByteOrderMark + "1 2\n3"}, "1@1 2@3 | 3@1 "},
        SplitRow{"ByteOrderMarkAByteAtATime", {"\xEF", "\xBB", "\xBF", "1\n"}, "1@1 | "},
        SplitRow{"ByteOrderMarkAlone", {kByteOrderMark}, ""},
        SplitRow{"StartOfAMarkIsAToken", {"\xEF", "\xBB", "x\n"}, "\xEF\xBBx@1 | "},
        SplitRow{"StartOfAMarkAtTheEnd", {"\xEF\xBB"}, "\xEF\xBB@1 "},
        SplitRow{"ByteOrderMarkLaterIsAToken",
                 {"1 ", kByteOrderMark + "2\n"},
                 "1@1 " + kByteOrderMark + "2@3 | "}),
    [](const testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

class ConsoleOddTokens : public testing::TestWithParam<TokenRow> {};

TEST_P(ConsoleOddTokens, AreOneRefusalEach) {
  // Each one as a degree and again as a coefficient of x^2 - 1: in the
  // transcript one refusal in each place, and the equation comes out whole;
  // in the line mode each line that holds one is refused.
  const std::string& odd = GetParam().token;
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

INSTANTIATE_TEST_SUITE_P(OddTokens, ConsoleOddTokens,
                         testing::Values(TokenRow{"MebibyteOfDigits", kMiB},
                                         TokenRow{"NegativeMebibyte", "-" + kMiB},
                                         TokenRow{"NulBetweenDigits", std::string{'1', '\0', '2'}},
                                         TokenRow{"NotUtf8", std::string("\xd0\xff\xfe")}),
                         RowName);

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

  // The same file through two descriptors of their own that append to it, as
  // `>>f 2>>f` gives them: the messages still keep their place.
  const TemporaryFolder folder("quelbrin-order");
  const std::string path = folder.Path("both");
  const Descriptor out(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)),
      err(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)),
      in = MemoryFile("1 2 -4\nx\n2 1 y 0 -1\n2 1 0 -1\n1 1 0\n");
  EXPECT_EQ(RunConsoleSession(in.get(), out.get(), err.get(), RootsMode()), 1);
  const Descriptor both(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(Contents(both.get()), roots);
}

TEST(ConsoleTokens, MemoryStaysBoundedOnAnEndlessToken) {
  // A line of 64 MiB of digits without a separator, through a pipe: the
  // session keeps what decides the token, not the token nor the line. The
  // session runs in a child of its own, which restarts its peak before it, so
  // that the figure is the session's whatever the tests before it used; the
  // child reports it in `growth`.
  const Descriptor out = MemoryFile(), err = MemoryFile(), growth = MemoryFile();
  Child session = Child::Fork(
      [&] {
        if (!RestartPeak()) return 127;
        const long before = PeakKiB();
        const int status =
            RunConsoleSession(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, RootsMode());
        return WriteWhole(growth.get(), std::to_string(PeakKiB() - before)) ? status : 127;
      },
      {kPipe, out.get(), err.get()});
  bool written = true;
  for (int i = 0; i < 64 && written; ++i) written = session.Write(kMiB);
  written = written && session.Write("\n1 2 -4\n");
  session.CloseInput();
  const Finished finished = session.Wait();
  EXPECT_TRUE(written);
  EXPECT_EQ(Contents(out.get()), "error\n2/1\n");
  EXPECT_EQ(Contents(err.get()),
            "quelbrin-cli: -:1:1: " + kBadDegree + "quelbrin-cli: 1 line(s) were refused\n");
  EXPECT_EQ(finished.status, 1);
  const std::string grown = Contents(growth.get());
  ASSERT_FALSE(grown.empty()) << "the session's child reported no figure";
  EXPECT_LT(std::stol(grown), 16 * 1024) << "peak memory grew by " << grown << " KiB";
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
  const Descriptor err = MemoryFile();
  const int status = RunConsoleSession(in[0], out[1], err.get(), {});
  close(out[1]);
  writer.join();
  reader.join();
  close(in[0]);
  close(out[0]);
  EXPECT_EQ(status, 0) << Contents(err.get());
  EXPECT_EQ(output, expected);
}

// What quelbrin-cli writes to `from_cli` until `expected` bytes have arrived,
// or until it has been silent for `patience`.
std::string Read(int from_cli, std::size_t expected, std::chrono::milliseconds patience) {
  std::string text;
  while (text.size() < expected) {
    pollfd ready{from_cli, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(patience.count())) != 1) break;
    char block[4096];
    const ssize_t got = read(from_cli, block, sizeof block);
    if (got <= 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

struct Exchange {
  std::string equation;
  std::string answer;
};

// A session of quelbrin-cli with `args` on pipes held by the test: each
// equation written and its answer read before the next.
struct PipeSession {
  const char* name;
  std::vector<std::string> args;
  std::vector<Exchange> exchanges;
};

void PrintTo(const PipeSession& session, std::ostream* os) { *os << session.name; }

class ConsolePipe : public testing::TestWithParam<PipeSession> {};

TEST_P(ConsolePipe, EachAnswerArrivesWhileThePipeStaysOpen) {
  const PipeSession& session = GetParam();
  std::vector<std::string> args = session.args;
  args.insert(args.begin(), QUELBRIN_CLI);
  Child cli = Child::Spawn(args, {});
  ASSERT_TRUE(cli.started());
  for (const Exchange& exchange : session.exchanges) {
    cli.Write(exchange.equation);
    // A generous bound: the answer is due at once, but a loaded machine
    // must not fail the test; a front end that waits for more input does.
    ASSERT_EQ(Read(cli.out(), exchange.answer.size(), std::chrono::seconds(20)), exchange.answer)
        << "no answer to " << exchange.equation << "while the pipe stayed open";
  }
  cli.CloseInput();
  EXPECT_EQ(cli.Wait().status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ConsolePipe,
    testing::Values(
        PipeSession{"LineMode",
                    {"--roots"},
                    {{"2 1 0 -1\n", "1/1 -1/1\n"}, {"1 2 3\n", "-3/2\n"}, {"2 1 0 1\n", "\n"}}},
        PipeSession{
            "Transcript",
            {},
            {{"1 2 -4\n",
              " \nСтепень уравнения: 1\n1 коэффициент уравнения равен: 2\n"
              "0 коэффициент уравнения равен: -4\n \nРациональные корни этого уравнения:\n2/1\n"},
             {"1 1 0\n",
              " \nСтепень уравнения: 1\n1 коэффициент уравнения равен: 1\n"
              "0 коэффициент уравнения равен: 0\n \nРациональные корни этого уравнения:\n0\n"}}}),
    [](const testing::TestParamInfo<PipeSession>& info) { return std::string(info.param.name); });

TEST(BufferedOutputBlocks, EachWriteEndsAtALineEnd) {
  // A socket that keeps each write a packet of its own, so that every write
  // is seen as it was made; on a socket a block is at most PIPE_BUF bytes.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  const Descriptor writing(ends[0]), reading(ends[1]);
  std::vector<std::string> packets;
  std::thread reader([&] {
    std::vector<char> packet(1 << 18);
    for (ssize_t got; (got = read(reading.get(), packet.data(), packet.size())) > 0;)
      packets.emplace_back(packet.data(), static_cast<std::size_t>(got));
  });
  // Lines of 0 to 300 bytes, given in pieces that end anywhere, and among
  // them lines longer than a block.
  std::mt19937 rng(24);
  std::string written;
  {
    BufferedOutput out(writing.get());
    for (int i = 0; i < 5000; ++i) {
      std::string line(i % 1000 == 999 ? 10000 : rng() % 301, static_cast<char>('a' + i % 26));
      line += '\n';
      written += line;
      for (std::size_t at = 0; at < line.size();) {
        const std::size_t piece = std::min<std::size_t>(1 + rng() % 40, line.size() - at);
        out.Write(std::string_view(line).substr(at, piece));
        at += piece;
      }
    }
    out.Flush();
    EXPECT_EQ(out.error(), 0);
  }
  shutdown(writing.get(), SHUT_WR);
  reader.join();
  std::string read_back;
  for (const std::string& packet : packets) {
    read_back += packet;
    ASSERT_TRUE(packet.ends_with('\n')) << "a write of " << packet.size() << " bytes";
    // A longer write is one line alone.
    if (packet.size() > PIPE_BUF) {
      EXPECT_EQ(packet.find('\n'), packet.size() - 1);
    }
  }
  EXPECT_EQ(read_back, written);
  EXPECT_GT(packets.size(), written.size() / PIPE_BUF);
}

// Where several quelbrin-cli processes write at once: one pipe, one file
// opened with O_APPEND, one file whose offset they share (as a shell's `>`
// gives them).
enum class Shared { kPipe, kAppendedFile, kSharedOffset };

struct Destination {
  const char* name;
  Shared kind;
};

void PrintTo(const Destination& d, std::ostream* os) { *os << d.name; }

class ConsoleParallel : public testing::TestWithParam<Destination> {};

TEST_P(ConsoleParallel, LinesOfProcessesWritingAtOnceStayWhole) {
  // Four processes, each on many copies of its own equation, so that a line
  // spliced from two processes' output is no process's answer.
  const std::vector<std::string> equations = {"5 1 -15 85 -225 274 -120\n", "2 1 0 -1\n",
                                              "3 6 -5 -2 1\n", "4 36 0 -13 0 1\n"};
  constexpr int kCopies = 40000;
  std::map<std::string, int> expected;
  for (const std::string& equation : equations) {
    const std::string answer = RunSession(equation, RootsMode()).out;
    ASSERT_TRUE(answer.ends_with('\n'));
    expected[answer.substr(0, answer.size() - 1)] = kCopies;
  }
  ASSERT_EQ(expected.size(), equations.size());

  const TemporaryFolder folder("quelbrin-parallel");
  const std::string path = folder.Path("out");
  const Shared kind = GetParam().kind;
  Descriptor destination, from_pipe;
  if (kind == Shared::kPipe) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    from_pipe = Descriptor(ends[0]);
    destination = Descriptor(ends[1]);
  } else {
    const int append = kind == Shared::kAppendedFile ? O_APPEND : 0;
    destination =
        Descriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | append, 0600));
  }
  ASSERT_GE(destination.get(), 0);
  std::vector<Descriptor> inputs;
  std::vector<Child> children;
  for (const std::string& equation : equations) {
    std::string input;
    for (int i = 0; i < kCopies; ++i) input += equation;
    inputs.push_back(MemoryFile(input));
    children.push_back(Child::Spawn({QUELBRIN_CLI, "--roots"},
                                    {inputs.back().get(), destination.get(), STDERR_FILENO}));
  }
  destination.Reset();
  std::string output;
  if (kind == Shared::kPipe) {
    char block[65536];
    for (ssize_t got; (got = read(from_pipe.get(), block, sizeof block)) > 0;)
      output.append(block, static_cast<std::size_t>(got));
  }
  for (Child& child : children) EXPECT_EQ(child.Wait().status, 0);
  if (kind != Shared::kPipe) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    output = Contents(file.get());
  }

  ASSERT_TRUE(output.ends_with('\n'));
  std::map<std::string, int> seen;
  std::size_t foreign = 0;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end - at);
    if (expected.contains(line)) {
      ++seen[line];
    } else if (++foreign <= 3) {
      ADD_FAILURE() << "a spliced line: " << line;
    }
    at = end + 1;
  }
  EXPECT_EQ(foreign, 0u);
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Destinations, ConsoleParallel,
                         testing::Values(Destination{"OnePipe", Shared::kPipe},
                                         Destination{"AFileOpenedToAppend", Shared::kAppendedFile},
                                         Destination{"AFileOfSharedOffset", Shared::kSharedOffset}),
                         [](const testing::TestParamInfo<Destination>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quelbrin
