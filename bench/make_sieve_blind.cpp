// Writes the sieve-blind equations of tests/data/sieve_blind.txt: equations
// with the richest ends below 2^31 that vanish on all of F_l^* for every
// prime l <= 61 not dividing the leading coefficient, so that no small prime
// can reject any candidate. All coefficients are random except a block of
// low ones, which is solved for by lattice reduction; some equations also
// carry a planted rational root. Run it by hand; nothing builds or tests with
// it:
//
//   build/bench/make_sieve_blind > tests/data/sieve_blind.txt

#include <flint/fmpz.h>
#include <flint/fmpz_lll.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod_mat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "solver/flint_handles.h"

namespace {

using quelbrin::Fmpz;
using quelbrin::FmpzMat;
using quelbrin::FmpzVec;
using quelbrin::NmodMat;

constexpr std::int64_t kRichLead = 2145031980;      // 2^2 3 5 7 13 19 23 29 31: 768 divisors
constexpr std::int64_t kRichConstant = 2144613240;  // 2^3 3^3 5 7 11 17 37 41: 1024 divisors
constexpr std::int64_t kMax = 2147483647;
constexpr int kSmallPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

struct Shape {
  int degree;
  std::uint64_t seed;
  std::int64_t lead = kRichLead, constant = kRichConstant;  // of the cofactor
  std::int64_t p = 0, q = 0;                                // the planted root p/q, when q > 0
};

// The slot that x^i folds onto modulo l (i >= 1): x^i = x^slot on F_l^*.
int Slot(int i, int l) { return 1 + (i - 1) % (l - 1); }

// Solves for r[1..block] so that R = sum r[i] x^i vanishes on F_l^* for every
// prime of `primes`, with the solution as small as lattice reduction finds.
// The other coefficients of r are given. Returns false if no solution fits
// `bound`.
bool SolveBlock(std::vector<std::int64_t>& r, int block, const std::vector<int>& primes,
                std::int64_t bound) {
  const int n = static_cast<int>(r.size()) - 1;
  FmpzMat basis(
      block, block);  // rows: a basis of the lattice of block changes that keep every solved prime
  fmpz_mat_one(basis.v);
  FmpzVec y0(block);  // a particular solution so far
  fmpz_lll_t context;
  fmpz_lll_context_init_default(context);

  for (int l : primes) {
    // Target folded sums: slot j < l - 1 sums to 0, slot l - 1 to -r[0], so
    // that the folded polynomial is -r[0] (x^(l-1) - 1).
    std::vector<std::int64_t> target(l, 0);
    target[l - 1] = -r[0];
    for (int i = block + 1; i <= n; ++i) target[Slot(i, l)] -= r[i] % l;
    NmodMat system(l - 1, block + 1, l);  // [D | t']: D = constraint rows times the basis
    Fmpz sum;
    for (int j = 1; j < l; ++j) {
      for (int k = 0; k < block; ++k) {
        fmpz_zero(sum.v);
        for (int i = j; i <= block; i += l - 1)
          fmpz_add(sum.v, sum.v, fmpz_mat_entry(basis.v, k, i - 1));
        nmod_mat_entry(system.v, j - 1, k) = fmpz_fdiv_ui(sum.v, l);
      }
      fmpz_set_si(sum.v, target[j]);
      for (int i = j; i <= block; i += l - 1) fmpz_sub(sum.v, sum.v, y0.v + i - 1);
      nmod_mat_entry(system.v, j - 1, block) = fmpz_fdiv_ui(sum.v, l);
    }
    const slong rank = nmod_mat_rref(system.v);
    std::vector<int> pivot(rank);
    for (slong row = 0; row < rank; ++row) {
      int c = 0;
      while (nmod_mat_entry(system.v, row, c) == 0) ++c;
      if (c == block) return false;  // inconsistent
      pivot[row] = c;
    }
    // y0 += sum over pivots of z_c * basis row c, z_c from the last column.
    for (slong row = 0; row < rank; ++row) {
      const mp_limb_t z = nmod_mat_entry(system.v, row, block);
      for (int i = 0; i < block; ++i)
        fmpz_addmul_ui(y0.v + i, fmpz_mat_entry(basis.v, pivot[row], i), z);
    }
    // The kernel of D modulo l in basis coordinates: l e_c for each pivot c,
    // e_f - sum of rref[row][f] e_pivot(row) for each free column f.
    FmpzMat kernel(block, block);
    std::vector<bool> is_pivot(block, false);
    for (int c : pivot) is_pivot[c] = true;
    for (int c : pivot) fmpz_set_ui(fmpz_mat_entry(kernel.v, c, c), l);
    for (int f = 0; f < block; ++f) {
      if (is_pivot[f]) continue;
      fmpz_one(fmpz_mat_entry(kernel.v, f, f));
      for (slong row = 0; row < rank; ++row)
        fmpz_set_si(fmpz_mat_entry(kernel.v, f, pivot[row]),
                    -static_cast<slong>(nmod_mat_entry(system.v, row, f)));
    }
    FmpzMat next(block, block);
    fmpz_mat_mul(next.v, kernel.v, basis.v);
    fmpz_mat_swap(next.v, basis.v);
    fmpz_lll(basis.v, nullptr, context);
  }

  // The closest lattice point to y0 by embedding: the reduced basis of
  // [basis 0; y0 W] holds +-(y0 - v, W) with y0 - v short.
  FmpzMat embedded(block + 1, block + 1);
  for (int k = 0; k < block; ++k)
    for (int i = 0; i < block; ++i)
      fmpz_set(fmpz_mat_entry(embedded.v, k, i), fmpz_mat_entry(basis.v, k, i));
  for (int i = 0; i < block; ++i) fmpz_set(fmpz_mat_entry(embedded.v, block, i), y0.v + i);
  const slong weight = 1 << 24;
  fmpz_set_si(fmpz_mat_entry(embedded.v, block, block), weight);
  fmpz_lll(embedded.v, nullptr, context);
  bool found = false;
  for (int k = 0; k <= block && !found; ++k) {
    const fmpz* last = fmpz_mat_entry(embedded.v, k, block);
    if (!fmpz_fits_si(last) || std::llabs(fmpz_get_si(last)) != weight) continue;
    const int sign = fmpz_sgn(last);
    found = true;
    for (int i = 0; i < block && found; ++i) {
      const fmpz* v = fmpz_mat_entry(embedded.v, k, i);
      found = fmpz_fits_si(v) && std::llabs(fmpz_get_si(v)) <= bound;
      if (found) r[i + 1] = sign * fmpz_get_si(v);
    }
  }
  return found;
}

bool VanishesOnUnits(const std::vector<std::int64_t>& c, int l) {
  for (int x = 1; x < l; ++x) {
    std::int64_t value = 0;
    for (std::size_t i = c.size(); i-- > 0;) value = ((value * x + c[i]) % l + l) % l;
    if (value != 0) return false;
  }
  return true;
}

// The equation of `shape`, lowest power first, or nothing when the lattice
// solution or the product with the planted factor leaves the 32-bit range.
std::optional<std::vector<std::int64_t>> Make(const Shape& shape) {
  const bool planted = shape.q > 0;
  const int n = shape.degree - (planted ? 1 : 0);
  // With a planted factor qx - p the cofactor must leave room for it.
  const std::int64_t bound = planted ? kMax / (std::llabs(shape.p) + shape.q) : kMax;
  std::vector<std::int64_t> r(n + 1);
  r[n] = shape.lead;
  r[0] = planted ? -shape.constant : shape.constant;
  std::mt19937_64 rng(shape.seed);
  std::uniform_int_distribution<std::int64_t> any(-bound, bound);
  const int block = std::min(n - 1, 100);
  for (int i = block + 1; i < n; ++i) r[i] = any(rng);

  std::vector<int> primes;
  const std::int64_t lead = planted ? shape.q * shape.lead : shape.lead;
  for (int l : kSmallPrimes)
    if (lead % l != 0) primes.push_back(l);
  if (!SolveBlock(r, block, primes, bound)) return std::nullopt;
  for (int l : primes)
    if (!VanishesOnUnits(r, l)) return std::nullopt;
  if (!planted) return r;
  std::vector<std::int64_t> c(shape.degree + 1, 0);
  for (int i = 0; i <= n; ++i) {
    c[i] -= shape.p * r[i];
    c[i + 1] += shape.q * r[i];
  }
  for (std::int64_t v : c)
    if (v > kMax || v < -kMax) return std::nullopt;
  return c;
}

}  // namespace

