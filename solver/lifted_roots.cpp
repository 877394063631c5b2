#include "solver/lifted_roots.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "solver/closed_form.h"
#include "solver/flint_handles.h"
#include "solver/hensel_lifting.h"
#include "solver/lifting_primes.h"
#include "solver/listing.h"
#include "solver/root_reconstruction.h"
#include "solver/search_random.h"

// Why what is listed is exactly the set of rational roots. Let P be the
// polynomial with the content and the zero roots divided out, and s the
// polynomial that is lifted: P itself when its roots modulo the chosen prime
// are all simple, else its squarefree part S. Every rational root of P is a
// root of s, and the lifting reaches every rational root of s from its
// residue modulo the lifting prime. Candidates from roots modulo that prime
// that are not rational roots are discarded only by exact tests, and every
// fraction listed has passed an exact division, so the listing does not
// depend on the primes drawn; they decide only the time it takes. A P of
// degree 1 or 2 has its roots from the formulas instead, on the coefficients
// as they are: the content changes neither.

namespace quelbrin {

namespace {

// The lifted search's stream of a seed (the divisor search takes 0 and 1).
constexpr std::uint64_t kLiftedStream = 2;

}  // namespace

std::vector<BigFraction> FindRationalRootsLifted(const fmpz_poly_t poly,
                                                 const LiftingTuning& tuning) {
  assert(fmpz_poly_degree(poly) >= 1);
  std::vector<BigFraction> roots;
  slong low = 0;
  while (fmpz_is_zero(poly->coeffs + low)) ++low;
  if (low > 0) roots.emplace_back();
  const slong degree = fmpz_poly_degree(poly) - low;
  if (degree == 1 || degree == 2) {
    for (BigFraction& root : LinearOrQuadraticRoots(poly->coeffs + low, degree))
      roots.push_back(std::move(root));
    return roots;
  }
  FmpzPoly p;
  fmpz_poly_shift_right(p.v, poly, low);
  if (fmpz_poly_degree(p.v) < 1) return roots;
  fmpz_poly_primitive_part(p.v, p.v);
  // The system's entropy is read once per thread (SearchRandom), and each
  // search draws its own start from it.
  SearchBits rng(SearchRandom(tuning.seed, kLiftedStream));

  // Lift on P itself when its roots modulo a screened prime are all simple,
  // the one with the fewest roots; only otherwise is the squarefree part
  // worth its gcd. The second tier of screening primes is drawn when the
  // first neither proves that there is no root nor offers such a prime.
  std::vector<ScreenedPrime> screened;
  std::optional<ScreenedPrime> chosen;
  for (int tier = 0; tier < kScreenTiers && !chosen; ++tier) {
    std::vector<ScreenedPrime> more = Screen(p.v, rng, tier);
    if (!more.empty() && more.back().roots.empty()) return roots;
    std::stable_sort(more.begin(), more.end(), [](const ScreenedPrime& a, const ScreenedPrime& b) {
      return a.roots.size() < b.roots.size();
    });
    chosen = SimpleScreenedPrime(p.v, more);
    screened.insert(screened.end(), more.begin(), more.end());
  }
  FmpzPoly squarefree;
  const fmpz_poly_struct* s = p.v;
  if (!chosen) {
    std::stable_sort(screened.begin(), screened.end(),
                     [](const ScreenedPrime& a, const ScreenedPrime& b) {
                       return a.roots.size() < b.roots.size();
                     });
    SquarefreePart(squarefree.v, p.v, rng);
    s = squarefree.v;
    chosen = SimpleScreenedPrime(s, screened);
    if (!chosen) chosen = DrawLiftingPrime(s, rng);
  }

  const Bounds bounds = RootBounds(s);
  const ulong check_prime = DrawWordPrime(rng, bounds.lead.v);
  for (BigFraction& root : LiftRationalRoots(s, *chosen, bounds, check_prime, tuning.confirm_each))
    roots.push_back(std::move(root));
  std::sort(roots.begin(), roots.end(), ListedBefore);
  return roots;
}

}  // namespace quelbrin
