// Writes the fake-root equations of tests/data/fake_roots.txt: degree 1000,
// a_n = 1, a_0 = 2095133040, and a block of low coefficients solved by
// lattice reduction so that P(p) = 0 modulo every prime 23..61 and modulo the
// 62-bit prime 4611686018427387847 for each of the 32 divisors p = +-9699690 k
// (k | 216) of a_0, and P(1) = P(-1) = 0 exactly. Those p are 0 modulo every
// prime up to 19, where P(0) = a_0 = 0 as well, so every fixed prime lets them
// through although none is a root, and the even spread of residues that an
// estimate of the passing candidates assumes is far from the truth. Run it by
// hand; nothing builds or tests with it:
//
//   build/bench/make_fake_roots > tests/data/fake_roots.txt

#include <flint/fmpz.h>
#include <flint/fmpz_lll.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod_mat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "solver/flint_handles.h"

namespace {

using quelbrin::Fmpz;
using quelbrin::FmpzMat;
using quelbrin::FmpzVec;
using quelbrin::NmodMat;

constexpr std::int64_t kConstant = 2095133040;  // 9699690 * 216 = 2^4 3^4 5 7 11 13 17 19
constexpr std::int64_t kPrimorial19 = 9699690;  // 2 3 5 7 11 13 17 19
constexpr std::uint64_t kOldWordPrime = 4611686018427387847ULL;
constexpr std::int64_t kMax = 2147483647;
constexpr int kSievePrimes[] = {23, 29, 31, 37, 41, 43, 47, 53, 59, 61};
constexpr int kDegree = 1000;
constexpr int kBlock = 220;

std::uint64_t Reduce(std::int64_t v, std::uint64_t m) {
  const auto r = static_cast<std::int64_t>(static_cast<unsigned __int128>(v < 0 ? -v : v) % m);
  return v < 0 && r != 0 ? m - static_cast<std::uint64_t>(r) : static_cast<std::uint64_t>(r);
}

std::uint64_t MulMod(std::uint64_t x, std::uint64_t y, std::uint64_t m) {
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(x) * y % m);
}

// Constraints P(x) = 0 modulo m at each of `points`.
struct Congruences {
  std::uint64_t modulus;
  std::vector<std::int64_t> points;
};