int main() {
  std::printf(
      "# Equations that vanish on all of F_l^* for every prime l <= 61 not dividing the\n"
      "# leading coefficient. Without a planted root they have a_n = 2145031980 and\n"
      "# a_0 = 2144613240 (138 240 coprime divisor pairs). Written by\n"
      "# bench/make_sieve_blind.cpp. One equation a line, as typed: the degree, then the\n"
      "# coefficients from the highest power down. A line \"# roots: ...\" before an\n"
      "# equation lists its planted rational root.\n");
  const Shape shapes[] = {
      {1000, 1},
      {1000, 2},
      {1000, 3},
      {600, 4},
      {300, 5},
      {100, 6},
      // A planted factor qx - p needs room: the cofactor's ends and the
      // block's bound shrink with |p| + q.
      {120, 7, kRichLead / 26, kRichConstant / 24, 11, 13},
      {160, 8, kRichLead / 12, kRichConstant / 11, -7, 4},
  };
  for (const Shape& shape : shapes) {
    std::optional<std::vector<std::int64_t>> c;
    for (std::uint64_t attempt = 0; !c && attempt < 20; ++attempt) {
      Shape tried = shape;
      tried.seed = shape.seed * 1000 + attempt;
      c = Make(tried);
    }
    if (!c) {
      std::fprintf(stderr, "no equation for degree %d\n", shape.degree);
      return 1;
    }
    if (shape.q > 0)
      std::printf("# roots: %lld/%lld\n", static_cast<long long>(shape.p),
                  static_cast<long long>(shape.q));
    std::printf("%d", shape.degree);
    for (std::size_t i = c->size(); i-- > 0;) std::printf(" %lld", static_cast<long long>((*c)[i]));
    std::printf("\n");
  }
  return 0;
}
