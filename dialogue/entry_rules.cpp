/*
 * Judges the text of one number of an equation against a set of limits. A degree must pass
 * StrToInt and lie in 1..max_degree. A coefficient is read as a 32-bit integer, or, for any-length
 * limits, as a sign and digits. The verdict keeps read and refusal apart, so a leading coefficient
 * of 0 is read yet refused.
 */
#include "dialogue/entry_rules.h"

#include <optional>

#include "dialogue/entry_dialogue.h"
#include "solver/equation.h"

namespace quelbrin {

constexpr EntryLimits kWindowLimits{kMaxDegree, false, kBadDegreeMessage, kBadCoefficientMessage};
constexpr EntryLimits kAnySizeLimits{kAnySizeMaxDegree, true, kAnySizeBadDegreeMessage,
                                     kNotAnIntegerMessage};

NumberVerdict JudgeNumber(std::string_view text, NumberAt at, const EntryLimits& limits) {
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
    // Leading zeros are stripped first so that "-000" counts as zero; the verdict's digits then
    // hold "" for it.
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
  // Only the leading coefficient may not be 0; read stays true either way.
  if (at == NumberAt::kLeadingCoefficient && zero) verdict.refusal = kZeroLeadingMessage;
  return verdict;
}

}  // namespace quelbrin
