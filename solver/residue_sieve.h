#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace quelbrin {

// The largest prime a sieve may use: residue products then stay below 2^22,
// which the reduction below and the float evaluation of the root sets rely on.
inline constexpr std::uint32_t kMaxSievePrime = 2039;

// A set of residues modulo a sieve's prime: bit r of word r / 64 stands for r.
using ResidueBits = std::array<std::uint64_t, (kMaxSievePrime + 63) / 64>;

// Reduction modulo a fixed small modulus without a division instruction
// (Barrett): the quotient estimate x * m >> 32, m = floor(2^32 / modulus), is
// low by at most one for x < 2^32, so one conditional subtraction finishes it.
class SmallModulus {
 public:
  SmallModulus() = default;
  explicit SmallModulus(std::uint32_t modulus)
      : modulus_(modulus), reciprocal_((std::uint64_t{1} << 32) / modulus) {}

  std::uint32_t Value() const { return modulus_; }
  // x mod modulus, for x < 2^32.
  std::uint32_t Reduce(std::uint64_t x) const {
    const std::uint64_t quotient = (x * reciprocal_) >> 32;
    const auto r = static_cast<std::uint32_t>(x - quotient * modulus_);
    return r >= modulus_ ? r - modulus_ : r;
  }

 private:
  std::uint32_t modulus_ = 1;
  std::uint64_t reciprocal_ = 0;
};

// The roots of the polynomial being searched modulo one prime l that does not
// divide its leading coefficient, with what testing a candidate against them
// needs. A candidate sign*num/den reduces to a residue modulo l because l does
// not divide den, and it can only be a root if that residue is one.
class ResidueSieve {
 public:
  // roots: the residues that are roots modulo prime; 2 <= prime <= kMaxSievePrime.
  ResidueSieve(std::uint32_t prime, const ResidueBits& roots);

  std::uint32_t Prime() const { return modulus_.Value(); }
  std::uint32_t RootCount() const { return root_count_; }
  // The share of residues that are roots: the share of candidates expected
  // to pass.
  double PassRate() const { return static_cast<double>(root_count_) / Prime(); }
  bool IsRoot(std::uint32_t residue) const { return (roots_[residue / 64] >> (residue % 64)) & 1; }
  // The roots, ascending.
  std::vector<std::uint32_t> Roots() const;
  // Calls visit(r) for each root r, ascending.
  template <typename Visit>
  void ForEachRoot(Visit visit) const {
    for (std::size_t w = 0; w < roots_.size(); ++w) {
      for (std::uint64_t bits = roots_[w]; bits != 0; bits &= bits - 1)
        visit(static_cast<std::uint32_t>(64 * w) +
              static_cast<std::uint32_t>(std::countr_zero(bits)));
    }
  }

  // value mod prime, for value < 2^32.
  std::uint32_t Reduce(std::uint64_t value) const { return modulus_.Reduce(value); }
  // The inverse of den modulo prime; prime must not divide den < 2^32.
  std::uint32_t InverseOf(std::uint64_t den) const { return inverse_[Reduce(den)]; }
  // Whether sign*num/den can be a root, given den_inverse = InverseOf(den);
  // num < 2^32.
  bool Admits(std::uint64_t num, int sign, std::uint32_t den_inverse) const {
    std::uint32_t residue = Reduce(num);
    if (sign < 0 && residue != 0) residue = Prime() - residue;
    return IsRoot(Reduce(std::uint64_t{residue} * den_inverse));
  }

 private:
  SmallModulus modulus_;
  ResidueBits roots_;
  const std::uint16_t* inverse_;  // the thread's table for the prime, kept for later sieves
  std::uint32_t root_count_ = 0;
};

}  // namespace quelbrin
