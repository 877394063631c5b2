#include "solver/decimal_linear.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "solver/flint_handles.h"
#include "solver/listing.h"

namespace quelbrin {
namespace {

// The root of a x + b as the search lists it: -b / a reduced, in RootText.
std::string ByFractions(const std::string& a, const std::string& b) {
  Fmpz numerator, denominator;
  fmpz_set_str(numerator.v, b.c_str(), 10);
  fmpz_neg(numerator.v, numerator.v);
  fmpz_set_str(denominator.v, a.c_str(), 10);
  Fmpq root;
  fmpq_set_fmpz_frac(root.v, numerator.v, denominator.v);
  return RootText(BigFraction(root.v));
}

// Digits of `count` random decimal digits, the first not 0 unless `zeros`
// leading zeros come first.
std::string RandomDigits(std::size_t count, std::size_t zeros, std::mt19937_64& rng) {
  std::string digits(zeros, '0');
  for (std::size_t i = 0; i < count; ++i)
    digits += static_cast<char>('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
  return digits;
}

// Against fractions for a short number (up to 18 digits) beside one of up
// to 300, either way round, of both signs, with leading zeros, and with the
// short one's divisors in the long one, so that the reduction divides
// the long one's digits by a word.
TEST(LinearRootText, AgreesWithFractions) {
  std::mt19937_64 rng(31);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t short_digits = 1 + rng() % 18;
    std::string shorter = RandomDigits(short_digits, rng() % 3, rng);
    Fmpz value, factor;
    fmpz_set_str(value.v, RandomDigits(19 + rng() % 280, 0, rng).c_str(), 10);
    if (rng() % 2 == 0) {
      // A multiple of a divisor of the short number.
      fmpz_set_str(factor.v, shorter.c_str(), 10);
      const ulong divisor = 1 + fmpz_fdiv_ui(factor.v, 1000);
      fmpz_mul_ui(value.v, value.v, divisor);
      fmpz_mul_ui(factor.v, factor.v, divisor);
      shorter = DecimalText(factor.v);
      if (shorter.size() > 18) shorter = shorter.substr(0, 18);
    }
    const std::string longer = std::string(rng() % 3, '0') + DecimalText(value.v);
    const bool a_short = rng() % 2 == 0;
    const bool a_negative = rng() % 2 == 0, b_negative = rng() % 2 == 0;
    const std::string& a = a_short ? shorter : longer;
    const std::string& b = a_short ? longer : shorter;
    const std::string expected =
        ByFractions((a_negative ? "-" : "") + a, (b_negative ? "-" : "") + b);
    EXPECT_EQ(LinearRootText({a_negative, a}, {b_negative, b}), expected)
        << (a_negative ? "-" : "") << a << " x + " << (b_negative ? "-" : "") << b;
  }
}

TEST(LinearRootText, ZeroConstantAndTwoLongNumbers) {
  const std::string long_one = "1" + std::string(30, '0');
  EXPECT_EQ(LinearRootText({true, long_one}, {false, "000"}), "0");
  EXPECT_EQ(LinearRootText({false, long_one}, {true, long_one + "0"}), std::nullopt);
  // Leading zeros do not make a number long.
  EXPECT_EQ(LinearRootText({false, std::string(40, '0') + "6"}, {true, long_one}),
            "5" + std::string(29, '0') + "/3");
}

}  // namespace
}  // namespace quelbrin
