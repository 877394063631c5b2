#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "solver/listing.h"
#include "solver/root_tester.h"

namespace quelbrin {

// The primes whose seventh power lies in (2^63, 2^64): 2 |a_0| |a_n| < l^7
// for any ends below 2^31, which makes a fraction within the ends' bounds
// unique modulo l^7.
inline constexpr std::uint32_t kReconstructionPrimes[] = {521, 523, 541, 547, 557, 563};

// How many Horner steps the reconstruction search costs on a polynomial of
// degree n that has `roots` roots modulo its prime: the two root sets
// modulo the prime (about (n + 1) l multiply-adds each, over 16 vector
// lanes) and three Newton steps, each two Horner passes, per root.
inline std::uint64_t ReconstructionCost(std::size_t degree, std::size_t roots) {
  return 2 * (degree + 1) * 563 / 16 + roots * 6 * (degree + 1);
}

// The rational roots of the polynomial with coefficients[i] of x^i (at least
// three, both ends non-zero and below 2^31 in magnitude), appended to
// `roots` in listing order, found without the ends' divisors: each root r
// modulo a prime l of kReconstructionPrimes is lifted to a root modulo l^7
// by Newton's method and reconstructed as the only fraction p/q with
// |p| <= |a_0| and q <= |a_n| that it can stand for; `tester` (reset to the
// same polynomial) decides each such candidate exactly. Every rational root
// p/q is found, since q is a unit modulo l and p/q reduces to a simple root
// modulo l, which lifts uniquely. Where P has a multiple root modulo l, its
// squarefree part P / gcd(P, P') is searched instead. Returns false,
// appending nothing, when the first prime of the list that does not divide
// a_n cannot be used: the squarefree part still has a multiple root modulo
// it, or the search would cost more than `cost_limit` Horner steps; also
// when every prime of the list divides a_n.
bool FindRootsByReconstruction(std::span<const std::int32_t> coefficients, RootTester& tester,
                               std::uint64_t cost_limit, std::vector<Fraction>& roots);

}  // namespace quelbrin
