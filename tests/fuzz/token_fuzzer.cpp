// Feeds arbitrary bytes to the console's token folding, in pieces of
// arbitrary sizes, and checks that what is kept of a token is decided exactly
// as the whole token is: blank or not after Trim, and the same StrToInt
// result. The kept text must also stay within kTokenKeep bytes.
//
// The same bytes, separators and all, then go through the line mode of a
// whole console session, which must write exactly one output line per input
// line that holds a byte other than a separator, in order (a line of control
// bytes alone is refused); the line is "error" exactly
// when a naive model of the rule refuses it, and each refusal's message names
// that line. Any failed check traps, so libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_session.h"
#include "console/token_reader.h"
#include "dialogue/number_text.h"
#include "tests/fuzz/console_fuzz.h"
#include "tests/fuzz/reference_number.h"
#include "tests/support/console_run.h"

namespace {

using quelbrin::fuzz::CanonicalValue;
using quelbrin::fuzz::IsBlank;
using quelbrin::fuzz::IsSeparator;
using quelbrin::fuzz::Numbers;
using quelbrin::fuzz::ReferenceCanonical;
using quelbrin::fuzz::Require;

void CheckFolding(std::string_view bytes, std::size_t piece) {
  std::string token;
  for (char c : bytes) {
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
}

// What the model makes of one input line.
enum class Verdict { kBlank, kEquation, kRefused };

Verdict ModelLine(std::string_view line) {
  const std::vector<std::string_view> numbers = Numbers(line);
  if (numbers.empty()) return IsBlank(line) ? Verdict::kBlank : Verdict::kRefused;
  const auto degree = ReferenceCanonical(numbers[0]);
  if (!degree) return Verdict::kRefused;
  const std::int32_t n = CanonicalValue(*degree);
  if (n < 1 || n > 1000 || numbers.size() != static_cast<std::size_t>(n) + 2)
    return Verdict::kRefused;
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    const auto value = ReferenceCanonical(numbers[i]);
    if (!value || (i == 1 && *value == "0")) return Verdict::kRefused;
  }
  return Verdict::kEquation;
}

void CheckLineMode(std::string_view bytes) {
  const auto [answers, messages, status] =
      quelbrin::fuzz::RunInMemory(bytes, quelbrin::RootsMode());
  const std::string_view input = quelbrin::fuzz::WithoutByteOrderMark(bytes);

  std::size_t answer = 0;
  std::size_t message = 0;
  std::uint64_t number = 1;
  for (std::size_t start = 0; start <= input.size(); ++number) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const Verdict verdict = ModelLine(input.substr(start, end - start));
    start = end + 1;
    if (verdict == Verdict::kBlank) continue;
    Require(answer < answers.size());
    const bool refused = answers[answer++] == quelbrin::kRefusedLine;
    Require(refused == (verdict == Verdict::kRefused));
    if (refused) {
      Require(message < messages.size());
      Require(messages[message++].starts_with("quelbrin-cli: -:" + std::to_string(number) + ":"));
    }
  }
  Require(answer == answers.size());
  // Past the refusals, only the count of refused lines.
  Require(messages.size() == message + (message > 0 ? 1 : 0));
  Require(status == (message > 0 ? 1 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the piece size, as the reader's blocks would cut a
  // token; the rest, without separators, is one token.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckFolding(bytes, 1 + data[0] % 97);
  CheckLineMode(bytes);
  return 0;
}
