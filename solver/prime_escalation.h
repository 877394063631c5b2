#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "solver/residue_sieve.h"
#include "solver/search_random.h"

namespace quelbrin {

// How many escalation primes one search may draw at most.
inline constexpr int kMaxEscalationPrimes = 8;

// How many primes [256, 1024) holds, the range they are drawn from.
inline constexpr std::size_t kDrawablePrimes = 118;

// Sieves modulo primes drawn at random from [256, 1024) once the equation is
// known, for the candidates that the fixed small primes cannot thin out.
// Each draw costs the root set of one prime: n additions and at most 1024^2
// vector multiply-adds.
class PrimeDraw {
 public:
  // coefficients[i] of x^i, at least two; `lead` the leading coefficient's
  // magnitude. A `seed` of 0 draws from the system's entropy, so that no input
  // can know the primes in advance; any other seed makes the draw repeatable.
  PrimeDraw(std::span<const std::int32_t> coefficients, std::uint64_t lead, std::uint64_t seed);

  // Whether another prime may still be drawn. A leading coefficient below
  // 2^32 has at most three prime factors in the range, so primes never run
  // out before the limit does.
  bool CanDraw() const { return drawn_ < kMaxEscalationPrimes; }

  // The sieve of a prime not drawn before and not dividing `lead`; only when
  // CanDraw(). A sieve without roots proves that there is no rational root.
  ResidueSieve Draw();

 private:
  std::span<const std::int32_t> coefficients_;
  std::uint64_t lead_;
  std::uint64_t seed_;
  // Started on the first draw, for the cost of a copy: most searches never draw.
  std::optional<SearchBits> random_;
  int drawn_ = 0;
  std::size_t remaining_;
  std::array<std::uint16_t, kDrawablePrimes> left_;
};

}  // namespace quelbrin
