#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quelbrin {

// The primes up to 61: each one's root set fits in one 64-bit word.
inline constexpr std::array<std::uint32_t, 18> kSmallPrimes = {2,  3,  5,  7,  11, 13, 17, 19, 23,
                                                               29, 31, 37, 41, 43, 47, 53, 59, 61};

// The roots modulo kSmallPrimes[index] of the polynomial with coefficients[i]
// of x^i (at least one), as a bit mask: bit r set when r is a root. A call
// costs n additions and at most 61^2 multiply-adds.
std::uint64_t SmallPrimeRootMask(std::span<const std::int32_t> coefficients, std::size_t index);

}  // namespace quelbrin
