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

}  // namespace quelbrin
