// Feeds arbitrary bytes to the console's token folding, in pieces of
// arbitrary sizes, and checks that what is kept of a token is decided exactly
// as the whole token is: blank or not after Trim, and the same StrToInt
// result. The kept text must also stay within kTokenKeep bytes. Any failed
// check traps, so libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/token_reader.h"
#include "dialogue/number_text.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the piece size, as the reader's blocks would cut a
  // token; the rest, without separators, is one token.
  const std::size_t piece = 1 + data[0] % 97;
  std::string token;
  for (std::size_t i = 1; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (!IsSeparator(c)) token.push_back(c);
  }

  std::string kept;
  for (std::size_t start = 0; start < token.size(); start += piece)
    quelbrin::AppendTokenBytes(kept, std::string_view(token).substr(start, piece));

  Require(kept.size() <= quelbrin::kTokenKeep);
  const std::string_view whole = quelbrin::Trim(token);
  const std::string_view folded = quelbrin::Trim(kept);
  Require(whole.empty() == folded.empty());
  Require(quelbrin::StrToInt(whole) == quelbrin::StrToInt(folded));
  return 0;
}
