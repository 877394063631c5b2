#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelbrin {

// What a polynomial's coefficient is submitted as when its sum leaves 64
// bits, which takes billions of terms: out of range at every step.
inline constexpr std::string_view kOutOfRangeText = "99999999999";

// A pasted text read as the texts to submit one after another, each a
// canonical decimal (no '+', no leading zeros, never "-0") of any length, or
// kOutOfRangeText. A text longer than eleven characters has at least eleven
// digits and is out of range at every step.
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
//   A coefficient written with a magnitude above 2147483647 is submitted as
//   written (the first such term of its power), whatever the other terms of
//   its power add; a sum is submitted as itself, in or out of range; a degree
//   above 1000 is submitted as itself and nothing after it; a polynomial that
//   is 0 or a constant gives the one text "0". The dialogue then refuses them
//   with its own messages.
// A list is tried first, so "1 -1" is two integers. Returns nullopt for any
// other text, the empty text and a text of separators only included.
// Time is linear in the text's length; memory is linear in the number of
// integers of a list, and in the length of the powers above 1000 and of the
// out-of-range coefficients that a polynomial writes.
std::optional<PastedNumbers> ReadPastedNumbers(std::string_view text, bool degree_expected);

// ReadPastedNumbers a stretch at a time, for a window that returns to its
// event loop while a long text is read. Read goes on through the text until
// its form is known; then Next gives the texts one by one, in the same order
// and the same as ReadPastedNumbers. A list's numbers are taken from the text
// only as Next asks for them, so a list costs no memory beyond its text. A
// reader serves the one text given to it and keeps nothing for another: each
// paste has its own.
class PastedNumberReader {
 public:
  enum class Progress { kReading, kReadable, kNeitherForm };

  PastedNumberReader(std::string text, bool degree_expected);
  PastedNumberReader(const PastedNumberReader&) = delete;
  PastedNumberReader& operator=(const PastedNumberReader&) = delete;
  ~PastedNumberReader();

  // Reads on by about `bytes` bytes of the text, at least one. A list is
  // checked a separator or a stretch of digits at a time, so that a call
  // never reads much more than `bytes`; a polynomial is read by whole terms,
  // at least one, so a single long term is read in one call. Returns the
  // progress made so far; kReadable and kNeitherForm are final.
  Progress Read(std::size_t bytes);
  Progress progress() const { return progress_; }
  // Once kReadable.
  PastedNumbers::Form form() const { return form_; }
  // Whether Next has a text left to give; never before kReadable.
  bool HasNext() const;
  // Once kReadable and HasNext(): the next text, in `text`.
  void Next(std::string& text);

 private:
  class List;
  class Polynomial;

  std::string text_;
  bool degree_expected_;
  Progress progress_ = Progress::kReading;
  PastedNumbers::Form form_ = PastedNumbers::Form::kList;
  // The list is checked whole first, then read again number by number.
  std::unique_ptr<List> list_;
  std::unique_ptr<Polynomial> polynomial_;
  std::vector<std::string> polynomial_texts_;
  std::size_t polynomial_next_ = 0;
};

}  // namespace quelbrin
