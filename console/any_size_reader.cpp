#include "console/any_size_reader.h"

#include <new>
#include <string>
#include <vector>

#include "dialogue/texts.h"
#include "solver/lifted_roots.h"

namespace quelbrin {

namespace {

// The roots of `polynomial` separated by single blanks, and the line feed.
std::string Answer(const fmpz_poly_struct* polynomial) {
  std::string answer;
  const std::vector<BigFraction> roots = FindRationalRootsLifted(polynomial);
  for (const BigFraction& root : roots) {
    if (!answer.empty()) answer += ' ';
    answer += RootText(root);
  }
  answer += '\n';
  return answer;
}

}  // namespace

template <typename Step>
bool AnySizeReader::WithinMemory(const std::uint64_t& column, Step&& step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    line_.Refuse(column, kOutOfMemoryMessage);
    return false;
  }
}

void AnySizeReader::BeginSource(std::string_view name, bool typed) {
  LineModeReader::BeginSource(name, typed);
  line_.Begin();
}

TokenReader::Item AnySizeReader::Next(TokenReader& tokens, Token& token) {
  // One huge number does not hold its memory for the rest of the input.
  if (line_ended_ && token.text.capacity() > kTokenKeep * 1024) std::string().swap(token.text);
  line_ended_ = false;
  TokenReader::Item item = TokenReader::Item::kEnd;
  // The rest of a refused line is ignored, so its tokens need not be kept
  // whole. A token that could not be kept whole refuses its line (Next set
  // its place), and the rest of it comes as a token of its own.
  while (!WithinMemory(token.column, [&] { item = tokens.Next(token, !line_.refused()); })) {
    // Only a token kept whole grows without bound.
    std::string().swap(token.text);
  }
  return item;
}

void AnySizeReader::Take(Token& token) {
  // Whatever it was, the number is not the one typed, and no number stands
  // for it in a line of any size.
  if (token.cut) line_.Refuse(token.column, CutLineMessage());
  WithinMemory(token.column, [&] { line_.Take(token.text, token.column, token.end_column); });
}

void AnySizeReader::EndLine(std::uint64_t line) {
  WriteAnswer(line);
  line_.Begin();
  line_ended_ = true;
}

void AnySizeReader::WriteAnswer(std::uint64_t line) {
  if (line_.End() == AnySizeLine::Verdict::kBlank) return;
  if (!line_.refused()) {
    // The answer is written only once it is whole, so that a search that
    // runs out of memory leaves no part of a line behind.
    std::string answer;
    WithinMemory(line_.first_column(), [&] {
      if (std::string* linear = line_.linear_answer())
        answer.swap(*linear);
      else
        answer = Answer(line_.polynomial());
    });
    if (!line_.refused()) out_.Write(answer);
  }
  if (line_.refused()) WriteRefusedLine(line, line_.refusal());
  LineWritten();
}

}  // namespace quelbrin
