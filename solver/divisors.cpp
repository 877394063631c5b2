#include "solver/divisors.h"

#include <flint/flint.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <iterator>

namespace quelbrin {

std::vector<std::uint64_t> Divisors(std::uint64_t m) {
  std::vector<std::uint64_t> divisors{1};
  if (m == 1) return divisors;
  // n_factor spends its longest on primes, which need no factoring.
  if (n_is_prime(m)) return {1, m};
  n_factor_t factors;
  n_factor_init(&factors);
  n_factor(&factors, m, 1);
  std::vector<std::uint64_t> scaled, merged;
  for (int i = 0; i < factors.num; ++i) {
    // With D the divisors so far, D u pD u ... u p^k D is D merged with p
    // times the union up to p^(k-1) D: sorted runs merge into a sorted run.
    const std::vector<std::uint64_t> base = divisors;
    for (int e = 0; e < factors.exp[i]; ++e) {
      scaled.clear();
      for (std::uint64_t d : divisors) scaled.push_back(d * factors.p[i]);
      merged.clear();
      std::merge(base.begin(), base.end(), scaled.begin(), scaled.end(),
                 std::back_inserter(merged));
      divisors.swap(merged);
    }
  }
  return divisors;
}

}  // namespace quelbrin
