#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "solver/listing.h"
#include "solver/residue_sieve.h"
#include "solver/root_tester.h"

namespace quelbrin {

// Primes l, each with the exponent k that puts l^k in (2^63, 2^64): then
// 2 |a_0| |a_n| < l^k for any ends below 2^31, which makes a fraction within
// the ends' bounds unique modulo l^k. The smallest first, whose root sets
// cost least.
struct ReconstructionPrime {
  std::uint32_t prime;
  int exponent;
};
inline constexpr ReconstructionPrime kReconstructionPrimes[] = {{239, 8}, {241, 8}, {251, 8},
                                                                {521, 7}, {523, 7}, {541, 7}};

// The costs below are counted in steps of about a nanosecond, as measured
// on one core: a vector multiply-add over 16 lanes, a product modulo a word,
// the lookup or visit of a candidate.

// The root set modulo a prime l of a polynomial of degree n: filling the
// lanes and reading the set back (about l steps and a fixed start), then
// (min(n, l - 1) + 1) l / 16 vector steps of Horner's rule.
inline std::uint64_t RootSetCost(std::size_t degree, std::uint32_t prime) {
  return 1000 + prime + (std::min<std::size_t>(degree, prime - 1) + 1) * prime / 16;
}

// The reconstruction search on a polynomial of degree n with `roots` roots
// modulo its prime: the root sets of P and P' modulo the prime (taken as the
// third of the list, the first seldom divides a_n), and per root three
// Newton steps of two Horner passes (a product modulo l^k costs about three
// steps), the reconstruction and a word test.
inline std::uint64_t ReconstructionCost(std::size_t degree, std::size_t roots) {
  return 2 * RootSetCost(degree, kReconstructionPrimes[2].prime) +
         roots * (18 * (degree + 1) + 200);
}

// The rational roots of the polynomial with coefficients[i] of x^i (at least
// two, both ends non-zero and below 2^31 in magnitude), appended to
// `roots` in listing order, found without the ends' divisors: each root r
// modulo a prime l of kReconstructionPrimes is lifted to a root modulo l^k
// by Newton's method and reconstructed as the only fraction p/q with
// |p| <= |a_0| and q <= |a_n| that it can stand for; `tester` (reset to the
// same polynomial) decides each such candidate exactly. Every rational root
// p/q is found, since q is a unit modulo l and p/q reduces to a simple root
// modulo l, which lifts uniquely. Where P has a multiple root modulo l, its
// squarefree part P / gcd(P, P') is searched instead, and where that (or P,
// being squarefree) still has one, the next prime of the list that does not
// divide a_n. Returns false, appending nothing, when no prime of the list
// serves, or once the primes tried and the search would together cost more
// than `cost_limit` steps. Whenever the roots of P modulo
// a prime were found, that prime and its roots are left in sieve_prime and
// sieve_roots (sieve_prime 0 otherwise), for the enumeration to sieve with.
bool FindRootsByReconstruction(std::span<const std::int32_t> coefficients, RootTester& tester,
                               std::uint64_t cost_limit, std::vector<Fraction>& roots,
                               std::uint32_t& sieve_prime, ResidueBits& sieve_roots);

}  // namespace quelbrin
