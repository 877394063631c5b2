/*
 * Runs JudgeNumber over a table of texts at three places: the degree, the leading coefficient and
 * a later coefficient. Each place is judged under two sets of limits, the window limits and the
 * any-size limits. Each RuleCase holds the expected refusal message, whether the text was read,
 * and either a 32-bit value or a sign and a digit string. The one test compares the refusal and
 * accepted() first and stops when nothing was read. It then checks the value for degrees and
 * fixed-length limits, or else the sign and the digits, which must lie inside the judged text.
 */
#include "dialogue/entry_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "dialogue/entry_dialogue.h"

namespace quelbrin {
namespace {

// What JudgeNumber must make of a text.
struct Expected {
  // An empty refusal means the verdict must be accepted; the test checks accepted() against
  // refusal.empty().
  std::string_view refusal;
  bool read = false;
  std::int32_t value = 0;
  // A coefficient of any length.
  bool negative = false;
  // Digits without sign or leading zeros, as the table shows: "+000123..." expects "123..." and a
  // zero expects an empty string.
  std::string digits;
};

Expected Value(std::int32_t value) { return {"", true, value, false, ""}; }
Expected Digits(bool negative, std::string digits) {
  return {"", true, 0, negative, std::move(digits)};
}
Expected Refused(std::string_view message) { return {message, false, 0, false, ""}; }
// Read as a number, and refused for standing first while it is 0.
Expected ZeroLeading(Expected read) {
  // Unlike Refused, this keeps read true and the value or digits that were read, so a zero leading
  // coefficient is read and still refused.
  read.refusal = kZeroLeadingMessage;
  return read;
}

struct RuleCase {
  const char* name;
  NumberAt at;
  // Points at kWindowLimits or kAnySizeLimits; the test dereferences it without a check, so every
  // row must set it.
  const EntryLimits* limits;
  std::string text;
  Expected expected;
  // gtest prints only the case name for a failing row.
  friend void PrintTo(const RuleCase& row, std::ostream* os) { *os << row.name; }
};

class EntryRulesTest : public testing::TestWithParam<RuleCase> {};

TEST_P(EntryRulesTest, JudgesTheNumber) {
  const RuleCase& row = GetParam();
  const NumberVerdict verdict = JudgeNumber(row.text, row.at, *row.limits);
  EXPECT_EQ(verdict.refusal, row.expected.refusal);
  // A ZeroLeading row is read but not accepted, so this line and the read check below test
  // different things.
  EXPECT_EQ(verdict.accepted(), row.expected.refusal.empty());
  // ASSERT rather than EXPECT: when read differs, the value or digits below would be compared
  // against fields that were never meant to be set.
  ASSERT_EQ(verdict.read, row.expected.read);
  if (!verdict.read) return;
  // A degree is always checked as a plain value, even under any-size limits (AnySizeDegreeHighest
  // expects Value(1000000)); only coefficients under any_length come back as digits.
  if (row.at == NumberAt::kDegree || !row.limits->any_length) {
    EXPECT_EQ(verdict.value, row.expected.value);
    return;
  }
  EXPECT_EQ(verdict.digits.negative, row.expected.negative);
  EXPECT_EQ(verdict.digits.digits, row.expected.digits);
  // The digits are a view into the judged text, which the any-size reader
  // converts in place.
  const std::string_view text = row.text;
  // The digits must point into row.text's own buffer. For "-2147483648" they begin one byte past
  // text.data() and end at its last byte.
  EXPECT_GE(verdict.digits.digits.data(), text.data());
  EXPECT_LE(verdict.digits.digits.data() + verdict.digits.digits.size(), text.data() + text.size());
}

constexpr NumberAt kDegree = NumberAt::kDegree;
constexpr NumberAt kLeading = NumberAt::kLeadingCoefficient;
constexpr NumberAt kLater = NumberAt::kLaterCoefficient;
const EntryLimits* const kWindow = &kWindowLimits;
const EntryLimits* const kAnySize = &kAnySizeLimits;

// The third argument names each test after its row, so row names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryRulesTest,
    testing::Values(
        // The degree, read by StrToInt under either limits.
        RuleCase{"WindowDegreeLowest", kDegree, kWindow, "1", Value(1)},
        RuleCase{"WindowDegreeHighest", kDegree, kWindow, "1000", Value(1000)},
        RuleCase{"WindowDegreeLeadingZeros", kDegree, kWindow, "+0007", Value(7)},
        RuleCase{"WindowDegreeZero", kDegree, kWindow, "0", Refused(kBadDegreeMessage)},
        RuleCase{"WindowDegreeNegative", kDegree, kWindow, "-1", Refused(kBadDegreeMessage)},
        RuleCase{"WindowDegreeAboveLimit", kDegree, kWindow, "1001", Refused(kBadDegreeMessage)},
        RuleCase{"WindowDegreeNotANumber", kDegree, kWindow, "2x", Refused(kBadDegreeMessage)},
        RuleCase{"AnySizeDegreeLowest", kDegree, kAnySize, "1", Value(1)},
        RuleCase{"AnySizeDegreeAboveWindow", kDegree, kAnySize, "1001", Value(1001)},
        RuleCase{"AnySizeDegreeHighest", kDegree, kAnySize, "1000000", Value(1000000)},
        RuleCase{"AnySizeDegreeZero", kDegree, kAnySize, "0", Refused(kAnySizeBadDegreeMessage)},
        RuleCase{"AnySizeDegreeAboveLimit", kDegree, kAnySize, "1000001",
                 Refused(kAnySizeBadDegreeMessage)},
        // Beyond StrToInt's range the degree is refused, not wrapped.
        RuleCase{"AnySizeDegreeBeyondInt", kDegree, kAnySize, "4294967297",
                 Refused(kAnySizeBadDegreeMessage)},
        RuleCase{"AnySizeDegreeNotANumber", kDegree, kAnySize, "1e3",
                 Refused(kAnySizeBadDegreeMessage)},
        // The leading coefficient: a number of the limits' kind, and not 0.
        RuleCase{"WindowLeadingLargest", kLeading, kWindow, "2147483647", Value(2147483647)},
        RuleCase{"WindowLeadingSmallest", kLeading, kWindow, "-2147483647", Value(-2147483647)},
        RuleCase{"WindowLeadingMostNegative", kLeading, kWindow, "-2147483648",
                 Refused(kBadCoefficientMessage)},
        RuleCase{"WindowLeadingNotANumber", kLeading, kWindow, "1.5",
                 Refused(kBadCoefficientMessage)},
        RuleCase{"WindowLeadingZero", kLeading, kWindow, "0", ZeroLeading(Value(0))},
        RuleCase{"WindowLeadingSignedZero", kLeading, kWindow, "-000", ZeroLeading(Value(0))},
        RuleCase{"AnySizeLeadingMostNegative", kLeading, kAnySize, "-2147483648",
                 Digits(true, "2147483648")},
        RuleCase{"AnySizeLeadingLong", kLeading, kAnySize, "+000123456789012345678901234567890",
                 Digits(false, "123456789012345678901234567890")},
        RuleCase{"AnySizeLeadingNotANumber", kLeading, kAnySize, "12a",
                 Refused(kNotAnIntegerMessage)},
        RuleCase{"AnySizeLeadingSignAlone", kLeading, kAnySize, "-", Refused(kNotAnIntegerMessage)},
        RuleCase{"AnySizeLeadingZero", kLeading, kAnySize, "0", ZeroLeading(Digits(false, ""))},
        RuleCase{"AnySizeLeadingSignedZeros", kLeading, kAnySize, "-0000",
                 ZeroLeading(Digits(true, ""))},
        // Every later coefficient may be 0.
        RuleCase{"WindowLaterZero", kLater, kWindow, "-0", Value(0)},
        RuleCase{"WindowLaterLargest", kLater, kWindow, "+2147483647", Value(2147483647)},
        RuleCase{"WindowLaterAboveRange", kLater, kWindow, "2147483648",
                 Refused(kBadCoefficientMessage)},
        RuleCase{"WindowLaterInnerBlank", kLater, kWindow, "4 2", Refused(kBadCoefficientMessage)},
        RuleCase{"AnySizeLaterZero", kLater, kAnySize, "0", Digits(false, "")},
        RuleCase{"AnySizeLaterAboveWindowRange", kLater, kAnySize, "-2147483648000",
                 Digits(true, "2147483648000")},
        RuleCase{"AnySizeLaterInnerBlank", kLater, kAnySize, "4 2", Refused(kNotAnIntegerMessage)},
        RuleCase{"AnySizeLaterTwoSigns", kLater, kAnySize, "+-1", Refused(kNotAnIntegerMessage)}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quelbrin
