#include "solver/divisors.h"

#include <flint/flint.h>
#include <flint/ulong_extras.h>

#include <algorithm>

namespace quelbrin {

std::vector<std::uint64_t> Divisors(std::uint64_t m) {
  std::vector<std::uint64_t> divisors{1};
  if (m == 1) return divisors;
  n_factor_t factors;
  n_factor_init(&factors);
  n_factor(&factors, m, 1);
  for (int i = 0; i < factors.num; ++i) {
    const std::size_t count = divisors.size();
    std::uint64_t power = 1;
    for (int e = 0; e < factors.exp[i]; ++e) {
      power *= factors.p[i];
      for (std::size_t j = 0; j < count; ++j) divisors.push_back(divisors[j] * power);
    }
  }
  std::sort(divisors.begin(), divisors.end());
  return divisors;
}

}  // namespace quelbrin