// Solves for r[1..block] so that P = sum r[i] x^i meets every congruence, with
// the solution as short as lattice reduction finds; the other coefficients of
// r are given. Each system narrows the lattice of block changes that keep the
// systems before it, which LLL then reduces. Returns false if no solution fits
// `bound`.
bool SolveBlock(std::vector<std::int64_t>& r, int block, const std::vector<Congruences>& systems,
                std::int64_t bound) {
  const int n = static_cast<int>(r.size()) - 1;
  FmpzMat basis(block, block);
  fmpz_mat_one(basis.v);
  FmpzVec y0(block);  // a particular solution so far
  fmpz_lll_t context;
  fmpz_lll_context_init_default(context);
  Fmpz sum, term;

  for (const Congruences& system_def : systems) {
    const std::uint64_t m = system_def.modulus;
    const auto rows = static_cast<slong>(system_def.points.size());
    NmodMat system(rows, block + 1, m);  // [D | t']: D = constraint rows times the basis
    for (slong k = 0; k < rows; ++k) {
      const std::uint64_t x = Reduce(system_def.points[k], m);
      // powers[i] = x^(i+1) mod m for the block; the fixed part's value.
      std::vector<std::uint64_t> powers(block);
      std::uint64_t p = 1, fixed = 0;
      for (int i = 1; i <= n; ++i) {
        p = MulMod(p, x, m);
        if (i <= block) {
          powers[i - 1] = p;
        } else {
          fixed = (fixed + MulMod(Reduce(r[i], m), p, m)) % m;
        }
      }
      fixed = (fixed + Reduce(r[0], m)) % m;
      for (int c = 0; c < block; ++c) {
        fmpz_zero(sum.v);
        for (int i = 0; i < block; ++i) {
          fmpz_mul_ui(term.v, fmpz_mat_entry(basis.v, c, i), powers[i]);
          fmpz_add(sum.v, sum.v, term.v);
        }
        nmod_mat_entry(system.v, k, c) = fmpz_fdiv_ui(sum.v, m);
      }
      // target: -(fixed part) - y0's value.
      fmpz_set_ui(sum.v, m - fixed);
      for (int i = 0; i < block; ++i) {
        fmpz_mul_ui(term.v, y0.v + i, powers[i]);
        fmpz_sub(sum.v, sum.v, term.v);
      }
      nmod_mat_entry(system.v, k, block) = fmpz_fdiv_ui(sum.v, m);
    }
    const slong rank = nmod_mat_rref(system.v);
    std::vector<int> pivot(rank);
    for (slong row = 0; row < rank; ++row) {
      int c = 0;
      while (nmod_mat_entry(system.v, row, c) == 0) ++c;
      if (c == block) return false;  // inconsistent
      pivot[row] = c;
    }
    for (slong row = 0; row < rank; ++row) {
      const mp_limb_t z = nmod_mat_entry(system.v, row, block);
      for (int i = 0; i < block; ++i)
        fmpz_addmul_ui(y0.v + i, fmpz_mat_entry(basis.v, pivot[row], i), z);
    }
    // The kernel of D modulo m in basis coordinates: m e_c for each pivot c,
    // e_f - sum of rref[row][f] e_pivot(row) for each free column f.
    FmpzMat kernel(block, block);
    std::vector<bool> is_pivot(block, false);
    for (int c : pivot) is_pivot[c] = true;
    for (int c : pivot) fmpz_set_ui(fmpz_mat_entry(kernel.v, c, c), m);
    for (int f = 0; f < block; ++f) {
      if (is_pivot[f]) continue;
      fmpz_one(fmpz_mat_entry(kernel.v, f, f));
      for (slong row = 0; row < rank; ++row) {
        fmpz_set_ui(fmpz_mat_entry(kernel.v, f, pivot[row]), nmod_mat_entry(system.v, row, f));
        fmpz_neg(fmpz_mat_entry(kernel.v, f, pivot[row]), fmpz_mat_entry(kernel.v, f, pivot[row]));
      }
    }
    FmpzMat next(block, block);
    fmpz_mat_mul(next.v, kernel.v, basis.v);
    fmpz_mat_swap(next.v, basis.v);
    fmpz_lll(basis.v, nullptr, context);
    std::fprintf(stderr, "modulus %llu: rank %ld\n", static_cast<unsigned long long>(m), rank);
  }

  // The closest lattice point to y0 by embedding: the reduced basis of
  // [basis 0; y0 W] holds +-(y0 - v, W) with y0 - v short.
  FmpzMat embedded(block + 1, block + 1);
  for (int k = 0; k < block; ++k)
    for (int i = 0; i < block; ++i)
      fmpz_set(fmpz_mat_entry(embedded.v, k, i), fmpz_mat_entry(basis.v, k, i));
  for (int i = 0; i < block; ++i) fmpz_set(fmpz_mat_entry(embedded.v, block, i), y0.v + i);
  const slong weight = slong{1} << 28;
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

bool VanishesAt(const std::vector<std::int64_t>& c, std::int64_t x, std::uint64_t m) {
  std::uint64_t value = 0;
  const std::uint64_t xm = Reduce(x, m);
  for (std::size_t i = c.size(); i-- > 0;) value = (MulMod(value, xm, m) + Reduce(c[i], m)) % m;
  return value == 0;
}

// Whether num/1 is an exact root of c.
bool IsExactIntegerRoot(const std::vector<std::int64_t>& c, std::int64_t num) {
  Fmpz value;
  const Fmpz x(num);
  for (std::size_t i = c.size(); i-- > 0;) {
    fmpz_mul(value.v, value.v, x.v);
    fmpz_add_si(value.v, value.v, c[i]);
  }
  return fmpz_is_zero(value.v);
}

std::vector<std::int64_t> Fakes() {
  std::vector<std::int64_t> fakes;
  for (std::int64_t k = 1; k <= 216; ++k) {
    if (216 % k != 0) continue;
    fakes.push_back(kPrimorial19 * k);
    fakes.push_back(-kPrimorial19 * k);
  }
  return fakes;
}

std::optional<std::vector<std::int64_t>> Make(std::uint64_t seed, bool zero_rest) {
  std::vector<std::int64_t> r(kDegree + 1, 0);
  r[kDegree] = 1;
  r[0] = kConstant;
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<std::int64_t> any(-kMax, kMax);
  if (!zero_rest)
    for (int i = kBlock + 1; i < kDegree; ++i) r[i] = any(rng);
  const std::vector<std::int64_t> fakes = Fakes();
  std::vector<Congruences> systems;
  for (int l : kSievePrimes) {
    // The distinct residues of the fakes and of +-1 modulo l.
    std::vector<bool> seen(l, false);
    Congruences c{static_cast<std::uint64_t>(l), {}};
    for (std::int64_t x : fakes) {
      const std::uint64_t res = Reduce(x, l);
      if (!seen[res]) c.points.push_back(static_cast<std::int64_t>(res));
      seen[res] = true;
    }
    systems.push_back(c);
  }
  Congruences word{kOldWordPrime, fakes};
  // |P(+-1)| < 1001 * 2^31 is far below the modulus: 0 modulo it is 0.
  word.points.push_back(1);
  word.points.push_back(-1);
  systems.push_back(word);
  if (!SolveBlock(r, kBlock, systems, kMax)) return std::nullopt;
  for (std::int64_t x : fakes) {
    for (int l : kSievePrimes)
      if (!VanishesAt(r, x, l)) return std::nullopt;
    if (!VanishesAt(r, x, kOldWordPrime)) return std::nullopt;
  }
  if (!IsExactIntegerRoot(r, 1) || !IsExactIntegerRoot(r, -1)) return std::nullopt;
  return r;
}

}  // namespace

