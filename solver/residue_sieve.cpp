#include "solver/residue_sieve.h"

#include <array>
#include <bit>
#include <cassert>

namespace quelbrin {

namespace {

// The inverses modulo `prime` of 1 .. prime - 1, built the first time this
// thread sieves with that prime and kept, so that later sieves reuse them. A
// table is written whole from its prime alone and never changed after, so it
// holds nothing of the equation that first asked for it.
const std::uint16_t* InverseTable(const SmallModulus& modulus) {
  thread_local std::array<std::vector<std::uint16_t>, kMaxSievePrime + 1> tables;
  const std::uint32_t prime = modulus.Value();
  std::vector<std::uint16_t>& inverse = tables[prime];
  if (inverse.empty()) {
    inverse.assign(prime, 0);
    // inverse(r) = -(l / r) * inverse(l mod r), from l = (l / r) r + l mod r.
    inverse[1] = 1;
    for (std::uint32_t r = 2; r < prime; ++r)
      inverse[r] = static_cast<std::uint16_t>(
          prime - modulus.Reduce(std::uint64_t{prime / r} * inverse[prime % r]));
  }
  return inverse.data();
}

}  // namespace

ResidueSieve::ResidueSieve(std::uint32_t prime, const ResidueBits& roots)
    : modulus_(prime), roots_(roots) {
  assert(prime >= 2 && prime <= kMaxSievePrime);
  inverse_ = InverseTable(modulus_);
  // Only the words below the prime can hold roots.
  for (std::uint32_t w = 0; w < (prime + 63) / 64; ++w)
    root_count_ += static_cast<std::uint32_t>(std::popcount(roots_[w]));
}

std::vector<std::uint32_t> ResidueSieve::Roots() const {
  std::vector<std::uint32_t> roots;
  roots.reserve(root_count_);
  for (std::uint32_t r = 0; r < Prime(); ++r)
    if (IsRoot(r)) roots.push_back(r);
  return roots;
}

}  // namespace quelbrin
