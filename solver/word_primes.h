#pragma once

#include <array>
#include <cstdint>

namespace quelbrin {

// The 256 largest primes below 2^62, descending. The root tester draws one of
// them for each search, so that no equation can be built in advance to pass
// its word-size test with a non-root: that would take a congruence modulo
// every one of them, about 256 * 62 bits of coefficients per false root.
extern const std::array<std::uint64_t, 256> kWordPrimes;

}  // namespace quelbrin
