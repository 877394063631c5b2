#include "solver/prime_escalation.h"

#include <array>
#include <cstddef>
#include <random>
#include <utility>

#include "solver/residue_roots.h"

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
static_assert(kHighest - 1 <= kMaxSievePrime);

// Seeds from the system's entropy once per thread, then from its own stream.
std::uint64_t EntropySeed() {
  thread_local std::mt19937_64 source{std::random_device{}()};
  return source();
}

}  // namespace

bool Escalate(std::span<const std::int32_t> a, std::uint64_t lead, double target,
              std::uint64_t seed, double& expected, std::vector<ResidueSieve>& sieves) {
  if (expected <= target) return true;  // before seeding a generator for nothing
  std::mt19937_64 random(seed != 0 ? seed : EntropySeed());
  PrimeList left = kPrimes;
  std::size_t remaining = left.size();
  for (int drawn = 0; drawn < kMaxEscalationPrimes && expected > target && remaining > 0;) {
    // Draw without replacement: move the chosen prime out of the live range.
    std::uniform_int_distribution<std::size_t> pick(0, remaining - 1);
    std::swap(left[pick(random)], left[--remaining]);
    const std::uint32_t prime = left[remaining];
    if (lead % prime == 0) continue;
    ++drawn;
    sieves.emplace_back(prime, RootsModulo(a, prime));
    if (sieves.back().RootCount() == 0) return false;
    expected *= sieves.back().PassRate();
  }
  return true;
}

}  // namespace quelbrin
