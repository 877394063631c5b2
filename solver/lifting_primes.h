#pragma once

// The primes of the lifted search: the small primes that screen an equation
// for roots, the word primes drawn for checks, the squarefree part, and the
// prime to lift at. Every prime here is drawn after the equation is known,
// from the caller's generator.

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <optional>
#include <vector>

#include "solver/search_random.h"

namespace quelbrin {

// A prime that does not divide the leading coefficient, with the roots of the
// polynomial modulo it, ascending.
struct ScreenedPrime {
  ulong prime;
  std::vector<ulong> roots;
};

// The tiers of screening primes: 64..511, then 512..2039.
inline constexpr int kScreenTiers = 2;

// Roots of `poly` (degree >= 1) modulo up to 16 primes drawn from the tier
// `tier` (0 <= tier < kScreenTiers) that do not divide the leading
// coefficient, in the order drawn. Stops at the first prime without a root,
// which is then the last entry: then `poly` has no rational root.
std::vector<ScreenedPrime> Screen(const fmpz_poly_t poly, SearchBits& rng, int tier);

// Whether the next tier is worth screening for a polynomial of `degree`
// after the tiers that gave `screened`, none of them with simple roots: when
// fewer primes could be screened than a tier offers (they divide the leading
// coefficient), or when the degree makes the squarefree part and a drawn
// lifting prime cost more than the screening at every residue.
bool WidenScreening(const std::vector<ScreenedPrime>& screened, slong degree);

// A random prime of about 62 bits that does not divide `avoid` (non-zero).
ulong DrawWordPrime(SearchBits& rng, const fmpz_t avoid);

// The squarefree part of the primitive polynomial `poly` of degree >= 1,
// primitive.
void SquarefreePart(fmpz_poly_t out, const fmpz_poly_t poly, SearchBits& rng);

// The first prime of `screened` at which every root of `poly` is simple, or
// nullopt. The primes must have been screened on `poly` or on a polynomial
// with the same roots modulo each of them.
std::optional<ScreenedPrime> SimpleScreenedPrime(const fmpz_poly_t poly,
                                                 const std::vector<ScreenedPrime>& screened);

// A drawn prime not dividing lc(S) at which every root of the squarefree S
// is simple, with its roots, ascending: the one with the fewest roots of
// `draws` (1..8) such draws.
ScreenedPrime DrawLiftingPrime(const fmpz_poly_t squarefree, SearchBits& rng, int draws);

}  // namespace quelbrin
