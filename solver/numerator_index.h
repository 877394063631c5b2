#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "solver/divisors.h"
#include "solver/residue_sieve.h"

namespace quelbrin {

// The largest product of primes that an index may bucket by.
inline constexpr std::uint32_t kMaxIndexModulus = 1 << 16;

// The numerators bucketed by their residue modulo the product M of the primes
// of one or two sieves, so that the numerators which can pair with a
// denominator are looked up from the root sets instead of being tried one by
// one. By the Chinese remainder theorem a numerator num passes both sieves
// with sign*num/den exactly when num = sign * den * rho (mod M) for a residue
// rho that is a root modulo each prime; those rho are listed once.
class NumeratorIndex {
 public:
  // An index of no numerators; Build fills it.
  NumeratorIndex() = default;

  // Buckets `nums` (each below 2^32) by the sieves' primes, whose product is
  // at most kMaxIndexModulus, replacing what the index held. The storage is
  // kept: rebuilding an index no larger allocates nothing.
  void Build(std::span<const Divisor> nums, std::span<const ResidueSieve* const> sieves);

  // The combined root residues modulo M: the lookups per denominator and sign.
  std::size_t LookupsPerDenominator() const { return combined_roots_.size(); }

  // The most numerators one residue modulo M holds.
  std::size_t LargestBucket() const { return largest_bucket_; }

  // How many numerators the bucket `key` holds.
  std::size_t BucketSize(std::uint32_t key) const { return start_[key + 1] - start_[key]; }

  // Calls visit(key) for the bucket of each combined root residue scaled by
  // sign * den: the buckets whose numerators num make sign*num/den pass the
  // index's sieves. den below 2^32 and coprime to M. One lookup per key.
  template <typename Visit>
  void ForEachKey(std::uint64_t den, int sign, Visit visit) const {
    std::uint32_t scale = modulus_.Reduce(den);
    if (sign < 0) scale = modulus_.Value() - scale;
    for (std::uint32_t rho : combined_roots_) visit(modulus_.Reduce(std::uint64_t{rho} * scale));
  }

  // Calls visit(num) for every numerator of the bucket `key`.
  template <typename Visit>
  void ForEachInBucket(std::uint32_t key, Visit visit) const {
    for (std::uint32_t b = start_[key]; b < start_[key + 1]; ++b) visit(bucketed_[b]);
  }

  // Calls visit(num) for every numerator num such that sign*num/den passes
  // the index's sieves; den below 2^32 and coprime to M.
  template <typename Visit>
  void ForEachMatching(std::uint64_t den, int sign, Visit visit) const {
    ForEachKey(den, sign, [&](std::uint32_t key) { ForEachInBucket(key, visit); });
  }

 private:
  SmallModulus modulus_;
  std::vector<std::uint32_t> combined_roots_;
  std::vector<std::uint32_t> start_;  // bucket k is bucketed_[start_[k] .. start_[k+1])
  std::vector<std::uint32_t> fill_;   // the next free place of each bucket while building
  std::vector<Divisor> bucketed_;
  std::size_t largest_bucket_ = 0;
};

// The index that makes enumerating the candidates cheapest by the count
// below: sieves order[first] and order[second] (the same one for a single
// sieve), or none, trying every numerator, when `sieves` is 0.
struct IndexChoice {
  double cost;
  std::size_t first = 0, second = 0, sieves = 0;
};

// The cheapest index over the four most selective sieves of `order`
// (sorted by pass rate) for num_count numerators and den_count
// denominators, and its cost: per denominator and sign the lookups plus the
// numerators they are expected to find, once a pass over the buckets and
// the numerators; trying every numerator costs 2 den_count num_count.
IndexChoice BestIndex(std::span<const ResidueSieve* const> order, double num_count,
                      double den_count);

// Builds into `index` the cheapest index and returns how many sieves it
// uses, or 0 when trying every numerator is cheaper. `order` is sorted by
// pass rate, and the index's sieves are moved to its front.
std::size_t ChooseIndex(std::vector<const ResidueSieve*>& order, std::span<const Divisor> nums,
                        std::size_t den_count, NumeratorIndex& index);

// Sorts the sieves most selective first, so that most candidates fail on
// the first test; ties keep the order the sieves were made in.
void SortByPassRate(std::span<const ResidueSieve*> order);

}  // namespace quelbrin
