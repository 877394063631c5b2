// Compares Trim, StrToInt and IntToStr with the naive models on arbitrary
// bytes. Any disagreement traps, so libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dialogue/number_text.h"
#include "tests/fuzz/reference_number.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckConversion(std::string_view text) {
  const auto value = quelbrin::StrToInt(text);
  const auto canonical = quelbrin::fuzz::ReferenceCanonical(text);
  Require(value.has_value() == canonical.has_value());
  if (!value) return;
  Require(quelbrin::IntToStr(*value) == *canonical);
  // The canonical text reads back as the same value.
  Require(quelbrin::StrToInt(*canonical) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string_view trimmed = quelbrin::Trim(text);
  const std::string_view expected = quelbrin::fuzz::ReferenceTrim(text);
  // Trim returns a view into its argument, at the same place as the model.
  Require(trimmed.data() == expected.data() || (trimmed.empty() && expected.empty()));
  Require(trimmed == expected);

  CheckConversion(text);
  CheckConversion(trimmed);

  // IntToStr takes any int64, not only what StrToInt returns.
  if (size >= sizeof(std::int64_t)) {
    std::int64_t value;
    std::memcpy(&value, data, sizeof value);
    Require(quelbrin::IntToStr(value) == quelbrin::fuzz::ReferenceDecimal(value));
  }
  return 0;
}
