#pragma once

// The fuzz input read as numbers, for the harnesses that build their
// equations from recipes rather than read them as text.

#include <flint/fmpz.h>

#include <cstdint>
#include <string_view>

namespace quelbrin::fuzz {

// Reads bytes from the front of the fuzz input; zeros once it is used up.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t Next() {
    if (bytes_.empty()) return 0;
    const std::uint8_t b = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }
  bool empty() const { return bytes_.empty(); }
  // A signed integer of 1 to 16 bytes, its length from the first byte.
  void Integer(fmpz_t value) {
    const int length = 1 + Next() % 16;
    fmpz_zero(value);
    for (int i = 0; i < length; ++i) {
      fmpz_mul_2exp(value, value, 8);
      fmpz_add_ui(value, value, Next());
    }
    if (Next() % 2 == 1) fmpz_neg(value, value);
  }
  // Four bytes, the most significant first, as a two's complement integer.
  std::int32_t Word() {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = word << 8 | Next();
    return static_cast<std::int32_t>(word);
  }

 private:
  std::string_view bytes_;
};

}  // namespace quelbrin::fuzz
