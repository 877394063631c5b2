#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quelbrin {

struct PrimePower {
  std::uint64_t prime;
  int exponent;
};

// The prime factorisation of m >= 1, primes ascending; empty for 1.
std::vector<PrimePower> Factor(std::uint64_t m);
// The same into `factors`, whose storage is reused.
void Factor(std::uint64_t m, std::vector<PrimePower>& factors);

// A divisor with the set of marked primes that divide it: bit i of `marked`
// stands for the i-th marked prime. Two divisors whose sets are disjoint share
// no marked prime.
struct Divisor {
  std::uint64_t value;
  std::uint32_t marked;
};

// At most this many primes can be marked.
inline constexpr std::size_t kMaxMarkedPrimes = 32;

// All positive divisors of the number whose factorisation is `factors`,
// ascending, each with the primes of `marked_primes` that divide it.
std::vector<Divisor> Divisors(std::span<const PrimePower> factors,
                              std::span<const std::uint64_t> marked_primes = {});

// The working lists of the call below, kept by a caller that lists divisors
// again and again so that their storage is reused.
struct DivisorScratch {
  std::vector<Divisor> base, scaled, merged;
};

// The same list into `divisors`; nothing is allocated once the vectors have
// grown to the sizes needed.
void Divisors(std::span<const PrimePower> factors, std::span<const std::uint64_t> marked_primes,
              std::vector<Divisor>& divisors, DivisorScratch& scratch);

// All positive divisors of m >= 1, ascending.
std::vector<std::uint64_t> Divisors(std::uint64_t m);

}  // namespace quelbrin
