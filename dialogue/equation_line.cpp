/*
 * Reads one line of an equation, with Take called for each token and then End called once. The
 * first nonblank token is the degree, and the following ones fill the coefficients from the
 * highest power down. The first refusal sticks, and later tokens are ignored. End turns a short
 * equation into a refusal at the last token's end column.
 */
#include "dialogue/equation_line.h"

#include "dialogue/entry_dialogue.h"
#include "dialogue/number_text.h"

namespace quelbrin {

std::string MissingCoefficientsMessage(std::int32_t degree) {
  return "Не хватает коэффициентов уравнения: для степени " + IntToStr(degree) + " их нужно " +
         IntToStr(std::int64_t{degree} + 1) + ".";
}

void EquationLine::Refuse(std::uint64_t column, std::string_view message) {
  verdict_ = Verdict::kRefused;
  refusal_.column = column;
  refusal_.message = message;
}

void EquationLine::Take(std::string_view token, std::uint64_t column, std::uint64_t end_column) {
  if (verdict_ == Verdict::kRefused) return;
  const std::string_view text = Trim(token);
  if (text.empty()) return;
  verdict_ = Verdict::kEquation;
  end_column_ = end_column;
  const std::optional<std::int32_t> value = StrToInt(text);
  if (step_ == 0) {
    if (!value || *value < 1 || *value > kMaxDegree) return Refuse(column, kBadDegreeMessage);
    equation_.Degree = *value;
    step_ = 1;
    return;
  }
  const std::int32_t n = equation_.Degree;
  // Checked before parsing, so a surplus token is refused as extra whatever its text.
  if (step_ > n + 1) return Refuse(column, kExtraNumberMessage);
  if (!value) return Refuse(column, kBadCoefficientMessage);
  if (step_ == 1 && *value == 0) return Refuse(column, kZeroLeadingMessage);
  // Step 1 stores the x^n coefficient at index n; for degree 2, steps 1, 2, 3 fill indices 2, 1,
  // 0.
  equation_.Coefficients[n - step_ + 1] = *value;
  ++step_;
}

EquationLine::Verdict EquationLine::End() {
  if (verdict_ == Verdict::kEquation && step_ != equation_.Degree + 2) {
    // The degree was accepted, so step_ >= 1 and the equation lacks numbers.
    message_ = MissingCoefficientsMessage(equation_.Degree);
    Refuse(end_column_, message_);
  }
  return verdict_;
}

}  // namespace quelbrin
