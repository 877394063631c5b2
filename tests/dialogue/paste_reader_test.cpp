/*
 * Tests ReadPastedNumbers and the step-by-step PastedNumberReader on one shared table of pasted
 * texts. A text is read as a list of numbers, or as a polynomial, or as neither; the polynomial
 * form is taken only when the degree is expected. A polynomial becomes its degree followed by its
 * coefficients from the highest power down. Numbers stay as canonical decimal text, so
 * out-of-range values reach the dialogue, which refuses them there. The second test feeds the
 * reader one byte per Read call and must reach the same form and texts, and a last test checks
 * inputs of megabytes.
 */
#include "dialogue/paste_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quelbrin {
namespace {

using Texts = std::vector<std::string>;
using Form = PastedNumbers::Form;

struct Reading {
  const char* name;
  std::string text;
  // True when pasting at the degree step; only then may the text be read as a polynomial (see
  // PolynomialOnlyAtTheDegreeStep).
  bool degree_expected;
  std::optional<Form> form;  // nullopt: neither form
  // For a polynomial: the degree, then coefficients from the highest power to the constant. When
  // the degree is above the limit, only the degree is given (DegreeAboveTheLimit).
  Texts texts;
  friend void PrintTo(const Reading& row, std::ostream* os) { *os << row.name; }
};

// "n", then `leading`, n - 1 zeros and `constant`: a_n x^n + a_0.
Texts TwoTerms(int n, const std::string& leading, const std::string& constant) {
  // TwoTerms(3, "1", "-1") gives {"3", "1", "0", "0", "-1"}: n + 2 texts in all.
  Texts texts{std::to_string(n), leading};
  texts.insert(texts.end(), static_cast<std::size_t>(n - 1), "0");
  texts.push_back(constant);
  return texts;
}

class ReadPastedNumbersTest : public testing::TestWithParam<Reading> {};

TEST_P(ReadPastedNumbersTest, Reads) {
  const Reading& row = GetParam();
  const std::optional<PastedNumbers> read = ReadPastedNumbers(row.text, row.degree_expected);
  // ASSERT so that read is never dereferenced when one side found no form.
  ASSERT_EQ(read.has_value(), row.form.has_value());
  if (!read) return;
  EXPECT_EQ(read->form, *row.form);
  EXPECT_EQ(read->texts, row.texts);
}

// Read a byte at a time, which stops after every token, the text reads the
// same.
TEST_P(ReadPastedNumbersTest, ReadsTheSameInStretches) {
  const Reading& row = GetParam();
  PastedNumberReader reader(row.text, row.degree_expected);
  // Every call reads a token or settles the form; a reader that stalls
  // fails here instead of looping.
  for (std::size_t reads = 0; reads <= 2 * row.text.size() + 2; ++reads) {
    // Any progress other than kReading ends the loop, whether the text turned out readable or not.
    if (reader.Read(1) != PastedNumberReader::Progress::kReading) break;
  }
  ASSERT_NE(reader.progress(), PastedNumberReader::Progress::kReading);
  // kReadable exactly when the table expects a form; any other final progress means neither form.
  ASSERT_EQ(reader.progress() == PastedNumberReader::Progress::kReadable, row.form.has_value());
  if (!row.form) return;
  EXPECT_EQ(reader.form(), *row.form);
  Texts texts;
  while (reader.HasNext()) reader.Next(texts.emplace_back());
  EXPECT_EQ(texts, row.texts);
}

// List rows: items may be split by runs of blanks, commas, semicolons, line ends, no-break spaces
// and invisible format characters. A Unicode minus reads as a sign, and "-0", "+007" and "000"
// become "0", "7" and "0".
INSTANTIATE_TEST_SUITE_P(
    Lists, ReadPastedNumbersTest,
    testing::Values(
        Reading{"ListOfBlanks", "3 2 -3 -3 2", true, Form::kList, {"3", "2", "-3", "-3", "2"}},
        Reading{"EverySeparatorAndRuns",
                " 1,\n-2;\t+3 ,, 4\r\n5\u00a06;",
                true,
                Form::kList,
                {"1", "-2", "3", "4", "5", "6"}},
        // Invisible format characters, as copied from web pages.
        Reading{"FormatCharactersSeparate",
                "\ufeff1\u200e2\u200f\u200b3\u200c4\u200d5\u20606",
                true,
                Form::kList,
                {"1", "2", "3", "4", "5", "6"}},
        Reading{"SignsAndZerosCanonical",
                "\u22125 -0 +007 000",
                true,
                Form::kList,
                {"-5", "0", "7", "0"}},
        // Each is refused by the dialogue as typed, the last one too long for
        // the field included.
        Reading{"OutOfRangeKeptForTheDialogue",
                "2147483648 -2147483648 000000000002147483647 -123456789012",
                true,
                Form::kList,
                {"2147483648", "-2147483648", "2147483647", "-123456789012"}},
        Reading{"ListAtACoefficientStep", "1 -1", false, Form::kList, {"1", "-1"}},
        Reading{"SignAfterDigits", "1 2-", true, std::nullopt, {}},
        Reading{"LetterInAList", "1, 2, a", false, std::nullopt, {}}),
    [](const testing::TestParamInfo<Reading>& info) { return info.param.name; });

// Polynomial rows: terms may come in any order and repeat, and missing powers are 0. A right side
// is subtracted, so "x^2 = 4" gives {"2", "1", "0", "-4"}. When every power above 0 cancels or is
// absent, only the degree "0" is given.
INSTANTIATE_TEST_SUITE_P(
    Polynomials, ReadPastedNumbersTest,
    testing::Values(
        Reading{
            "Cubic", "2x^3 - 3x^2 - 3x + 2", true, Form::kPolynomial, {"3", "2", "-3", "-3", "2"}},
        Reading{"MissingPowersAreZero", "x^1000 - 1", true, Form::kPolynomial,
                TwoTerms(1000, "1", "-1")},
        Reading{"EqualsZero", "-x^2 + 4 = 0", true, Form::kPolynomial, {"2", "-1", "0", "4"}},
        Reading{
            "PythonPowersAndTimes", "3*x**2 - 12", true, Form::kPolynomial, {"2", "3", "0", "-12"}},
        Reading{"CyrillicXUnicodeMinusSuperscripts",
                "\u0445\u00b2 \u2212 \u0425\u00b9\u2070 \u2212 1",
                true,
                Form::kPolynomial,
                {"10", "-1", "0", "0", "0", "0", "0", "0", "0", "1", "0", "-1"}},
        Reading{"UpperCaseXAndMiddleDot",
                "2\u00b7X ^ 2",
                true,
                Form::kPolynomial,
                {"2", "2", "0", "0"}},
        Reading{"AnyOrderRepeatedPowersAddUp",
                "5 + x^3 + 2 x + x^3 - x + 0x^7",
                true,
                Form::kPolynomial,
                {"3", "2", "0", "1", "5"}},
        Reading{"RightSideSubtracted", "x^2 = 4", true, Form::kPolynomial, {"2", "1", "0", "-4"}},
        Reading{
            "LeadingZerosInPowers", "x^002 + x^0", true, Form::kPolynomial, {"2", "1", "0", "1"}},
        // Sums are exact: beyond 32 bits the dialogue refuses the coefficient,
        // and back within range it is taken.
        Reading{"SumBeyond32Bits",
                "2147483647x + 2147483647x + 1",
                true,
                Form::kPolynomial,
                {"1", "4294967294", "1"}},
        Reading{"SumBackInRange",
                "2147483647x + 5x - 5x",
                true,
                Form::kPolynomial,
                {"1", "2147483647", "0"}},
        Reading{"SumTooLongForTheField",
                "-2147483647x^2 - 2147483647x^2 - 2147483647x^2 - "
                "2147483647x^2 - 2147483647x^2 + x",
                true,
                Form::kPolynomial,
                {"2", "-10737418235", "1", "0"}},
        // A written number beyond 32 bits is refused even if others would
        // bring the sum back, as when typed; the first one is submitted.
        Reading{"WrittenCoefficientBeyond32Bits",
                "2147483648x - x - 2147483649x + 1",
                true,
                Form::kPolynomial,
                {"1", "2147483648", "1"}},
        Reading{"DegreeAboveTheLimit", "x^1001 + x", true, Form::kPolynomial, {"1001"}},
        Reading{"HugestPowerDecides",
                "x^99999999999 + x^5000 + 1",
                true,
                Form::kPolynomial,
                {"99999999999"}},
        Reading{"PowerTooLongForTheField",
                "x^123456789012345 + x^2000",
                true,
                Form::kPolynomial,
                {"123456789012345"}},
        Reading{"CancelledHighPowerIgnored",
                "x^5000 + x - x^5000",
                true,
                Form::kPolynomial,
                {"1", "1", "0"}},
        Reading{"ZeroPolynomial", "x^2 - x^2", true, Form::kPolynomial, {"0"}},
        Reading{"ConstantPolynomial", "7 = 0", true, Form::kPolynomial, {"0"}},
        Reading{"SignApartIsNoListItem", "1 - 2", true, Form::kPolynomial, {"0"}},
        Reading{"PolynomialOnlyAtTheDegreeStep", "x + 1", false, std::nullopt, {}},
        Reading{"DanglingPower", "2x^", true, std::nullopt, {}},
        Reading{"NegativePower", "x^-1", true, std::nullopt, {}},
        Reading{"TwoNumbersWithoutSign", "2 3 x", true, std::nullopt, {}},
        Reading{"TimesWithoutX", "2*3", true, std::nullopt, {}},
        Reading{"OtherLetter", "y^2 - 1", true, std::nullopt, {}},
        Reading{"DoubleSign", "x +- 1", true, std::nullopt, {}},
        Reading{"TwoEquals", "x = 1 = 2", true, std::nullopt, {}},
        Reading{"ListSeparatorInAPolynomial", "x, 1", true, std::nullopt, {}},
        Reading{"Empty", "", true, std::nullopt, {}},
        Reading{"SeparatorsOnly", " ,;\n", true, std::nullopt, {}}),
    [](const testing::TestParamInfo<Reading>& info) { return info.param.name; });

// Megabytes of text, enormous powers and many terms: read in one linear pass,
// with sums that never wrap.
TEST(ReadPastedNumbers, HugeTextsStayBounded) {
  // The power is 1 << 20 = 1048576 nines; as a degree above the limit it is the only text
  // expected.
  const std::string huge_power = "x^" + std::string(1 << 20, '9') + " + 1";
  EXPECT_EQ(ReadPastedNumbers(huge_power, true)->texts, Texts{std::string(1 << 20, '9')});

  std::string many_terms;
  // 200000 terms of 2147483647x add up exactly to 200000 * 2147483647 = 429496729400000, far
  // beyond 32 and near 49 bits.
  for (int i = 0; i < 200000; ++i) many_terms += "+2147483647x";
  EXPECT_EQ(ReadPastedNumbers(many_terms, true)->texts, (Texts{"1", "429496729400000", "0"}));

  std::string long_list;
  // The trailing comma adds no item, so exactly 500000 texts come back.
  for (int i = 0; i < 500000; ++i) long_list += "1,";
  EXPECT_EQ(ReadPastedNumbers(long_list, false)->texts.size(), 500000u);

  std::string superscripts = "x";
  // Each superscript nine is three bytes in UTF-8, and together they read as one power of 100000
  // nines.
  for (int i = 0; i < 100000; ++i) superscripts += "\u2079";
  EXPECT_EQ(ReadPastedNumbers(superscripts, true)->texts, Texts{std::string(100000, '9')});
}

}  // namespace
}  // namespace quelbrin
