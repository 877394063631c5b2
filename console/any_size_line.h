#pragma once

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstdint>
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
  // The equation of a line judged kEquation, valid until the next Begin.
  const fmpz_poly_struct* polynomial() const { return polynomial_; }
  // Valid until the next Begin.
  const Refusal& refusal() const { return refusal_; }

 private:
  void ClearCoefficients();

  // The coefficients that have come, highest power first.
  std::vector<fmpz> coefficients_;
  fmpz_poly_t polynomial_;
  std::int32_t degree_ = 0;
  bool degree_taken_ = false;
  bool built_ = false;  // polynomial_ holds the line's equation
  Verdict verdict_ = Verdict::kBlank;
  std::uint64_t first_column_ = 0;
  std::uint64_t end_column_ = 0;
  // The column of the line's first token that Trim leaves empty, 0 if none.
  std::uint64_t control_column_ = 0;
  Refusal refusal_;
  std::string message_;
};

}  // namespace quelbrin
