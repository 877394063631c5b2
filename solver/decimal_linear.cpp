#include "solver/decimal_linear.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

// The root of a x + b is -b / a, reduced by g = gcd(a, b). With one of them
// a word, g divides that word, b mod a (or a mod b) and the quotient by g
// come from the other's digits by schoolbook division by one word, 18
// digits at a time: time linear in the digits, and the quotient's digits are
// written as they come, so no binary form of the long number is ever made.

namespace quelbrin {

namespace {

using u128 = unsigned __int128;

std::string_view Significant(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// The value of at most kWordDigits digits.
std::uint64_t WordOf(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, kWordDigits + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

std::uint64_t PowerOfTen(std::size_t exponent) { return kPowersOfTen[exponent]; }

// The digits in pieces of kWordDigits from the top, the first piece shorter
// so that the others align; `piece` is called with each piece's value and
// length.
template <typename Piece>
void ForEachPiece(std::string_view digits, Piece&& piece) {
  std::size_t at = 0;
  std::size_t length = digits.size() % kWordDigits;
  if (length == 0) length = kWordDigits;
  while (at < digits.size()) {
    piece(WordOf(digits.substr(at, length)), length);
    at += length;
    length = kWordDigits;
  }
}

// The digits' value modulo d > 0.
std::uint64_t Remainder(std::string_view digits, std::uint64_t d) {
  std::uint64_t r = 0;
  ForEachPiece(digits, [&](std::uint64_t value, std::size_t length) {
    r = static_cast<std::uint64_t>((static_cast<u128>(r) * PowerOfTen(length) + value) % d);
  });
  return r;
}

// Appends to `out` the significant digits of the digits' value divided by
// d > 0, which divides it.
void AppendQuotient(std::string& out, std::string_view digits, std::uint64_t d) {
  if (d == 1) {
    out.append(digits);
    return;
  }
  const std::size_t start = out.size();
  std::uint64_t r = 0;
  ForEachPiece(digits, [&](std::uint64_t value, std::size_t length) {
    const u128 current = static_cast<u128>(r) * PowerOfTen(length) + value;
    // r < d, so the piece's quotient is below 10^length.
    std::uint64_t q = static_cast<std::uint64_t>(current / d);
    r = static_cast<std::uint64_t>(current % d);
    if (out.size() == start) {
      // The quotient's first digits, without leading zeros.
      if (q != 0) out += std::to_string(q);
      return;
    }
    const std::size_t end = out.size() + length;
    out.resize(end, '0');
    for (std::size_t i = end; q != 0; q /= 10) out[--i] = static_cast<char>('0' + q % 10);
  });
}

}  // namespace

std::optional<std::string> LinearRootText(const DecimalInteger& a, const DecimalInteger& b) {
  const std::string_view da = Significant(a.digits);
  const std::string_view db = Significant(b.digits);
  if (db.empty()) return "0";
  if (da.size() > kWordDigits && db.size() > kWordDigits) return std::nullopt;
  std::string text;
  // The sign, both numbers' digits, the slash and a line feed that a caller
  // may add.
  text.reserve(da.size() + db.size() + 3);
  // -b / a is negative when a and b have the same sign.
  if (a.negative == b.negative) text += '-';
  if (da.size() <= kWordDigits) {
    const std::uint64_t word = WordOf(da);
    const std::uint64_t g = std::gcd(word, Remainder(db, word));
    AppendQuotient(text, db, g);
    text += '/';
    text += std::to_string(word / g);
  } else {
    const std::uint64_t word = WordOf(db);
    const std::uint64_t g = std::gcd(word, Remainder(da, word));
    text += std::to_string(word / g);
    text += '/';
    AppendQuotient(text, da, g);
  }
  return text;
}

}  // namespace quelbrin
