#include "solver/residue_roots.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

#include "solver/residue_sieve.h"

namespace quelbrin {

namespace {

// Sixteen floats, which the compiler maps onto whatever vector registers the
// function is compiled for.
using Lanes = float __attribute__((vector_size(64)));
constexpr int kLanes = 16;

// Horner's rule at kVectors * 16 consecutive residues at once, in
// single-precision floats. Every value is an integer kept in (-l, l) by
// subtracting l times its rounded quotient after each step, so the products
// stay below 2^23 and every float operation except the quotient estimate is
// exact. The estimate may round to a neighbouring integer; the remainder then
// still lies in (-l, l), and it is zero exactly when the value is divisible
// by l. The values of a block stay in registers for the whole pass.
template <int kVectors>
[[gnu::always_inline]] inline void EvaluateAtAllResidues(const float* c, std::size_t degree,
                                                         std::uint32_t prime, float* values) {
  const float l = static_cast<float>(prime);
  const float inverse = 1.0f / l;
  const float round = 12582912.0f;  // 1.5 * 2^23: adding and subtracting it rounds to an integer
  for (std::uint32_t start = 0; start < prime; start += kVectors * kLanes) {
    Lanes x[kVectors], v[kVectors];
#pragma GCC unroll 16
    for (int k = 0; k < kVectors; ++k) {
      for (int j = 0; j < kLanes; ++j) x[k][j] = static_cast<float>(start + k * kLanes + j);
      v[k] = Lanes{} + c[degree];
    }
    for (std::size_t i = degree; i-- > 0;) {
      const float ci = c[i];
#pragma GCC unroll 16
      for (int k = 0; k < kVectors; ++k) {
        const Lanes t = v[k] * x[k] + ci;
        const Lanes quotient = (t * inverse + round) - round;
        v[k] = t - quotient * l;
      }
    }
    for (int k = 0; k < kVectors; ++k)
      for (int j = 0; j < kLanes; ++j) values[start + k * kLanes + j] = v[k][j];
  }
}

using Evaluator = void (*)(const float*, std::size_t, std::uint32_t, float*);

void EvaluatePortable(const float* c, std::size_t degree, std::uint32_t prime, float* values) {
  EvaluateAtAllResidues<2>(c, degree, prime, values);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Wider blocks for wider registers: enough independent lanes to hide the
// latency of the four dependent operations of a step.
[[gnu::target("avx2,fma")]] void EvaluateAvx2(const float* c, std::size_t degree,
                                              std::uint32_t prime, float* values) {
  EvaluateAtAllResidues<4>(c, degree, prime, values);
}

[[gnu::target("avx512f,avx2,fma")]] void EvaluateAvx512(const float* c, std::size_t degree,
                                                        std::uint32_t prime, float* values) {
  EvaluateAtAllResidues<8>(c, degree, prime, values);
}

Evaluator ChooseEvaluator() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return EvaluateAvx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return EvaluateAvx2;
  return EvaluatePortable;
}
#else
Evaluator ChooseEvaluator() { return EvaluatePortable; }
#endif

// The widest block any evaluator writes: EvaluateAvx512's eight vectors.
constexpr std::size_t kLargestBlock = 8 * kLanes;

}  // namespace

ResidueBits RootsModulo(std::span<const std::int32_t> a, std::uint32_t prime) {
  assert(a.size() >= 1 && prime >= 2 && prime <= kMaxSievePrime);
  const std::size_t n = a.size() - 1;
  const auto l = static_cast<std::int64_t>(prime);

  // On F_l, x^i = x^(1 + (i - 1) mod (l - 1)) for i >= 1, x = 0 included
  // (Fermat), so the polynomial folds onto degree below l with the same value
  // at every residue.
  const std::size_t degree = std::min<std::size_t>(n, prime - 1);
  std::array<std::int64_t, kMaxSievePrime> folded;
  std::fill_n(folded.begin(), degree + 1, 0);
  folded[0] = a[0];
  for (std::size_t i = 1, slot = 1; i <= n; ++i) {
    folded[slot] += a[i];  // each term below 2^31: overflow would take 2^32 of them
    slot = slot == degree ? 1 : slot + 1;
  }
  std::array<float, kMaxSievePrime> c;
  for (std::size_t i = 0; i <= degree; ++i) c[i] = static_cast<float>(folded[i] % l);

  // Chosen once for the processor the program runs on; it holds no data.
  static const Evaluator evaluate = ChooseEvaluator();
  std::array<float, kMaxSievePrime + kLargestBlock> values;
  evaluate(c.data(), degree, prime, values.data());

  ResidueBits roots{};
  for (std::uint32_t r = 0; r < prime; ++r)
    if (values[r] == 0.0f) roots[r / 64] |= std::uint64_t{1} << (r % 64);
  return roots;
}

}  // namespace quelbrin
