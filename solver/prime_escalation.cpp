/*
 * Builds at compile time the table of primes in [256, 1024). PrimeDraw draws from it without
 * replacement and skips primes dividing the leading coefficient. For each other prime it returns
 * the sieve of the equation's roots modulo it.
 */
#include "solver/prime_escalation.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <random>
#include <utility>

#include "solver/residue_roots.h"
#include "solver/search_random.h"

namespace quelbrin {

namespace {

constexpr std::uint32_t kLowest = 256, kHighest = 1024;

constexpr bool IsPrime(std::uint32_t m) {
  for (std::uint32_t d = 2; d * d <= m; ++d)
    if (m % d == 0) return false;
  return m >= 2;
}

constexpr std::size_t CountPrimes() {
  std::size_t count = 0;
  for (std::uint32_t m = kLowest; m < kHighest; ++m) count += IsPrime(m);
  return count;
}

using PrimeList = std::array<std::uint16_t, CountPrimes()>;

constexpr PrimeList ListPrimes() {
  PrimeList primes{};
  std::size_t count = 0;
  for (std::uint32_t m = kLowest; m < kHighest; ++m)
    if (IsPrime(m)) primes[count++] = static_cast<std::uint16_t>(m);
  return primes;
}

constexpr PrimeList kPrimes = ListPrimes();
// The largest candidate, 1023, must lie within what a ResidueSieve accepts.
static_assert(kHighest - 1 <= kMaxSievePrime);

}  // namespace

// Keeps the header's hand-written count equal to the computed table.
static_assert(kPrimes.size() == kDrawablePrimes);

PrimeDraw::PrimeDraw(std::span<const std::int32_t> a, std::uint64_t lead, std::uint64_t seed)
    : coefficients_(a), lead_(lead), seed_(seed), remaining_(kPrimes.size()), left_(kPrimes) {}

ResidueSieve PrimeDraw::Draw() {
  assert(CanDraw() && lead_ < (std::uint64_t{1} << 32));
  if (!random_) random_.emplace(SearchRandom(seed_, 0));
  for (;;) {
    // Draw without replacement: move the chosen prime out of the live range.
    std::uniform_int_distribution<std::size_t> pick(0, remaining_ - 1);
    // The chosen prime is swapped into the last live slot, and the live range shrinks by one.
    std::swap(left_[pick(*random_)], left_[--remaining_]);
    const std::uint32_t prime = left_[remaining_];
    // A prime that divides `lead` is used up without counting against the draw limit.
    if (lead_ % prime == 0) continue;
    ++drawn_;
    return ResidueSieve(prime, RootsModulo(coefficients_, prime));
  }
}

}  // namespace quelbrin
