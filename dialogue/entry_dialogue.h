#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue/paste_reader.h"
#include "dialogue/texts.h"
#include "dialogue/window_operations.h"
#include "solver/equation.h"

namespace quelbrin {

// The state machine behind the OK button. It collects one equation a number
// at a time, first the degree and then the coefficients from the highest power
// down, echoes each accepted number into the transcript, runs the search after
// the constant term and starts over. It reaches its window only through
// WindowOperations.
class EntryDialogue {
 public:
  explicit EntryDialogue(WindowOperations& window) : window_(window) {}

  // One press of OK on the input field's text `raw`, untrimmed: acts on it.
  void Submit(std::string_view raw);

  // A whole pasted text (ReadPastedNumbers): each of its numbers is put into
  // the input field and submitted as by OK, from the current step on, until
  // one is refused; its report is the last thing the paste does. A text in
  // neither form is reported with kNotAnEquationMessage and submits nothing.
  void Paste(std::string_view text);

  // The same paste a step at a time, for a window that returns to its event
  // loop between steps. StartPaste keeps the text, moved in, and calls
  // nothing. While
  // pasting(), each PasteNext either reads on through at most about
  // kPasteReadBytes of the text, or submits the next number exactly as Paste
  // would; a text in neither form is reported as by Paste once it is read.
  // The paste ends after that report, the last number or the first refusal.
  // StopPaste drops what is not yet submitted and leaves everything else as
  // it is.
  void StartPaste(std::string text);
  void PasteNext();
  void StopPaste();
  bool pasting() const { return paste_.has_value(); }

  static constexpr std::size_t kPasteReadBytes = 1 << 16;

  // 0 while a degree is expected; k >= 1 while the coefficient of x^(n-k+1)
  // is expected, n + 1 meaning the constant term.
  std::int32_t EntryStep() const { return entry_step_; }
  const Equation& equation() const { return equation_; }

 private:
  void Report(std::string_view message);
  void AcceptDegree(std::string_view text);
  void AcceptCoefficient(std::string_view text);
  // The concatenation of `parts` in text_, for a call of the window, which
  // copies what it keeps: after the first lines nothing is allocated for a
  // text (IntToStr's numbers fit a string's own storage).
  const std::string& Text(std::initializer_list<std::string_view> parts);

  WindowOperations& window_;
  // The equation being entered. No equation reads another's numbers: each
  // accepted degree sets Degree, and the search runs only once every
  // coefficient from x^n down to x^0 has been written at its own step; the
  // entries above Degree keep what earlier equations left, unread.
  Equation equation_;
  // Back to 0 once the search has run (AcceptCoefficient).
  std::int32_t entry_step_ = 0;
  // The text being built by Text, cleared before each; nothing of one text
  // is read by the next.
  std::string text_;
  // The running paste, and the number it submits. StartPaste makes a reader
  // for its text alone, after stopping any paste before it; StopPaste drops
  // the reader and the number once the paste ends, and each Next overwrites
  // paste_text_ whole.
  std::optional<PastedNumberReader> paste_;
  std::string paste_text_;
};

}  // namespace quelbrin
