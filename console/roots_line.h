#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/equation.h"

namespace quelbrin {

// The refusal of a line that ends before its constant term (the texts of
// dialogue/texts.h with the counts of `degree`).
std::string MissingCoefficientsMessage(std::int32_t degree);

// One equation written on one line, as the `--roots` mode reads it: the
// degree, then its n + 1 coefficients from the highest power down to the
// constant term. Each number is Trim-med and judged as the entry dialogue
// judges a submission at the same step (JudgeNumber with kWindowLimits), and a
// line is refused at its first fault, with the dialogue's message for that
// step. A line that ends early or goes on after the constant term is refused
// as well, with one of the messages above; unlike the dialogue, nothing
// carries over from one line to the next. A line is blank only when it holds
// no token at all: one whose tokens Trim all leaves empty (control bytes
// alone, such as ESC or NUL) is not an equation, and is refused where its
// degree should stand, so that every line that a script counts as holding
// something gets its output line.
//
// The line is given a token at a time, so that a line of any length needs no
// more memory than its equation.
class RootsLine {
 public:
  enum class Verdict { kBlank, kEquation, kRefused };
  struct Refusal {
    std::uint64_t column = 0;
    std::string_view message;
  };

  // Starts a new line.
  void Begin() {
    step_ = 0;
    verdict_ = Verdict::kBlank;
    control_column_ = 0;
  }

  // The next token of the line, as the console keeps it (AppendTokenBytes),
  // its first byte at `column` and its end just before `end_column`. A token
  // that Trim leaves empty is ignored, as the dialogue ignores an empty field,
  // unless the line holds nothing else; after a fault the rest of the line is
  // ignored.
  void Take(std::string_view token, std::uint64_t column, std::uint64_t end_column);

  // After the last token of the line: kBlank when it held no token,
  // kEquation when it holds one whole equation (equation()), kRefused
  // otherwise (refusal()).
  Verdict End();

  // The equation of a line judged kEquation.
  const Equation& equation() const { return equation_; }
  // Valid until the next Begin.
  const Refusal& refusal() const { return refusal_; }

 private:
  void Refuse(std::uint64_t column, std::string_view message);

  // Begin resets step_, verdict_ and control_column_; the other members are
  // written for each line before they are read. A line is kEquation only
  // once step_ has reached n + 2, its degree n having set Degree and each of
  // its coefficients from x^n down to x^0 having been written; the entries
  // above Degree keep what longer lines left, unread.
  Equation equation_;
  // As the dialogue's EntryStep: 0 while the degree is expected, k while the
  // coefficient of x^(n-k+1) is, n + 2 once the constant term has come.
  std::int32_t step_ = 0;
  Verdict verdict_ = Verdict::kBlank;
  // Set by each number of the line; read by End only for a kEquation line,
  // which a number of its own made one.
  std::uint64_t end_column_ = 0;
  // The column of the line's first token that Trim leaves empty, 0 if none.
  std::uint64_t control_column_ = 0;
  // Set by Refuse, and read only while the line is kRefused.
  Refusal refusal_;
  // The text of a refusal that End makes, written before the refusal points
  // at it.
  std::string message_;
};

}  // namespace quelbrin
