#pragma once

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/equation_line.h"

namespace quelbrin {

// The highest degree of an equation of any size. It bounds what one line may
// ask of the lifted search, at the largest degree whose time and memory are
// measured (bench/cli_bench.cpp).
inline constexpr std::int32_t kAnySizeMaxDegree = 1000000;

// The messages of a line of any size where the window's range messages do not
// apply, in the style of the dialogue's own.
inline constexpr std::string_view kAnySizeBadDegreeMessage =
    "Степень уравнения должна быть в пределе 1...1000000.";
inline constexpr std::string_view kNotAnIntegerMessage =
    "Коэффициенты уравнения должны быть целыми числами.";
// For a line whose numbers or search need more memory than there is.
inline constexpr std::string_view kOutOfMemoryMessage = "Для этого уравнения не хватает памяти.";

// One equation of any size written on one line, as EquationLine reads one
// within the window's limits: the degree (1..kAnySizeMaxDegree), then its
// n + 1 coefficients from the highest power down to the constant term. Each
// number is Trim-med and must then be one optional sign ('+' or '-') and one
// or more ASCII digits, of any length; leading zeros and a signed zero are
// allowed, as StrToInt allows them. A line is refused at its first fault,
// with kAnySizeBadDegreeMessage, kNotAnIntegerMessage, kZeroLeadingMessage,
// kExtraNumberMessage or MissingCoefficientsMessage; the counts are checked in
// the same order as EquationLine checks them, so a line within the window's
// limits is refused exactly where EquationLine refuses it.
//
// Memory grows with the coefficients that have come, never with the degree a
// line claims: "4000000000 1" and "1000000 1" hold one coefficient each.
// The coefficients are kept in a std::vector, so that running out of memory
// for them throws std::bad_alloc (a FLINT or GMP allocation that fails ends
// the process instead, as those libraries do); after such a throw the line
// stays consistent and the caller may Refuse it.
class BigEquationLine {
 public:
  using Verdict = EquationLine::Verdict;
  using Refusal = EquationLine::Refusal;

  BigEquationLine();
  ~BigEquationLine();
  BigEquationLine(const BigEquationLine&) = delete;
  BigEquationLine& operator=(const BigEquationLine&) = delete;

  // Starts a new line.
  void Begin();

  // The next token of the line, every byte of it, its first byte at `column`
  // and its end just before `end_column`. A token that Trim leaves empty is
  // ignored; after a fault the rest of the line is ignored. The bytes of
  // `token` may be changed.
  void Take(std::string& token, std::uint64_t column, std::uint64_t end_column);

  // Refuses the line at `column` for a reason of the caller's, unless it is
  // refused already; `message` must outlive the refusal.
  void Refuse(std::uint64_t column, std::string_view message);

  // After the last token of the line, and again at will: kBlank when it held no number,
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
  Refusal refusal_;
  std::string message_;
};

}  // namespace quelbrin
