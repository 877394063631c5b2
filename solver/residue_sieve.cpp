#include "solver/residue_sieve.h"

#include <bit>
#include <cassert>

namespace quelbrin {

ResidueSieve::ResidueSieve(std::uint32_t prime, const ResidueBits& roots)
    : modulus_(prime), roots_(roots), inverse_(prime, 0) {
  assert(prime >= 2 && prime <= kMaxSievePrime);
  for (std::uint64_t word : roots_) root_count_ += static_cast<std::uint32_t>(std::popcount(word));
  // inverse(r) = -(l / r) * inverse(l mod r), from l = (l / r) r + l mod r.
  inverse_[1] = 1;
  for (std::uint32_t r = 2; r < prime; ++r)
    inverse_[r] =
        static_cast<std::uint16_t>(prime - Reduce(std::uint64_t{prime / r} * inverse_[prime % r]));
}

std::vector<std::uint32_t> ResidueSieve::Roots() const {
  std::vector<std::uint32_t> roots;
  roots.reserve(root_count_);
  for (std::uint32_t r = 0; r < Prime(); ++r)
    if (IsRoot(r)) roots.push_back(r);
  return roots;
}

}  // namespace quelbrin
