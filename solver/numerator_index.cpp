#include "solver/numerator_index.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace quelbrin {

void NumeratorIndex::Build(std::span<const Divisor> nums,
                           std::span<const ResidueSieve* const> sieves) {
  assert(sieves.size() == 1 || sieves.size() == 2);
  const ResidueSieve& first = *sieves[0];
  combined_roots_.clear();
  if (sieves.size() == 1) {
    modulus_ = SmallModulus(first.Prime());
    first.ForEachRoot([&](std::uint32_t r) { combined_roots_.push_back(r); });
  } else {
    const ResidueSieve& second = *sieves[1];
    const std::uint32_t p1 = first.Prime(), p2 = second.Prime();
    assert(std::uint64_t{p1} * p2 <= kMaxIndexModulus);
    modulus_ = SmallModulus(p1 * p2);
    // rho = r1 * e1 + r2 * e2 (mod p1 p2) has residues r1 and r2, since
    // e1 = 1, e2 = 0 modulo p1 and e1 = 0, e2 = 1 modulo p2.
    const std::uint32_t e1 = modulus_.Reduce(std::uint64_t{p2} * first.InverseOf(p2));
    const std::uint32_t e2 = modulus_.Reduce(std::uint64_t{p1} * second.InverseOf(p1));
    first.ForEachRoot([&](std::uint32_t r1) {
      const std::uint32_t part = modulus_.Reduce(std::uint64_t{r1} * e1);
      second.ForEachRoot([&](std::uint32_t r2) {
        combined_roots_.push_back(modulus_.Reduce(part + std::uint64_t{r2} * e2));
      });
    });
  }
  start_.assign(modulus_.Value() + 1, 0);
  for (const Divisor& num : nums) ++start_[modulus_.Reduce(num.value) + 1];
  largest_bucket_ = 0;
  for (std::uint32_t size : start_) largest_bucket_ = std::max<std::size_t>(largest_bucket_, size);
  std::partial_sum(start_.begin(), start_.end(), start_.begin());
  bucketed_.resize(nums.size());
  fill_.assign(start_.begin(), start_.end() - 1);
  for (const Divisor& num : nums) bucketed_[fill_[modulus_.Reduce(num.value)]++] = num;
}

}  // namespace quelbrin
