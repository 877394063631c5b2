/*
 * Checks the text helpers. StrToInt runs against a table of accepted and refused strings, Trim is
 * tried on blanks and control bytes at the ends, and IntToStr on plain values. By the table,
 * StrToInt takes an optional sign, ASCII digits and any number of leading zeros, and gives nullopt
 * for a magnitude above 2147483647 and for anything else.
 */
#include "dialogue/number_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quelbrin {
namespace {

struct Conversion {
  const char* name;
  std::string text;
  // nullopt: the text must be refused.
  std::optional<std::int32_t> value;
  friend void PrintTo(const Conversion& row, std::ostream* os) { *os << row.name; }
};

class StrToIntTest : public testing::TestWithParam<Conversion> {};

// Comparing optionals checks refusals and values alike.
TEST_P(StrToIntTest, Converts) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Reading, StrToIntTest,
    testing::Values(Conversion{"Plain", "42", 42}, Conversion{"PlusSign", "+7", 7},
                    Conversion{"LeadingZeros", "-0005", -5}, Conversion{"NegativeZero", "-0", 0},
                    Conversion{"Largest", "2147483647", 2147483647},
                    Conversion{"SmallestAccepted", "-2147483647", -2147483647},
                    // The magnitude limit is the same for both signs.
                    Conversion{"MostNegativeRefused", "-2147483648", std::nullopt},
                    Conversion{"JustTooLarge", "2147483648", std::nullopt},
                    // Leading zeros never count towards the limit.
                    Conversion{"ManyLeadingZeros", "000000000002147483647", 2147483647},
                    Conversion{"TwentyDigits", "99999999999999999999", std::nullopt},
                    Conversion{"Empty", "", std::nullopt},
                    Conversion{"SignAlone", "-", std::nullopt},
                    Conversion{"TwoSigns", "+-1", std::nullopt},
                    Conversion{"SignAfterDigit", "1-", std::nullopt},
                    Conversion{"InnerBlank", "1 2", std::nullopt},
                    Conversion{"Untrimmed", " 1", std::nullopt},
                    Conversion{"HexPrefix", "0x10", std::nullopt},
                    Conversion{"ArabicIndicDigit", "\xd9\xa3", std::nullopt}),
    [](const testing::TestParamInfo<Conversion>& info) { return info.param.name; });

TEST(Trim, StripsBlanksAndControlCharactersOnlyAtTheEnds) {
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // "\x0112" would be one escape.
  EXPECT_EQ(Trim(" \t\r\n\x01"
                 "12 3\x1f "),
            "12 3");
  // A text of blanks alone trims to nothing.
  EXPECT_EQ(Trim("           "), "");
  EXPECT_EQ(Trim(""), "");
  // Bytes above 127 are not blanks: UTF-8 text keeps its first and last bytes.
  EXPECT_EQ(Trim("\xd0\x96"), "\xd0\x96");
}

TEST(IntToStr, WritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  // The smallest value StrToInt accepts, since -2147483648 is refused.
  EXPECT_EQ(IntToStr(-2147483647), "-2147483647");
  EXPECT_EQ(IntToStr(1000), "1000");
}

}  // namespace
}  // namespace quelbrin
