#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dialogue/number_text.h"
#include "dialogue/texts.h"
#include "solver/equation.h"

namespace quelbrin {

// The highest degree of an equation of any size. It bounds what one line may
// ask of the lifted search, at the largest degree whose time and memory are
// measured (bench/cli_bench.cpp).
inline constexpr std::int32_t kAnySizeMaxDegree = 1000000;

// What an equation's numbers may be, and the messages that refuse the others.
struct EntryLimits {
  // The degree is in 1..max_degree, read by StrToInt.
  std::int32_t max_degree;
  // A coefficient is any text that ReadSignedDigits takes, of any length;
  // otherwise it is one that StrToInt takes.
  bool any_length;
  std::string_view bad_degree;       // refuses a degree
  std::string_view bad_coefficient;  // refuses a coefficient
  std::string_view zero_leading;     // refuses a leading coefficient of 0
};

// The window's: degree 1..kMaxDegree, coefficients in -2147483647..2147483647,
// with the dialogue's messages. Constants here, so that a reader that judges
// by one of them has its checks folded in.
inline constexpr EntryLimits kWindowLimits{kMaxDegree, false, kBadDegreeMessage,
                                           kBadCoefficientMessage, kZeroLeadingMessage};
// Degree 1..kAnySizeMaxDegree, coefficients of any length.
inline constexpr EntryLimits kAnySizeLimits{kAnySizeMaxDegree, true, kAnySizeBadDegreeMessage,
                                            kNotAnIntegerMessage, kZeroLeadingMessage};

// Where a number stands in its equation.
enum class NumberAt { kDegree, kLeadingCoefficient, kLaterCoefficient };

// What JudgeNumber makes of one number.
struct NumberVerdict {
  // The message that refuses the number, one of the limits'; empty when the
  // number is accepted.
  std::string_view refusal;
  // Whether the text is a number that the limits allow, whatever its place:
  // true for an accepted number and for a leading coefficient refused as 0.
  bool read = false;
  // When read: the degree, or a coefficient within StrToInt's range.
  std::int32_t value = 0;
  // When read, for a coefficient of any length: its sign and its digits
  // without their leading zeros ("" for zero), within the judged text.
  SignedDigits digits;

  bool accepted() const { return refusal.empty(); }
};

// Judges the text of one number, as Trim leaves it, standing `at` its place
// in an equation under `limits`: a degree must be in range, a coefficient a
// number of the limits' kind, and the leading coefficient not 0. Inline, as
// the limits are: the line modes judge every number of their input.
inline NumberVerdict JudgeNumber(std::string_view text, NumberAt at, const EntryLimits& limits) {
  NumberVerdict verdict;
  if (at == NumberAt::kDegree) {
    const std::optional<std::int32_t> degree = StrToInt(text);
    if (!degree || *degree < 1 || *degree > limits.max_degree) {
      verdict.refusal = limits.bad_degree;
      return verdict;
    }
    verdict.read = true;
    verdict.value = *degree;
    return verdict;
  }
  bool zero = false;
  if (limits.any_length) {
    const std::optional<SignedDigits> number = ReadSignedDigits(text);
    if (!number) {
      verdict.refusal = limits.bad_coefficient;
      return verdict;
    }
    verdict.digits = *number;
    std::string_view& digits = verdict.digits.digits;
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    zero = digits.empty();
  } else {
    const std::optional<std::int32_t> value = StrToInt(text);
    if (!value) {
      verdict.refusal = limits.bad_coefficient;
      return verdict;
    }
    verdict.value = *value;
    zero = *value == 0;
  }
  verdict.read = true;
  if (at == NumberAt::kLeadingCoefficient && zero) verdict.refusal = limits.zero_leading;
  return verdict;
}

}  // namespace quelbrin
