/*
 * Judges one line of the roots mode token by token, fills the equation's coefficients from the
 * highest power down, and builds the message for a line that ends short.
 */
#include "console/roots_line.h"

#include "dialogue/entry_rules.h"
#include "dialogue/number_text.h"
#include "dialogue/texts.h"

namespace quelbrin {

std::string MissingCoefficientsMessage(std::int32_t degree) {
  std::string text(kMissingCoefficientsStart);
  text += IntToStr(degree);
  text += kMissingCoefficientsMiddle;
  // Widened so that degree + 1 cannot overflow int32; degree 3 names 4 numbers.
  text += IntToStr(std::int64_t{degree} + 1);
  text += kMissingCoefficientsEnd;
  return text;
}

void RootsLine::Refuse(std::uint64_t column, std::string_view message) {
  verdict_ = Verdict::kRefused;
  refusal_.column = column;
  refusal_.message = message;
}

void RootsLine::Take(std::string_view token, std::uint64_t column, std::uint64_t end_column) {
  if (verdict_ == Verdict::kRefused) return;
  const std::string_view text = Trim(token);
  if (text.empty()) {
    // Only the first such column is kept, for End's refusal if nothing else comes.
    if (control_column_ == 0) control_column_ = column;
    return;
  }
  verdict_ = Verdict::kEquation;
  end_column_ = end_column;
  if (step_ == 0) {
    const NumberVerdict degree = JudgeNumber(text, NumberAt::kDegree, kWindowLimits);
    if (!degree.accepted()) return Refuse(column, degree.refusal);
    equation_.Degree = degree.value;
    step_ = 1;
    return;
  }
  const std::int32_t n = equation_.Degree;
  // Step n + 2 means the constant term is in, so any further number is extra; for n = 2, a fourth
  // coefficient is refused here.
  if (step_ > n + 1) return Refuse(column, kExtraNumberMessage);
  const NumberVerdict value =
      JudgeNumber(text, step_ == 1 ? NumberAt::kLeadingCoefficient : NumberAt::kLaterCoefficient,
                  kWindowLimits);
  if (!value.accepted()) return Refuse(column, value.refusal);
  // Step k writes the coefficient of x^(n-k+1): for n = 2, steps 1, 2 and 3 fill indices 2, 1 and
  // 0.
  equation_.Coefficients[n - step_ + 1] = value.value;
  ++step_;
}

RootsLine::Verdict RootsLine::End() {
  // Where a degree is expected, Trim's empty text is not one.
  if (verdict_ == Verdict::kBlank && control_column_ != 0)
    Refuse(control_column_, kWindowLimits.bad_degree);
  if (verdict_ == Verdict::kEquation && step_ != equation_.Degree + 2) {
    // The degree was accepted, so step_ >= 1 and the equation lacks numbers.
    message_ = MissingCoefficientsMessage(equation_.Degree);
    Refuse(end_column_, message_);
  }
  return verdict_;
}

}  // namespace quelbrin
