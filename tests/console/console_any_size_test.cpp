// The line mode without the window's limits, through the whole console
// session: the same answers as the bounded line mode where both apply, the
// refusals of lines that are not one equation, planted roots of any size
// listed exactly, the files read in turn, a line too large for the memory
// refused instead of ending the program, and the answers before a line that
// the libraries run out of memory on kept whole.

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/any_size_line.h"
#include "console/roots_line.h"
#include "dialogue/entry_dialogue.h"
#include "dialogue/entry_rules.h"
#include "solver/lifted_roots.h"
#include "tests/support/console_run.h"
#include "tests/support/line_case.h"
#include "tests/support/polynomial.h"
#include "tests/support/process.h"

namespace quelbrin {
namespace {

// The line of an equation: the degree, then the coefficients from the
// highest power down.
std::string Line(const support::Polynomial& p) {
  const slong degree = fmpz_poly_degree(p.Get());
  std::string line = std::to_string(degree);
  for (slong i = degree; i >= 0; --i) line += " " + DecimalText(p.Get()->coeffs + i);
  return line + "\n";
}

// The root text of num/den, reduced.
std::string Root(const fmpz_t num, const fmpz_t den) {
  Fmpq q;
  fmpq_set_fmpz_frac(q.v, num, den);
  return RootText(BigFraction(q.v));
}

TEST(AnySizeLines, AgreeWithTheBoundedLineModeWithinTheWindowsLimits) {
  // Products of small linear factors and a random cofactor, so that most
  // equations have roots, with repeated and zero roots among them; and equations
  // with random full-range coefficients. Lines whose product leaves the
  // window's range are drawn again.
  std::mt19937_64 rng(16);
  std::string input;
  int lines = 0;
  while (lines < 300) {
    support::Polynomial p;
    const int factors = static_cast<int>(rng() % 5);
    for (int f = 0; f < factors; ++f) {
      const slong den = 1 + static_cast<slong>(rng() % 12);
      const slong num = static_cast<slong>(rng() % 25) - 12;
      p.MultiplyByLinear(den, num, 1 + static_cast<int>(rng() % 2));
    }
    const int cofactor = static_cast<int>(rng() % 6);
    const bool full = rng() % 4 == 0;
    FmpzPoly random;
    for (int i = 0; i <= cofactor; ++i) {
      const std::int64_t bound = full ? 2147483647 : 40;
      std::int64_t v = static_cast<std::int64_t>(rng() % (2 * bound + 1)) - bound;
      if (i == cofactor && v == 0) v = 1;
      fmpz_poly_set_coeff_si(random.v, i, v);
    }
    FmpzPoly product;
    fmpz_poly_mul(product.v, p.Get(), random.v);
    const bool fits =
        fmpz_poly_degree(product.v) >= 1 && FLINT_ABS(fmpz_poly_max_bits(product.v)) <= 31;
    if (fits) {
      input += std::to_string(fmpz_poly_degree(product.v));
      for (slong i = fmpz_poly_degree(product.v); i >= 0; --i) {
        // Leading zeros and '+' as the line mode takes them.
        std::string number = DecimalText(product.v->coeffs + i);
        if (rng() % 8 == 0) number = number[0] == '-' ? "-00" + number.substr(1) : "+00" + number;
        input += (rng() % 5 == 0 ? "\t" : " ") + number;
      }
      input += rng() % 6 == 0 ? "\r\n" : "\n";
      ++lines;
    }
  }
  const SessionResult bounded = RunSession(input, RootsMode());
  const SessionResult any_size = RunSession(input, AnySizeMode());
  ASSERT_EQ(bounded.status, 0) << bounded.err;
  // Most lines have roots, so that the listings' order is compared too.
  std::size_t with_roots = 0;
  for (std::size_t at = 0; (at = bounded.out.find('\n', at)) != std::string::npos; ++at)
    with_roots += at > 0 && bounded.out[at - 1] != '\n';
  EXPECT_GT(with_roots, 150u);
  EXPECT_EQ(any_size.out, bounded.out);
  EXPECT_EQ(any_size.err, "");
  EXPECT_EQ(any_size.status, 0);
}

const std::string kBadDegree(kAnySizeBadDegreeMessage);
const std::string kNotAnInteger(kNotAnIntegerMessage);
const std::string kZeroLeading(kZeroLeadingMessage);
const std::string kExtraNumber(kExtraNumberMessage);

// 1 followed by `zeros` zeros.
std::string PowerOfTen(std::size_t zeros) { return "1" + std::string(zeros, '0'); }

class AnySizeLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(AnySizeLineTest, AnswersOrRefusesEachLine) { ExpectLines(GetParam(), AnySizeMode()); }

INSTANTIATE_TEST_SUITE_P(
    Lines, AnySizeLineTest,
    testing::Values(
        LineCase{"HugeNumberAsTheDegree",
                 PowerOfTen(40) + " 1 1\n1 1 1\n",
                 "error\n-1/1\n",
                 {"-:1:1: " + kBadDegree, "1 line(s) were refused"}},
        // A claimed degree far above the coefficients that follow costs
        // nothing up front.
        LineCase{"DegreeAboveTheMaximum",
                 "4000000000 1\n1000001 1 1\n",
                 "error\nerror\n",
                 {"-:1:1: " + kBadDegree, "-:2:1: " + kBadDegree, "2 line(s) were refused"}},
        LineCase{"TheMaximumDegreeWithOneCoefficient",
                 "1000000 1\n",
                 "error\n",
                 {"-:1:10: " + MissingCoefficientsMessage(1000000), "1 line(s) were refused"}},
        LineCase{"DegreeZeroNegativeOrNotANumber",
                 "0 5\n-1 1 1\n+0 1\n1.5 1 1\n1 1 1\n",
                 "error\nerror\nerror\nerror\n-1/1\n",
                 {"-:1:1: " + kBadDegree, "-:2:1: " + kBadDegree, "-:3:1: " + kBadDegree,
                  "-:4:1: " + kBadDegree, "4 line(s) were refused"}},
        LineCase{"TooFewAndTooManyCoefficients",
                 "2 1 0\n1 2 3 4 5\n1 1 1\n",
                 "error\nerror\n-1/1\n",
                 {"-:1:6: " + MissingCoefficientsMessage(2), "-:2:7: " + kExtraNumber,
                  "2 line(s) were refused"}},
        LineCase{"ZeroLeadingCoefficient",
                 "2 0 1 1\n2 -0 1 1\n2 +000 1 1\n",
                 "error\nerror\nerror\n",
                 {"-:1:3: " + kZeroLeading, "-:2:3: " + kZeroLeading, "-:3:3: " + kZeroLeading,
                  "3 line(s) were refused"}},
        // A sign alone, a second sign, an inner control byte, a letter after
        // thousands of digits: none is a number, whatever its length.
        LineCase{"NotANumber",
                 "1 + 1\n1 1 --1\n1 1 1\x01"
                 "2\n1 1 " +
                     PowerOfTen(5000) + "x\n1 1 \xd0\xb6\n",
                 "error\nerror\nerror\nerror\nerror\n",
                 {"-:1:3: " + kNotAnInteger, "-:2:5: " + kNotAnInteger, "-:3:5: " + kNotAnInteger,
                  "-:4:5: " + kNotAnInteger, "-:5:5: " + kNotAnInteger, "5 line(s) were refused"}},
        LineCase{"OnlyTheFirstFaultOfALineCounts",
                 "2 x 0 y 1 2 3\n",
                 "error\n",
                 {"-:1:3: " + kNotAnInteger, "1 line(s) were refused"}},
        // Signs, leading zeros and control bytes as the bounded line mode
        // takes them; tabs and carriage returns separate numbers.
        LineCase{"NumbersAsTheLineModeReadsThem",
                 "+001 -0002 \x01+14\n2\t1\t0\t-1\r\n1 1\r\n\n \t\n",
                 "7/1\n1/1 -1/1\nerror\n",
                 {"-:3:4: " + MissingCoefficientsMessage(1), "1 line(s) were refused"}},
        // As in the bounded line mode, whatever the length of the control bytes.
        LineCase{"ControlBytesAloneAreNotBlank",
                 std::string("\x1b\n\0\n\t\x01\x02\n2 1 0 -1 \x1b\n", 19) +
                     std::string(100000, '\x01') + "\n",
                 "error\nerror\nerror\n1/1 -1/1\nerror\n",
                 {"-:1:1: " + kBadDegree, "-:2:1: " + kBadDegree, "-:3:9: " + kBadDegree,
                  "-:5:1: " + kBadDegree, "4 line(s) were refused"}},
        LineCase{"ByteOrderMarkAtTheStartIsSkipped",
                 "\xEF\xBB\xBF"
                 "1 2 x\n\xEF\xBB\xBF"
                 "1 2 3\n",
                 "error\nerror\n",
                 {"-:1:5: " + kNotAnInteger, "-:2:1: " + kBadDegree, "2 line(s) were refused"}},
        LineCase{"ColumnsCountTabStops",
                 "1\t\t2\t3 x\n",
                 "error\n",
                 {"-:1:27: " + kExtraNumber, "1 line(s) were refused"}},
        // 10^9999 x - 1 and -x + 10^9999, with leading zeros before the
        // digits.
        LineCase{"TenThousandDigitsAreOneNumber",
                 "1 " + PowerOfTen(9999) + " -1\n1 -0001 +000" + PowerOfTen(9999) + "\n",
                 "1/" + PowerOfTen(9999) + "\n" + PowerOfTen(9999) + "/1\n",
                 {}},
        // Read in blocks of 64 KiB, a number may span several.
        LineCase{"ANumberAcrossReadBlocks",
                 "1 " + PowerOfTen(199999) + " -1\n",
                 "1/" + PowerOfTen(199999) + "\n",
                 {}},
        // Degree 1 with a long number and a short one, answered from the
        // digits: reduced by the short one's common divisor, signs and
        // leading zeros as anywhere; both long, and a zero constant.
        LineCase{"LongLinearEquations",
                 "1 6 -" + PowerOfTen(30) + "\n1 -0004 +000" + PowerOfTen(30) + "\n1 " +
                     PowerOfTen(20) + " " + PowerOfTen(21) + "\n1 -" + PowerOfTen(30) + " 0\n1 -" +
                     PowerOfTen(30) + " -7\n",
                 "5" + std::string(29, '0') + "/3\n" + "25" + std::string(28, '0') +
                     "/1\n-10/1\n0\n-7/" + PowerOfTen(30) + "\n",
                 {}},
        LineCase{"NoLineFeedAtTheEnd", "2 1 0 -1\n1 2 3", "1/1 -1/1\n-3/2\n", {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(AnySizeLines, PlantedRootsOfAnySizeComeOutExactly) {
  FlintRand state;
  Fmpz num, den, c;
  // A 3 000-digit numerator over a 1 000-digit denominator, times x^2 + c
  // with c of 10 000 digits (no rational root: c > 0), a zero root, 1 with
  // multiplicity 3, -1/2, 3/7 with multiplicity 50, and a content of 6.
  fmpz_randbits(num.v, state.v, 9966);
  fmpz_randbits(den.v, state.v, 3322);
  fmpz_abs(den.v, den.v);
  fmpz_add_ui(den.v, den.v, 2);
  fmpz_randbits(c.v, state.v, 33219);
  fmpz_abs(c.v, c.v);
  fmpz_add_ui(c.v, c.v, 1);
  ASSERT_GE(DecimalText(c.v).size(), 9999u);
  support::Polynomial p;
  p.MultiplyByLinear(den.v, num.v);
  p.MultiplyByBinomial(2, c.v);
  p.MultiplyByLinear(1, 0);
  p.MultiplyByLinear(1, 1, 3);
  p.MultiplyByLinear(2, -1);
  p.MultiplyByLinear(7, 3, 50);
  p.Scale(6);
  const std::string expected = "0 1/1 -1/2 3/7 " + Root(num.v, den.v) + "\n";

  // The same equation from a file, between a line of standard input and a
  // refused line of a second file.
  const TemporaryFolder folder("quelbrin-any-size");
  const std::string big = folder.Write("big", Line(p));
  const std::string bad = folder.Write("bad", "1 0 1");
  ConsoleOptions options = AnySizeMode();
  options.files = {"-", big, bad};
  const SessionResult run = RunSession("2 1 0 -4\n", options);
  EXPECT_EQ(run.out, "2/1 -2/1\n" + expected + "error\n");
  EXPECT_EQ(run.err, Messages({bad + ":1:3: " + kZeroLeading, "1 line(s) were refused"}));
  EXPECT_EQ(run.status, 1);
}

#if defined(__SANITIZE_ADDRESS__)
#define QUELBRIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELBRIN_ASAN 1
#endif
#endif

// A row of the address-space table: quelbrin-cli --roots --any-size under a
// limit of its address space, fed through a pipe with `head`, then `mib` MiB
// of the digit 7, then `tail`.
struct MemoryCase {
  const char* name;
  rlim_t limit;  // bytes
  std::string head;
  int mib;
  std::string tail;
  std::string out;
  std::vector<std::string> messages;
  int status;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

// `count` copies of `line`.
std::string Repeated(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

class AnySizeMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(AnySizeMemory, WhatWasAnsweredStaysWhole) {
#ifdef QUELBRIN_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#else
  const MemoryCase& c = GetParam();
  Command cli;
  cli.args = {QUELBRIN_CLI, "--roots", "--any-size"};
  cli.address_space = c.limit;
  const std::string digits(1 << 20, '7');
  cli.feed = [&](Child& child) {
    bool written = child.Write(c.head);
    for (int i = 0; i < c.mib && written; ++i) written = child.Write(digits);
    return written && child.Write(c.tail);
  };
  const Finished run = RunCommand(cli);
  EXPECT_TRUE(run.input_written);
  ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal;
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, Messages(c.messages));
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AnySizeMemory,
    testing::Values(
        // The number is the console's own to keep: the line is refused, the
        // next one is still answered.
        MemoryCase{"ANumberTooLongRefusesItsLineOnly",
                   rlim_t{160} << 20,
                   "1 ",
                   256,
                   " 1\n1 1 1\n",
                   "error\n-1/1\n",
                   {"-:1:3: " + std::string(kOutOfMemoryMessage), "1 line(s) were refused"},
                   kExitRefused},
        // GMP or FLINT runs out on the number, which a quadratic needs in
        // binary: the process ends, after the answers gathered before,
        // whole, and names the line.
        MemoryCase{"TheLibrariesRunOutAfterAThousandAnswers",
                   rlim_t{120000} << 10,
                   Repeated("1 2 4\n", 1000) + "2 1 0 ",
                   30,
                   "\n",
                   Repeated("-2/1\n", 1000),
                   {"-:1001: out of memory"},
                   kExitTrouble}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quelbrin
