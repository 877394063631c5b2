#pragma once

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/roots_line.h"

namespace quelbrin {

// One equation of any size written on one line, as the `--any-size` mode
// reads it and as RootsLine reads one within the window's limits: the degree
// (1..kAnySizeMaxDegree), then its n + 1 coefficients from the highest power
// down to the constant term. Each number is Trim-med and judged by
// JudgeNumber with kAnySizeLimits: a coefficient is one optional sign ('+' or
// '-') and one or more ASCII digits, of any length; leading zeros and a
// signed zero are allowed, as StrToInt allows them. A line is refused at its
// first fault, with kAnySizeBadDegreeMessage, kNotAnIntegerMessage,
// kZeroLeadingMessage, kExtraNumberMessage or MissingCoefficientsMessage; the
// counts are checked in the same order as RootsLine checks them, so a line
// within the window's limits is refused exactly where RootsLine refuses it. As
// there, a line whose tokens Trim all leaves empty is not blank, and is
// refused where its degree should stand.
//
// A line of degree 1 with a number longer than a word and the other no
// longer is answered from the numbers' decimal texts, in time linear in
// their length (linear_answer()); every other line becomes a polynomial.
//
// Memory grows with the coefficients that have come, never with the degree a
// line claims: "4000000000 1" and "1000000 1" hold one coefficient each.
// The coefficients are kept in a std::vector, so that running out of memory
// for them throws std::bad_alloc (a FLINT or GMP allocation that fails ends
// the process instead, as those libraries do); after such a throw the line
// stays consistent and the caller may Refuse it.
class AnySizeLine {
 public:
  using Verdict = RootsLine::Verdict;
  using Refusal = RootsLine::Refusal;

  AnySizeLine();
  ~AnySizeLine();
  AnySizeLine(const AnySizeLine&) = delete;
  AnySizeLine& operator=(const AnySizeLine&) = delete;

  // Starts a new line.
  void Begin();

  // The next token of the line, every byte of it, its first byte at `column`
  // and its end just before `end_column`. A token that Trim leaves empty is
  // ignored unless the line holds nothing else; after a fault the rest of the
  // line is ignored. The bytes of `token` may be changed.
  void Take(std::string& token, std::uint64_t column, std::uint64_t end_column);

  // Refuses the line at `column` for a reason of the caller's, unless it is
  // refused already; `message` must outlive the refusal.
  void Refuse(std::uint64_t column, std::string_view message);

  // After the last token of the line, and again at will: kBlank when it held no token,
  // kEquation when it holds one whole equation (polynomial()), kRefused
  // otherwise (refusal()).
  Verdict End();

  bool refused() const { return verdict_ == Verdict::kRefused; }
  // The column of the line's degree, once a number has come.
  std::uint64_t first_column() const { return first_column_; }
  // The equation of a line judged kEquation, valid until the next Begin,
  // unless linear_answer() holds its answer instead.
  const fmpz_poly_struct* polynomial() const { return polynomial_; }
  // The answer of a line judged kEquation of degree 1 with a number longer
  // than a word, made from the decimal texts (LinearRootText): the root's
  // text and a line feed, which the caller may take; nullptr for any other
  // line, whose polynomial() stands.
  std::string* linear_answer() { return linear_answer_ ? &*linear_answer_ : nullptr; }
  // Valid until the next Begin.
  const Refusal& refusal() const { return refusal_; }

 private:
  void ClearCoefficients();
  // Sets linear_answer() from the texts of a line of degree 1; false if
  // both its numbers are long.
  bool AnswerLinear();

  // Begin clears the coefficients, zeroes the polynomial, drops the long
  // numbers and the linear answer and resets the flags below; the other
  // members are written for each line before they are read.

  // The coefficients that have come, highest power first.
  std::vector<fmpz> coefficients_;
  // Built whole by End from the line's coefficients, every one of them.
  fmpz_poly_t polynomial_;
  std::int32_t degree_ = 0;  // read only once degree_taken_
  bool degree_taken_ = false;
  bool built_ = false;  // polynomial_ holds the line's equation
  Verdict verdict_ = Verdict::kBlank;
  // Where the line's first number starts and its latest ends, set as the
  // numbers come and read only once one has.
  std::uint64_t first_column_ = 0;
  std::uint64_t end_column_ = 0;
  // The column of the line's first token that Trim leaves empty, 0 if none.
  std::uint64_t control_column_ = 0;
  // Set by Refuse, and read only while the line is refused.
  Refusal refusal_;
  // The text of a refusal that End makes, written before the refusal points
  // at it.
  std::string message_;
  // Of a line of degree 1: the tokens of its numbers longer than a word,
  // taken as they came, and where their digits stand in them; such a
  // number's coefficient is 0 until End needs its value.
  // Without default member initialisers, so that std::optional may make
  // one, value-initialised, inside this class's definition.
  struct LongNumber {
    std::string token;
    std::size_t at;
    std::size_t length;
    bool negative;
  };
  std::optional<LongNumber> long_numbers_[2];
  std::optional<std::string> linear_answer_;
};

}  // namespace quelbrin
