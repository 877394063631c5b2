#include "dialogue/entry_dialogue.h"

#include <optional>
#include <string>

#include "dialogue/equation_text.h"
#include "dialogue/number_text.h"
#include "solver/root_search.h"

namespace quelbrin {

namespace {

std::string CoefficientPrompt(std::int32_t power) {
  return "Введите " + IntToStr(power) + " коэффициент уравнения:";
}

}  // namespace

void EntryDialogue::Submit() {
  // The field's text is read once; Trim returns a view into this copy.
  const std::string raw = window_.ReadInput();
  const std::string_view text = Trim(raw);
  if (text.empty()) return;
  if (entry_step_ == 0) {
    AcceptDegree(text);
  } else {
    AcceptCoefficient(text);
  }
}

void EntryDialogue::Paste(std::string_view text) {
  const std::optional<PastedNumbers> numbers = ReadPastedNumbers(text, entry_step_ == 0);
  if (!numbers) {
    Report(kNotAnEquationMessage);
    return;
  }
  for (const std::string& number : numbers->texts) {
    // Every accepted number moves the step on (0 to 1, k to k + 1, n + 1 to
    // 0 with n >= 1) and every refused one leaves it, so an unmoved step is
    // a refusal.
    const std::int32_t step = entry_step_;
    window_.SetInput(number);
    Submit();
    if (entry_step_ == step) return;
  }
}

void EntryDialogue::Report(std::string_view message) {
  window_.Beep();
  window_.ShowMessage(std::string(message));
  window_.SetInput("");
  window_.FocusInput();
}

void EntryDialogue::AcceptDegree(std::string_view text) {
  const auto degree = StrToInt(text);
  if (!degree || *degree < 1 || *degree > kMaxDegree) {
    Report(kBadDegreeMessage);
    return;
  }
  equation_.Degree = *degree;
  window_.SetPrompt(CoefficientPrompt(*degree));
  entry_step_ = 1;
  window_.AppendLine(" ");
  window_.AppendLine("Степень уравнения: " + IntToStr(*degree));
  window_.SetInput("");
  window_.FocusInput();
}

void EntryDialogue::AcceptCoefficient(std::string_view text) {
  const auto value = StrToInt(text);
  if (!value) {
    Report(kBadCoefficientMessage);
    return;
  }
  // The field shows the number as it will be echoed: "+007" becomes "7".
  const std::string value_text = IntToStr(*value);
  window_.SetInput(value_text);

  const std::int32_t n = equation_.Degree;
  const std::int32_t k = entry_step_;
  if (k < n + 1) {
    const std::int32_t power = n - k + 1;
    equation_.Coefficients[power] = *value;
    if (equation_.Coefficients[n] == 0) {
      Report(kZeroLeadingMessage);
      return;
    }
    window_.AppendLine(IntToStr(power) + " коэффициент уравнения равен: " + value_text);
    entry_step_ = k + 1;
    window_.SetPrompt(CoefficientPrompt(n - k));
    window_.SetInput("");
    window_.FocusInput();
    return;
  }

  equation_.Coefficients[0] = *value;
  window_.AppendLine("0 коэффициент уравнения равен: " + value_text);
  window_.AppendLine(" ");
  window_.SetTitle(std::string(kBusyTitle));
  RunSearch(equation_, search_fields_,
            [this](const std::string& line) { window_.AppendLine(line); });
  window_.SetTitle(std::string(kWindowTitle));
  window_.SetPrompt(std::string(kDegreePrompt));
  entry_step_ = 0;
  window_.SetInput("");
  window_.FocusInput();
}

}  // namespace quelbrin
