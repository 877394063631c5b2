#pragma once

// The kernel of the fixtures' generators (make_sieve_blind.cpp,
// make_fake_roots.cpp): a block of unknown coefficients that must meet linear
// congruences modulo several moduli, solved with the solution as short as
// lattice reduction finds.

#include <flint/fmpz.h>
#include <flint/fmpz_lll.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin::bench {

// Congruences sum_i rows[k][i] y_i = targets[k] (mod modulus), one per row,
// on the block's unknowns y_0 .. y_(block-1); each row holds `block` entries
// below the modulus.
struct BlockCongruences {
  std::uint64_t modulus;
  std::vector<std::vector<std::uint64_t>> rows;
  std::vector<std::int64_t> targets;
};

// Solves for y (resized to `block`) meeting every system, each entry at most
// `bound` in magnitude, or returns false. Each system narrows the lattice of
// block changes that keep the systems before it, which LLL then reduces; the
// solution is the lattice point closest to the particular solution found on
// the way, by embedding it with the weight `weight` (large against the
// solution's entries).
inline bool SolveBlock(int block, const std::vector<BlockCongruences>& systems, std::int64_t bound,
                       slong weight, std::vector<std::int64_t>& y) {
  FmpzMat basis(block, block);  // rows: the block changes that keep every system met so far
  fmpz_mat_one(basis.v);
  FmpzVec y0(block);  // a particular solution so far
  fmpz_lll_t context;
  fmpz_lll_context_init_default(context);
  Fmpz sum, term;

  for (const BlockCongruences& congruences : systems) {
    const std::uint64_t m = congruences.modulus;
    const auto rows = static_cast<slong>(congruences.rows.size());
    NmodMat system(rows, block + 1, m);  // [D | t']: D = the rows times the basis
    for (slong k = 0; k < rows; ++k) {
      const std::vector<std::uint64_t>& row = congruences.rows[static_cast<std::size_t>(k)];
      for (int c = 0; c < block; ++c) {
        fmpz_zero(sum.v);
        for (int i = 0; i < block; ++i) {
          fmpz_mul_ui(term.v, fmpz_mat_entry(basis.v, c, i), row[static_cast<std::size_t>(i)]);
          fmpz_add(sum.v, sum.v, term.v);
        }
        nmod_mat_entry(system.v, k, c) = fmpz_fdiv_ui(sum.v, m);
      }
      // t' = the target less y0's value.
      fmpz_set_si(sum.v, congruences.targets[static_cast<std::size_t>(k)]);
      for (int i = 0; i < block; ++i) {
        fmpz_mul_ui(term.v, y0.v + i, row[static_cast<std::size_t>(i)]);
        fmpz_sub(sum.v, sum.v, term.v);
      }
      nmod_mat_entry(system.v, k, block) = fmpz_fdiv_ui(sum.v, m);
    }
    const slong rank = nmod_mat_rref(system.v);
    std::vector<int> pivot(static_cast<std::size_t>(rank));
    for (slong row = 0; row < rank; ++row) {
      int c = 0;
      while (nmod_mat_entry(system.v, row, c) == 0) ++c;
      if (c == block) return false;  // inconsistent
      pivot[static_cast<std::size_t>(row)] = c;
    }
    // y0 += the sum over pivots of z_c times basis row c, z_c from the last column.
    for (slong row = 0; row < rank; ++row) {
      const mp_limb_t z = nmod_mat_entry(system.v, row, block);
      for (int i = 0; i < block; ++i)
        fmpz_addmul_ui(y0.v + i, fmpz_mat_entry(basis.v, pivot[static_cast<std::size_t>(row)], i),
                       z);
    }
    // The kernel of D modulo m in basis coordinates: m e_c for each pivot c,
    // e_f - sum of rref[row][f] e_pivot(row) for each free column f.
    FmpzMat kernel(block, block);
    std::vector<bool> is_pivot(static_cast<std::size_t>(block), false);
    for (int c : pivot) is_pivot[static_cast<std::size_t>(c)] = true;
    for (int c : pivot) fmpz_set_ui(fmpz_mat_entry(kernel.v, c, c), m);
    for (int f = 0; f < block; ++f) {
      if (is_pivot[static_cast<std::size_t>(f)]) continue;
      fmpz_one(fmpz_mat_entry(kernel.v, f, f));
      for (slong row = 0; row < rank; ++row) {
        fmpz* entry = fmpz_mat_entry(kernel.v, f, pivot[static_cast<std::size_t>(row)]);
        fmpz_set_ui(entry, nmod_mat_entry(system.v, row, f));
        fmpz_neg(entry, entry);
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
  fmpz_set_si(fmpz_mat_entry(embedded.v, block, block), weight);
  fmpz_lll(embedded.v, nullptr, context);
  y.assign(static_cast<std::size_t>(block), 0);
  for (int k = 0; k <= block; ++k) {
    const fmpz* last = fmpz_mat_entry(embedded.v, k, block);
    if (!fmpz_fits_si(last) || std::llabs(fmpz_get_si(last)) != weight) continue;
    const int sign = fmpz_sgn(last);
    bool fits = true;
    for (int i = 0; i < block && fits; ++i) {
      const fmpz* v = fmpz_mat_entry(embedded.v, k, i);
      fits = fmpz_fits_si(v) && std::llabs(fmpz_get_si(v)) <= bound;
      if (fits) y[static_cast<std::size_t>(i)] = sign * fmpz_get_si(v);
    }
    if (fits) return true;
  }
  return false;
}

}  // namespace quelbrin::bench
