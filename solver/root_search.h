#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "solver/listing.h"

namespace quelbrin {

// How the search spends its effort; the result never depends on it.
struct SearchTuning {
  // Sieve further with randomly drawn primes while more than this many
  // candidates are expected to pass the sieves; 0 always draws the most,
  // also on the candidates that have passed.
  std::uint64_t escalation_threshold = 16;
  // The seed of every random choice (the drawn primes, the word prime); 0
  // takes them from the system's entropy.
  std::uint64_t seed = 0;
  // Solve degrees 1 and 2 by their formulas; false sends them through the
  // general search.
  bool closed_forms = true;
  // Whether roots modulo a small prime, lifted and reconstructed, replace
  // the enumeration of divisor pairs: where that costs less, always where
  // the equation allows it, or never.
  enum class Reconstruction { kByCost, kAlways, kNever };
  Reconstruction reconstruction = Reconstruction::kByCost;
};

// Every distinct rational root of the polynomial with coefficients
// coefficients[i] of x^i (at least two of them, the last non-zero), in listing
// order: 0 first, then by increasing denominator, then by increasing absolute
// numerator, the positive root before the negative one.
std::vector<Fraction> FindRationalRoots(std::span<const std::int32_t> coefficients,
                                        const SearchTuning& tuning = {});

// The same listing into `roots`, replacing what it held. Once the search has
// met an equation at least as large, a call allocates nothing beyond what
// `roots` needs, so a caller that keeps `roots` from one equation to the next
// has a search without heap traffic.
void FindRationalRoots(std::span<const std::int32_t> coefficients, std::vector<Fraction>& roots,
                       const SearchTuning& tuning = {});

// The same listing found the slow way: every coprime pair of divisors of the
// leading coefficient and of the constant term is tested exactly. Kept as the
// benchmark baseline and as an independent check for the tests.
std::vector<Fraction> FindRationalRootsByDivisorPairs(std::span<const std::int32_t> coefficients);

}  // namespace quelbrin
