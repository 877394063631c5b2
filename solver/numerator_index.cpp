/*
 * Buckets numerators by their residue modulo one sieve prime, or the product of two, so that
 * matching numerators are found by lookup. It also picks which sieves to index by a cost estimate
 * and orders sieves by selectivity. The intended order is SortByPassRate, then ChooseIndex: it
 * asks BestIndex for the cheapest choice, moves those sieves to the front of `order`, and calls
 * Build with them.
 */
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
    // The product fits in 32 bits because the assert above bounds it by 2^16.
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
  // This is a counting sort: each bucket k is counted at start_[k + 1], so the prefix sum leaves
  // start_[k] at the bucket's first slot. For example, with M = 3 and residues 0, 2, 2 the counts
  // [0, 1, 0, 2] become [0, 1, 1, 3], and bucket 2 spans [1, 3).
  start_.assign(modulus_.Value() + 1, 0);
  for (const Divisor& num : nums) ++start_[modulus_.Reduce(num.value) + 1];
  largest_bucket_ = 0;
  // This reads the counts before the prefix sum turns them into offsets; start_[0] is always 0.
  for (std::uint32_t size : start_) largest_bucket_ = std::max<std::size_t>(largest_bucket_, size);
  std::partial_sum(start_.begin(), start_.end(), start_.begin());
  bucketed_.resize(nums.size());
  // fill_ starts at each bucket's first slot, so each bucket keeps the numerators in their input
  // order.
  fill_.assign(start_.begin(), start_.end() - 1);
  for (const Divisor& num : nums) bucketed_[fill_[modulus_.Reduce(num.value)]++] = num;
}

IndexChoice BestIndex(std::span<const ResidueSieve* const> order, double num_count,
                      double den_count) {
  const double passes = 2.0 * den_count;  // denominators times signs
  // Per denominator and sign: the lookups plus the numerators they are
  // expected to find; once: a pass over the buckets and the numerators.
  IndexChoice best{passes * num_count};
  // Only the first four sieves are considered; when `order` is sorted by pass rate, these are the
  // most selective.
  const std::size_t considered = std::min<std::size_t>(order.size(), 4);
  for (std::size_t i = 0; i < considered; ++i) {
    for (std::size_t j = i; j < considered; ++j) {
      const std::uint64_t modulus =
          std::uint64_t{order[i]->Prime()} * (i == j ? 1 : order[j]->Prime());
      if (modulus > kMaxIndexModulus) continue;
      const double lookups =
          static_cast<double>(order[i]->RootCount()) * (i == j ? 1 : order[j]->RootCount());
      // For example, with passes = 20, num_count = 1000, and one sieve of prime 257 with 2 roots:
      // 20 * (2 + 1000 * 2 / 257) + 257 + 1000 is about 1453, against 20000 for trying every
      // numerator.
      const double cost = passes * (lookups + num_count * lookups / static_cast<double>(modulus)) +
                          static_cast<double>(modulus) + num_count;
      // The strict comparison keeps the earliest pair on ties, and it leaves `sieves` at 0 if no
      // index beats trying every numerator.
      if (cost < best.cost) best = {cost, i, j, i == j ? std::size_t{1} : std::size_t{2}};
    }
  }
  return best;
}

std::size_t ChooseIndex(std::vector<const ResidueSieve*>& order, std::span<const Divisor> nums,
                        std::size_t den_count, NumeratorIndex& index) {
  const IndexChoice best =
      BestIndex(order, static_cast<double>(nums.size()), static_cast<double>(den_count));
  if (best.sieves == 0) return 0;
  // Move the index's sieves to the front, keeping the others in order.
  std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(best.first),
              order.begin() + static_cast<std::ptrdiff_t>(best.first) + 1);
  // best.second is greater than best.first here, so the first rotation, which only moved positions
  // 0 to first, left it in place.
  if (best.sieves == 2) {
    std::rotate(order.begin() + 1, order.begin() + static_cast<std::ptrdiff_t>(best.second),
                order.begin() + static_cast<std::ptrdiff_t>(best.second) + 1);
  }
  index.Build(nums, std::span(order).first(best.sieves));
  return best.sieves;
}

void SortByPassRate(std::span<const ResidueSieve*> order) {
  std::sort(order.begin(), order.end(), [](const ResidueSieve* x, const ResidueSieve* y) {
    // Ties are broken by address, so the comparison stays a strict weak order.
    return x->PassRate() < y->PassRate() || (x->PassRate() == y->PassRate() && x < y);
  });
}

}  // namespace quelbrin