int main() {
  std::printf(
      "# Degree-1000 equations with a_n = 1 and a_0 = 2095133040 whose low coefficients\n"
      "# were solved for so that the 32 divisors +-9699690 k (k | 216) of a_0 pass every\n"
      "# prime up to 61 and the 62-bit prime 4611686018427387847, although none is a root.\n"
      "# Written by bench/make_fake_roots.cpp. One equation a line, as typed: the degree,\n"
      "# then the coefficients from the highest power down. The line \"# roots: ...\" before\n"
      "# an equation lists all its rational roots, in listing order.\n");
  const std::pair<std::uint64_t, bool> shapes[] = {{1, false}, {2, false}, {3, true}};
  for (const auto& [seed, zero_rest] : shapes) {
    std::optional<std::vector<std::int64_t>> c;
    for (std::uint64_t attempt = 0; !c && attempt < 5; ++attempt)
      c = Make(seed * 100 + attempt, zero_rest);
    if (!c) {
      std::fprintf(stderr, "no equation for seed %llu\n", static_cast<unsigned long long>(seed));
      return 1;
    }
    // The true rational roots: every divisor of a_0, with either sign, tried exactly.
    std::string roots;
    std::vector<std::int64_t> divisors;
    for (std::int64_t d = 1; d * d <= kConstant; ++d) {
      if (kConstant % d != 0) continue;
      divisors.push_back(d);
      if (d * d != kConstant) divisors.push_back(kConstant / d);
    }
    std::sort(divisors.begin(), divisors.end());
    for (std::int64_t d : divisors)
      for (std::int64_t x : {d, -d})
        if (IsExactIntegerRoot(*c, x))
          roots += (roots.empty() ? "" : " ") + std::to_string(x) + "/1";
    std::printf("# roots: %s\n", roots.c_str());
    std::printf("%d", kDegree);
    for (std::size_t i = c->size(); i-- > 0;) std::printf(" %lld", static_cast<long long>((*c)[i]));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
