/*
 * Factors a 64-bit integer with FLINT and lists its positive divisors in ascending order, each
 * tagged with a bitmask of the marked primes that divide it. Factor's prime powers feed Divisors,
 * which folds in one prime at a time by merging sorted runs. The overloads that take vectors
 * overwrite them and keep their storage for reuse.
 */
#include "solver/divisors.h"

#include <flint/flint.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cassert>
#include <iterator>

namespace quelbrin {

void Factor(std::uint64_t m, std::vector<PrimePower>& result) {
  assert(m >= 1);
  result.clear();
  if (m == 1) return;
  // n_factor spends its longest on primes, which need no factoring.
  if (n_is_prime(m)) {
    result.push_back({m, 1});
    return;
  }
  n_factor_t factors;
  n_factor_init(&factors);
  n_factor(&factors, m, 1);
  for (int i = 0; i < factors.num; ++i) result.push_back({factors.p[i], factors.exp[i]});
  std::sort(result.begin(), result.end(),
            [](const PrimePower& x, const PrimePower& y) { return x.prime < y.prime; });
}

std::vector<PrimePower> Factor(std::uint64_t m) {
  std::vector<PrimePower> result;
  Factor(m, result);
  return result;
}

void Divisors(std::span<const PrimePower> factors, std::span<const std::uint64_t> marked_primes,
              std::vector<Divisor>& divisors, DivisorScratch& scratch) {
  assert(marked_primes.size() <= kMaxMarkedPrimes);
  // Starts from the one divisor 1, with no marked prime, so an empty factorisation gives {1}.
  divisors.assign(1, {1, 0});
  auto& [base, scaled, merged] = scratch;
  const auto by_value = [](const Divisor& x, const Divisor& y) { return x.value < y.value; };
  for (const PrimePower& factor : factors) {
    const auto found = std::find(marked_primes.begin(), marked_primes.end(), factor.prime);
    const std::uint32_t bit =
        found == marked_primes.end() ? 0 : std::uint32_t{1} << (found - marked_primes.begin());
    // With D the divisors so far, D u pD u ... u p^k D is D merged with p
    // times the union up to p^(k-1) D: sorted runs merge into a sorted run.
    base.assign(divisors.begin(), divisors.end());
    // Example with p = 2, exponent 2 and D = {1, 3}: pass 0 merges {1, 3} with {2, 6} into {1, 2,
    // 3, 6}; pass 1 merges base {1, 3} with {2, 4, 6, 12} into {1, 2, 3, 4, 6, 12}.
    for (int e = 0; e < factor.exponent; ++e) {
      scaled.clear();
      for (const Divisor& d : divisors) scaled.push_back({d.value * factor.prime, d.marked | bit});
      merged.clear();
      std::merge(base.begin(), base.end(), scaled.begin(), scaled.end(), std::back_inserter(merged),
                 by_value);
      divisors.swap(merged);
    }
  }
}

std::vector<Divisor> Divisors(std::span<const PrimePower> factors,
                              std::span<const std::uint64_t> marked_primes) {
  std::vector<Divisor> divisors;
  DivisorScratch scratch;
  Divisors(factors, marked_primes, divisors, scratch);
  return divisors;
}

std::vector<std::uint64_t> Divisors(std::uint64_t m) {
  std::vector<std::uint64_t> values;
  for (const Divisor& d : Divisors(Factor(m))) values.push_back(d.value);
  return values;
}

}  // namespace quelbrin
