#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelbrin {

// Shown when a pasted text is neither a list of integers nor, where a degree
// is expected, a polynomial in x.
inline constexpr std::string_view kNotAnEquationMessage =
    "Ожидался список целых чисел или, при вводе степени, многочлен от x.";

// What a number too long for the longest accepted text (-2147483647, eleven
// characters) is submitted as: out of range at every step, as the number
// itself would be, and short enough for any input field that holds an
// accepted number.
inline constexpr std::string_view kOutOfRangeText = "99999999999";

// A pasted text read as the texts to submit one after another, each a
// canonical decimal (no '+', no leading zeros, never "-0") of at most eleven
// characters, or kOutOfRangeText.
struct PastedNumbers {
  enum class Form { kList, kPolynomial };
  Form form;
  std::vector<std::string> texts;
};

// Reads a pasted text in one of two forms:
// - a list of integers, each an optional sign ('+', '-' or U+2212) written
//   right before its ASCII digits, separated by any run of blanks, control
//   characters, no-break spaces, invisible format characters (U+200B-U+200F,
//   U+2060, U+FEFF), commas and semicolons; one text per integer;
// - where `degree_expected`, a polynomial in x: terms joined by signs, each a
//   coefficient, a power of x or both ("2x^3", "3*x**2", "x³", "-x", "7"),
//   optionally "= " and a second polynomial that is subtracted. x may be x, X
//   or the Cyrillic х, Х; a power is written with '^', "**" or superscript
//   digits; '*' or '·' may stand between coefficient and x. Powers may come in
//   any order, a repeated power adds up and a missing power is 0. The texts
//   are the degree n (the highest power whose coefficient is not 0) and then
//   the n + 1 coefficients from x^n down to x^0.
//   A coefficient written with a magnitude above 2147483647, or a sum outside
//   -2147483647..2147483647, is submitted as out of range; a degree above 1000
//   is submitted as itself (or kOutOfRangeText) and nothing after it; a
//   polynomial that is 0 or a constant gives the one text "0". The dialogue
//   then refuses them with its own messages.
// A list is tried first, so "1 -1" is two integers. Returns nullopt for any
// other text, the empty text and a text of separators only included.
// Time is linear in the text's length; memory is linear in the number of
// integers of a list, and in the length of the powers above 1000 that a
// polynomial writes.
std::optional<PastedNumbers> ReadPastedNumbers(std::string_view text, bool degree_expected);

}  // namespace quelbrin
