// The line modes over many equations in one session: each output line must
// be the one that the same input line gets alone, in a fresh session on a
// fresh thread (whose thread_local buffers start empty), and the one that
// FLINT's factorisation gives. The sequences reach every buffer that the
// session and the searches keep from one line to the next: long equations
// and then short ones that share their low or high coefficients, ends rich in
// divisors shared by several equations, sibling pairs (support/sibling_pair.h)
// and the pair that they are made like, repeated, zero and planted roots,
// contents, lines of degree 1 and 2, refused lines between equations, and in
// the mode of any size, roots and coefficients of any size and long linear
// lines. The transcript mode is held to the same over equations typed one
// after another.

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/console_session.h"
#include "dialogue/texts.h"
#include "solver/flint_handles.h"
#include "tests/support/console_run.h"
#include "tests/support/factored_roots.h"
#include "tests/support/fresh_thread.h"
#include "tests/support/polynomial.h"
#include "tests/support/root_texts.h"
#include "tests/support/sibling_pair.h"

namespace quelbrin {
namespace {

using support::Coeffs;
using support::kRichNumbers;
using support::Polynomial;

// One input line and the output line it must get.
struct Line {
  std::string text;
  std::string answer;
};

using Rng = std::mt19937_64;

std::int64_t Draw(Rng& rng, std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
}

// The line of `p` (degree >= 1), the degree first, then the coefficients
// from the highest power down, and its roots by factorisation. With `dressed`
// some numbers get leading zeros or '+', and some blanks are tabs, as the
// line modes accept them.
Line EquationLine(const fmpz_poly_t p, Rng& rng, bool dressed = false) {
  const slong degree = fmpz_poly_degree(p);
  std::string text = std::to_string(degree);
  for (slong i = degree; i >= 0; --i) {
    std::string number = DecimalText(p->coeffs + i);
    if (dressed && rng() % 6 == 0)
      number = number[0] == '-' ? "-00" + number.substr(1) : "+0" + number;
    text += (dressed && rng() % 5 == 0 ? "\t" : " ") + number;
  }
  return {text, support::AnswerLine(support::RootsByFactoring(p))};
}

Line EquationLine(const Coeffs& c, Rng& rng, bool dressed = false) {
  return EquationLine(Polynomial(c).Get(), rng, dressed);
}

// The lines that the generators below add to.
using Lines = std::vector<Line>;

std::int64_t Rich(Rng& rng) {
  const std::int64_t value = kRichNumbers[rng() % kRichNumbers.size()];
  return rng() % 2 == 0 ? value : -value;
}

// (q x - p) times a cofactor whose ends make the product's ends `lead` and
// `constant`, with middle coefficients below `spread`; nullopt when that
// leaves the window's range.
std::optional<Coeffs> WithEnds(std::int64_t lead, std::int64_t constant, std::int64_t p,
                               std::int64_t q, int degree, std::int64_t spread, Rng& rng) {
  if (lead % q != 0 || constant % p != 0) return std::nullopt;
  Coeffs cofactor(static_cast<std::size_t>(degree));
  cofactor.back() = static_cast<std::int32_t>(lead / q);
  cofactor.front() = static_cast<std::int32_t>(-constant / p);
  for (std::size_t i = 1; i + 1 < cofactor.size(); ++i)
    cofactor[i] = static_cast<std::int32_t>(Draw(rng, -spread, spread));
  Polynomial poly(cofactor);
  poly.MultiplyByLinear(q, p);
  return poly.ToCoeffs();
}

// A planted root p/q with p | constant and q | lead among small ones.
std::pair<std::int64_t, std::int64_t> SmallRoot(Rng& rng) {
  std::int64_t p = Draw(rng, 1, 5);
  if (rng() % 2 == 0) p = -p;
  return {p, Draw(rng, 1, 3)};
}

// A pair drawn by support/sibling_pair.h.
void Siblings(Rng& rng, Lines& lines) {
  const std::optional<support::SiblingPair> pair = support::MakeSiblingPair(rng);
  ASSERT_TRUE(pair.has_value());
  lines.push_back(EquationLine(pair->longer, rng));
  lines.push_back(EquationLine(pair->shorter, rng));
}

// A long equation with planted roots and a constant term rich in divisors,
// then shorter ones: its lowest coefficients (that constant term kept) and
// its highest.
void LongThenShort(Rng& rng, Lines& lines) {
  for (;;) {
    Polynomial poly;
    const int roots = static_cast<int>(Draw(rng, 1, 3));
    for (int r = 0; r < roots; ++r) poly.MultiplyByLinear(Draw(rng, 1, 4), Draw(rng, -6, 6));
    Coeffs cofactor(static_cast<std::size_t>(Draw(rng, 16, 48)));
    for (auto& x : cofactor) x = static_cast<std::int32_t>(Draw(rng, -1000, 1000));
    cofactor.front() = static_cast<std::int32_t>(kRichNumbers[5] * Draw(rng, 1, 9));
    cofactor.back() = static_cast<std::int32_t>(Draw(rng, 1, 60));
    poly.MultiplyBy(cofactor);
    const std::optional<Coeffs> c = poly.ToCoeffs();
    if (!c || c->front() == 0) continue;
    lines.push_back(EquationLine(*c, rng, true));
    for (int cut = 0; cut < 3; ++cut) {
      Coeffs low(c->begin(), c->begin() + Draw(rng, 2, static_cast<std::int64_t>(c->size()) - 1));
      if (low.back() == 0) low.back() = 1;
      lines.push_back(EquationLine(low, rng));
    }
    const Coeffs high(c->begin() + Draw(rng, 1, static_cast<std::int64_t>(c->size()) - 2),
                      c->end());
    lines.push_back(EquationLine(high, rng));
    return;
  }
}

// Several equations of low degree with the same rich ends, each with a
// planted root.
void SharedEnds(Rng& rng, Lines& lines) {
  const std::int64_t lead = Rich(rng), constant = Rich(rng);
  for (int made = 0; made < 3;) {
    const auto [p, q] = SmallRoot(rng);
    const std::optional<Coeffs> c =
        WithEnds(lead, constant, p, q, static_cast<int>(Draw(rng, 3, 8)), 1 << 20, rng);
    if (!c) continue;
    lines.push_back(EquationLine(*c, rng));
    ++made;
  }
}

// (q x - p)^k times a small cofactor, k from 2 to 4, once with rich ends.
void RepeatedRoots(Rng& rng, Lines& lines) {
  for (;;) {
    Polynomial poly;
    const auto [p, q] = SmallRoot(rng);
    poly.MultiplyByLinear(q, p, static_cast<int>(Draw(rng, 2, 4)));
    if (rng() % 2 == 0) poly.MultiplyByLinear(Draw(rng, 1, 5), Draw(rng, -7, 7));
    Coeffs cofactor(static_cast<std::size_t>(Draw(rng, 1, 8)));
    for (auto& x : cofactor) x = static_cast<std::int32_t>(Draw(rng, -50, 50));
    if (cofactor.back() == 0) cofactor.back() = 1;
    if (rng() % 2 == 0) cofactor.front() = static_cast<std::int32_t>(kRichNumbers[3]);
    poly.MultiplyBy(cofactor);
    if (const std::optional<Coeffs> c = poly.ToCoeffs(); c && c->size() >= 2) {
      lines.push_back(EquationLine(*c, rng));
      return;
    }
  }
}

// Zero roots and a content rich in divisors.
void ZeroRootsAndContent(Rng& rng, Lines& lines) {
  for (;;) {
    Polynomial poly;
    poly.MultiplyByLinear(Draw(rng, 1, 6), Draw(rng, -9, 9));
    Coeffs cofactor(static_cast<std::size_t>(Draw(rng, 1, 6)));
    for (auto& x : cofactor) x = static_cast<std::int32_t>(Draw(rng, -30, 30));
    if (cofactor.back() == 0) cofactor.back() = -1;
    poly.MultiplyBy(cofactor);
    poly.ShiftLeft(Draw(rng, 0, 3));
    poly.Scale(std::array{720720, 5040, -2, 1}[rng() % 4]);
    if (const std::optional<Coeffs> c = poly.ToCoeffs(); c && c->size() >= 2) {
      lines.push_back(EquationLine(*c, rng));
      return;
    }
  }
}

// Degrees 1 and 2, which the formulas solve.
void LowDegree(Rng& rng, Lines& lines) {
  Polynomial poly;
  poly.MultiplyByLinear(Draw(rng, 1, 9), Draw(rng, -9, 9));
  if (rng() % 2 == 0) poly.MultiplyByLinear(Draw(rng, 1, 9), Draw(rng, -9, 9));
  if (rng() % 3 == 0) poly.Scale(Draw(rng, 2, 1000));
  lines.push_back(EquationLine(poly.Get(), rng, true));
}

// Lines that both line modes refuse, after which the next line starts anew.
void Refused(Rng& rng, Lines& lines) {
  static const char* const kRefused[] = {"3 1 2", "2 1 2 3 4", "1 0 5",         "x 1",     "\x01",
                                         "2 1 0", "1 1 1.5",   "4 1 2 3 4 5 6", "2 -0 1 1"};
  lines.push_back({kRefused[rng() % std::size(kRefused)], std::string(kRefusedLine)});
}

// Planted roots and coefficients beyond the window's range, and long linear
// lines, which the mode of any size answers from their digits.
void AnySize(Rng& rng, Lines& lines) {
  Fmpz a, b;
  support::RandomInteger(a.v, 1 + rng() % 120, rng, true);
  support::RandomInteger(b.v, 1 + rng() % 80, rng, false);
  if (fmpz_is_zero(b.v)) fmpz_one(b.v);
  Polynomial poly;
  if (rng() % 2 == 0) {
    poly.MultiplyByLinear(b.v, a.v, static_cast<int>(Draw(rng, 1, 3)));
    poly.MultiplyByRandom(Draw(rng, 0, 6), 1 + rng() % 90, rng);
  } else {
    // Degree 1: both numbers long, or one of them.
    poly.MultiplyByLinear(b.v, a.v);
    if (rng() % 2 == 0) fmpz_set_si(poly.Get()->coeffs + Draw(rng, 0, 1), Draw(rng, 1, 99));
  }
  lines.push_back(EquationLine(poly.Get(), rng, true));
}

// The pair that the sibling pairs are made like.
Lines ThePair() {
  Rng rng(0);
  const support::SiblingPair pair = support::HandMadeSiblingPair();
  return {EquationLine(pair.longer, rng), EquationLine(pair.shorter, rng)};
}

// A drawn sequence: the pair, then `blocks` blocks of the generators above
// (AnySize only where `any_size`).
Lines Drawn(std::uint64_t seed, int blocks, bool any_size) {
  Rng rng(seed);
  Lines lines = ThePair();
  using Generator = void (*)(Rng&, Lines&);
  std::vector<Generator> generators = {
      Siblings, LongThenShort, SharedEnds, RepeatedRoots, ZeroRootsAndContent, LowDegree, Refused};
  if (any_size) generators.push_back(AnySize);
  for (int block = 0; block < blocks; ++block) generators[rng() % generators.size()](rng, lines);
  return lines;
}

// The lines of `text`, each ended by a line feed.
std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the output ends inside a line";
  return lines;
}

std::string Shown(const std::string& line) {
  return line.size() <= 400 ? line : line.substr(0, 400) + " ...";
}

struct HistoryCase {
  const char* name;
  ConsoleOptions (*mode)();
  std::function<Lines()> lines;
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class ConsoleHistoryTest : public testing::TestWithParam<HistoryCase> {};

TEST_P(ConsoleHistoryTest, EachLineAnswersAsAloneAndAsFactorisationDoes) {
  const Lines lines = GetParam().lines();
  const ConsoleOptions mode = GetParam().mode();
  std::string input;
  std::size_t refused = 0;
  for (const Line& line : lines) {
    input += line.text + '\n';
    refused += line.answer == kRefusedLine;
  }
  // Most lines have roots, so that a listing cut short shows.
  std::size_t with_roots = 0;
  for (const Line& line : lines) with_roots += !line.answer.empty() && line.answer != kRefusedLine;
  EXPECT_GT(3 * with_roots, 2 * lines.size());
  const SessionResult run = RunSession(input, mode);
  EXPECT_EQ(run.status, refused > 0 ? kExitRefused : 0) << run.err;
  const std::vector<std::string> answers = OutputLines(run.out);
  ASSERT_EQ(answers.size(), lines.size());
  int differences = 0;
  for (std::size_t i = 0; i < lines.size() && differences < 5; ++i) {
    SessionResult alone;
    support::RunInFreshThread([&] { alone = RunSession(lines[i].text + '\n', mode); });
    const std::vector<std::string> alone_answers = OutputLines(alone.out);
    ASSERT_EQ(alone_answers.size(), 1u) << "line " << i + 1;
    if (answers[i] == alone_answers[0] && answers[i] == lines[i].answer) continue;
    ++differences;
    ADD_FAILURE() << "line " << i + 1 << " of " << lines.size() << ": " << Shown(lines[i].text)
                  << "\n  in the sequence: " << Shown(answers[i])
                  << "\n  alone:           " << Shown(alone_answers[0])
                  << "\n  factorisation:   " << Shown(lines[i].answer);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ConsoleHistoryTest,
    testing::Values(
        HistoryCase{"PairInTheRootsMode", RootsMode, ThePair},
        HistoryCase{"PairInTheModeOfAnySize", AnySizeMode, ThePair},
        HistoryCase{"DrawnInTheRootsMode", RootsMode, [] { return Drawn(1, 150, false); }},
        HistoryCase{"DrawnInTheModeOfAnySize", AnySizeMode, [] { return Drawn(2, 150, true); }}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

// The transcript's lines for the roots of a line's answer.
std::string RootLines(const std::string& answer) {
  if (answer.empty()) return std::string(kNoRootsLine) + '\n';
  std::string lines = std::string(kRootsHeading) + '\n';
  std::size_t start = 0;
  for (std::size_t end; (end = answer.find(' ', start)) != std::string::npos; start = end + 1)
    lines += answer.substr(start, end - start) + '\n';
  return lines + answer.substr(start) + '\n';
}

// The transcript mode, where the entry dialogue keeps its equation from one
// number to the next: the drawn equations (refused lines left out, which
// would run on into the next) typed one after another give the transcript
// of each alone, in turn, ending with the roots that factorisation finds.
TEST(ConsoleHistory, TranscriptOfEquationsInTurnIsTheirsAlone) {
  Lines lines;
  for (Line& line : Drawn(3, 120, false))
    if (line.answer != kRefusedLine) lines.push_back(std::move(line));
  ASSERT_GT(lines.size(), 150u);
  std::string input;
  for (const Line& line : lines) input += line.text + '\n';
  const SessionResult run = RunSession(input, {});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // Each equation's part starts with a blank line and the degree's echo.
  const std::string start = " \n" + std::string(kDegreeEcho);
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; (at = run.out.find(start, at)) != std::string::npos; ++at)
    if (at == 0 || run.out[at - 1] == '\n') starts.push_back(at);
  ASSERT_EQ(starts.size(), lines.size());
  starts.push_back(run.out.size());
  int differences = 0;
  for (std::size_t i = 0; i < lines.size() && differences < 5; ++i) {
    SessionResult alone;
    support::RunInFreshThread([&] { alone = RunSession(lines[i].text + '\n', {}); });
    const std::string roots = RootLines(lines[i].answer);
    const std::string in_turn = run.out.substr(starts[i], starts[i + 1] - starts[i]);
    if (in_turn == alone.out && alone.out.ends_with(roots)) continue;
    ++differences;
    // The part after the echoes: the roots' lines.
    const auto tail = [](const std::string& part) {
      const std::size_t blank = part.rfind("\n \n");
      return blank == std::string::npos ? part : part.substr(blank + 3);
    };
    ADD_FAILURE() << "equation " << i + 1 << " of " << lines.size() << ": " << Shown(lines[i].text)
                  << "\n  in turn:\n"
                  << tail(in_turn) << "  alone:\n"
                  << tail(alone.out) << "  by factorisation:\n"
                  << roots;
  }
}

}  // namespace
}  // namespace quelbrin
