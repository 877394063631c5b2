#include "solver/small_prime_sieve.h"

#include <algorithm>
#include <utility>

#include "solver/residue_roots.h"

namespace quelbrin {

namespace {

// Below 23 the scalar Horner passes are cheaper than filling vector lanes;
// from 23 on the vector evaluation wins.
constexpr std::uint32_t kLargestScalarPrime = 19;

template <std::uint32_t L>
std::uint64_t ScalarRootMask(std::span<const std::int32_t> a) {
  // On F_L, x^i = x^(1 + (i - 1) mod (L - 1)) for i >= 1 (Fermat), so the
  // polynomial folds onto degree below L without changing any value.
  std::array<std::int64_t, L> folded{};
  folded[0] = a[0];
  const std::size_t n = a.size() - 1;
  std::size_t slot = 1;
  for (std::size_t i = 1; i <= n; ++i) {
    folded[slot] += a[i];  // at most 1000 terms of 2^31: no overflow
    slot = slot == L - 1 ? 1 : slot + 1;
  }
  const std::size_t degree = std::min<std::size_t>(n, L - 1);
  std::array<std::uint32_t, L> reduced{};
  for (std::size_t i = 0; i <= degree; ++i) {
    const std::int64_t r = folded[i] % static_cast<std::int64_t>(L);
    reduced[i] = static_cast<std::uint32_t>(r < 0 ? r + L : r);
  }
  std::uint64_t mask = 0;
  for (std::uint32_t x = 0; x < L; ++x) {
    std::uint32_t value = 0;
    for (std::size_t i = degree + 1; i-- > 0;) value = (value * x + reduced[i]) % L;
    if (value == 0) mask |= std::uint64_t{1} << x;
  }
  return mask;
}

template <std::uint32_t L>
std::uint64_t RootMaskFor(std::span<const std::int32_t> a) {
  if constexpr (L > kLargestScalarPrime) {
    return RootsModulo(a, L)[0];
  } else {
    return ScalarRootMask<L>(a);
  }
}

using RootMaskFunction = std::uint64_t (*)(std::span<const std::int32_t>);

template <std::size_t... I>
constexpr std::array<RootMaskFunction, sizeof...(I)> MakeRootMaskTable(std::index_sequence<I...>) {
  return {&RootMaskFor<kSmallPrimes[I]>...};
}

constexpr auto kRootMask = MakeRootMaskTable(std::make_index_sequence<kSmallPrimes.size()>{});

}  // namespace

std::uint64_t SmallPrimeRootMask(std::span<const std::int32_t> coefficients, std::size_t index) {
  return kRootMask[index](coefficients);
}

}  // namespace quelbrin
