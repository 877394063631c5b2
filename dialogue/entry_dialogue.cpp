#include "dialogue/entry_dialogue.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "dialogue/entry_rules.h"
#include "dialogue/number_text.h"
#include "dialogue/paste_reader.h"
#include "dialogue/root_lines.h"
#include "dialogue/texts.h"

namespace quelbrin {

namespace {

const std::string kEmpty;
// The longest text the dialogue accepts, -2147483647, as many characters as
// the input field has cells.
constexpr std::size_t kLongestNumber = 11;

}  // namespace

const std::string& EntryDialogue::Text(std::initializer_list<std::string_view> parts) {
  text_.clear();
  for (const std::string_view part : parts) text_ += part;
  return text_;
}

void EntryDialogue::Submit(std::string_view raw) {
  const std::string_view text = Trim(raw);
  if (text.empty()) return;
  if (entry_step_ == 0) {
    AcceptDegree(text);
  } else {
    AcceptCoefficient(text);
  }
}

void EntryDialogue::Paste(std::string_view text) {
  StartPaste(std::string(text));
  while (pasting()) PasteNext();
}

void EntryDialogue::StartPaste(std::string text) {
  StopPaste();
  paste_.emplace(std::move(text), entry_step_ == 0);
}

void EntryDialogue::PasteNext() {
  if (!pasting()) return;
  if (paste_->progress() == PastedNumberReader::Progress::kReading) {
    if (paste_->Read(kPasteReadBytes) == PastedNumberReader::Progress::kNeitherForm) {
      StopPaste();
      Report(kNotAnEquationMessage);
    }
    return;
  }
  if (!paste_->HasNext()) {
    StopPaste();
    return;
  }
  paste_->Next(paste_text_);
  // Every accepted number moves the step on (0 to 1, k to k + 1, n + 1 to
  // 0 with n >= 1) and every refused one leaves it, so an unmoved step is
  // a refusal.
  const std::int32_t step = entry_step_;
  // The field shows as much of the number as its cells hold. A number
  // longer than that has eleven digits or more and is out of range, so the
  // whole of it is submitted: its first eleven characters alone could be a
  // number in range, "-1000000000" of "-10000000000".
  window_.SetInput(paste_text_.substr(0, kLongestNumber));
  Submit(paste_text_);
  if (entry_step_ == step || !pasting() || !paste_->HasNext()) StopPaste();
}

void EntryDialogue::StopPaste() {
  // A megabyte's text does not keep its memory until the next paste.
  paste_.reset();
  std::string().swap(paste_text_);
}

void EntryDialogue::Report(std::string_view message) {
  window_.Beep();
  window_.ShowMessage(Text({message}));
  window_.SetInput(kEmpty);
  window_.FocusInput();
}

void EntryDialogue::AcceptDegree(std::string_view text) {
  const NumberVerdict degree = JudgeNumber(text, NumberAt::kDegree, kWindowLimits);
  if (!degree.accepted()) {
    Report(degree.refusal);
    return;
  }
  equation_.Degree = degree.value;
  window_.SetPrompt(Text({kCoefficientPromptStart, IntToStr(degree.value), kCoefficientPromptEnd}));
  entry_step_ = 1;
  window_.AppendLine(" ");
  window_.AppendLine(Text({kDegreeEcho, IntToStr(degree.value)}));
  window_.SetInput(kEmpty);
  window_.FocusInput();
}

void EntryDialogue::AcceptCoefficient(std::string_view text) {
  const std::int32_t n = equation_.Degree;
  const std::int32_t k = entry_step_;
  const NumberVerdict value = JudgeNumber(
      text, k == 1 ? NumberAt::kLeadingCoefficient : NumberAt::kLaterCoefficient, kWindowLimits);
  if (!value.read) {
    Report(value.refusal);
    return;
  }
  // The field shows the number as it will be echoed, "+007" as "7", also
  // while a zero leading coefficient is refused.
  const std::string value_text = IntToStr(value.value);
  window_.SetInput(value_text);

  if (k < n + 1) {
    const std::int32_t power = n - k + 1;
    equation_.Coefficients[power] = value.value;
    if (!value.accepted()) {
      Report(value.refusal);
      return;
    }
    window_.AppendLine(Text({IntToStr(power), kCoefficientEcho, value_text}));
    entry_step_ = k + 1;
    window_.SetPrompt(Text({kCoefficientPromptStart, IntToStr(n - k), kCoefficientPromptEnd}));
    window_.SetInput(kEmpty);
    window_.FocusInput();
    return;
  }

  equation_.Coefficients[0] = value.value;
  window_.AppendLine(Text({"0", kCoefficientEcho, value_text}));
  window_.AppendLine(" ");
  window_.SetTitle(Text({kBusyTitle}));
  AppendRootLines(equation_, window_);
  window_.SetTitle(Text({kWindowTitle}));
  window_.SetPrompt(Text({kDegreePrompt}));
  entry_step_ = 0;
  window_.SetInput(kEmpty);
  window_.FocusInput();
}

}  // namespace quelbrin
