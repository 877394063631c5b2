#include "solver/divisors.h"

#include <flint/flint.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cassert>
#include <iterator>

namespace quelbrin {

std::vector<PrimePower> Factor(std::uint64_t m) {
  assert(m >= 1);
  if (m == 1) return {};
  // n_factor spends its longest on primes, which need no factoring.
  if (n_is_prime(m)) return {{m, 1}};
  n_factor_t factors;
  n_factor_init(&factors);
  n_factor(&factors, m, 1);
  std::vector<PrimePower> result;
  for (int i = 0; i < factors.num; ++i) result.push_back({factors.p[i], factors.exp[i]});
  std::sort(result.begin(), result.end(),
            [](const PrimePower& x, const PrimePower& y) { return x.prime < y.prime; });
  return result;
}

std::vector<Divisor> Divisors(std::span<const PrimePower> factors,
                              std::span<const std::uint64_t> marked_primes) {
  assert(marked_primes.size() <= kMaxMarkedPrimes);
  std::vector<Divisor> divisors{{1, 0}};
  std::vector<Divisor> scaled, merged;
  const auto by_value = [](const Divisor& x, const Divisor& y) { return x.value < y.value; };
  for (const PrimePower& factor : factors) {
    const auto found = std::find(marked_primes.begin(), marked_primes.end(), factor.prime);
    const std::uint32_t bit =
        found == marked_primes.end() ? 0 : std::uint32_t{1} << (found - marked_primes.begin());
    // With D the divisors so far, D u pD u ... u p^k D is D merged with p
    // times the union up to p^(k-1) D: sorted runs merge into a sorted run.
    const std::vector<Divisor> base = divisors;
    for (int e = 0; e < factor.exponent; ++e) {
      scaled.clear();
      for (const Divisor& d : divisors) scaled.push_back({d.value * factor.prime, d.marked | bit});
      merged.clear();
      std::merge(base.begin(), base.end(), scaled.begin(), scaled.end(), std::back_inserter(merged),
                 by_value);
      divisors.swap(merged);
    }
  }
  return divisors;
}

std::vector<std::uint64_t> Divisors(std::uint64_t m) {
  std::vector<std::uint64_t> values;
  for (const Divisor& d : Divisors(Factor(m))) values.push_back(d.value);
  return values;
}

}  // namespace quelbrin
