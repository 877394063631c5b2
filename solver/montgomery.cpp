#include "solver/montgomery.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin {

namespace {

// Up to this many points are evaluated by Horner's rule, more by FLINT's
// remainder tree, whose cost grows more slowly with the number of points.
constexpr slong kHornerPoints = 32;
// ... while the modulus has at most this many words: the Montgomery product
// costs 2 w^2 word products, beyond this more than GMP's multiplication and
// division.
constexpr mp_size_t kHornerWords = 16;
// The coefficients whose residues are held at once: 4096 of them take at
// most 512 KiB at 16 words.
constexpr slong kResidueBlock = 4096;

// Arithmetic modulo an odd M of w words in Montgomery's form, R = 2^(64 w):
// MulRedc gives a b R^-1 mod M, so a product with x R mod M is a product
// with x. Every value is below M, held as w words, least significant first.
using u128 = unsigned __int128;

struct MontgomeryModulus {
  std::vector<ulong> words;  // M
  ulong inverse = 0;         // -M^-1 mod 2^64
};

MontgomeryModulus MakeMontgomery(const fmpz_t modulus) {
  MontgomeryModulus m;
  m.words.resize(fmpz_size(modulus));
  fmpz_get_ui_array(m.words.data(), static_cast<slong>(m.words.size()), modulus);
  const ulong low = m.words[0];
  ulong inverse = low;  // correct to 3 bits for odd low; each step doubles that
  for (int i = 0; i < 5; ++i) inverse *= 2 - low * inverse;
  m.inverse = 0 - inverse;
  return m;
}

// out = a b R^-1 mod M by coarsely integrated operand scanning; `t` has w + 2
// words. out may be a or b.
inline __attribute__((always_inline)) void MulRedc(ulong* out, const ulong* a, const ulong* b,
                                                   const ulong* mod, ulong inverse, int w,
                                                   ulong* t) {
  for (int j = 0; j < w + 2; ++j) t[j] = 0;
  for (int i = 0; i < w; ++i) {
    u128 c = 0;
    for (int j = 0; j < w; ++j) {
      c += static_cast<u128>(a[j]) * b[i] + t[j];
      t[j] = static_cast<ulong>(c);
      c >>= 64;
    }
    c += t[w];
    t[w] = static_cast<ulong>(c);
    t[w + 1] = static_cast<ulong>(c >> 64);
    const ulong u = t[0] * inverse;
    c = (static_cast<u128>(u) * mod[0] + t[0]) >> 64;
    for (int j = 1; j < w; ++j) {
      c += static_cast<u128>(u) * mod[j] + t[j];
      t[j - 1] = static_cast<ulong>(c);
      c >>= 64;
    }
    c += t[w];
    t[w - 1] = static_cast<ulong>(c);
    t[w] = t[w + 1] + static_cast<ulong>(c >> 64);
  }
  // t < 2M: one subtraction at most.
  bool subtract = t[w] != 0;
  if (!subtract) {
    subtract = true;  // t == M subtracts too
    for (int j = w - 1; j >= 0; --j)
      if (t[j] != mod[j]) {
        subtract = t[j] > mod[j];
        break;
      }
  }
  if (subtract) {
    ulong borrow = 0;
    for (int j = 0; j < w; ++j) {
      const u128 d = static_cast<u128>(t[j]) - mod[j] - borrow;
      out[j] = static_cast<ulong>(d);
      borrow = static_cast<ulong>(d >> 64) & 1;
    }
  } else {
    for (int j = 0; j < w; ++j) out[j] = t[j];
  }
}

// a = a + b mod M.
inline __attribute__((always_inline)) void AddMod(ulong* a, const ulong* b, const ulong* mod,
                                                  int w) {
  ulong carry = 0;
  for (int j = 0; j < w; ++j) {
    const u128 s = static_cast<u128>(a[j]) + b[j] + carry;
    a[j] = static_cast<ulong>(s);
    carry = static_cast<ulong>(s >> 64);
  }
  bool subtract = carry != 0;
  if (!subtract) {
    subtract = true;
    for (int j = w - 1; j >= 0; --j)
      if (a[j] != mod[j]) {
        subtract = a[j] > mod[j];
        break;
      }
  }
  if (subtract) {
    ulong borrow = 0;
    for (int j = 0; j < w; ++j) {
      const u128 d = static_cast<u128>(a[j]) - mod[j] - borrow;
      a[j] = static_cast<ulong>(d);
      borrow = static_cast<ulong>(d >> 64) & 1;
    }
  }
}

// Horner's rule for s and s' together at every point, continued over one
// block of the residues (w words each, highest degree last): for each
// coefficient c from the top, d <- d x + v and v <- v x + c. Values and
// slopes hold w words per point, zero before the first block. `scaled`
// holds the points times R mod M.
inline __attribute__((always_inline)) void HornerWords(const ulong* residues, slong length,
                                                       const ulong* scaled, slong count,
                                                       const MontgomeryModulus& m, int w,
                                                       ulong* values, ulong* slopes, ulong* t) {
  const ulong* mod = m.words.data();
  for (slong i = length - 1; i >= 0; --i) {
    const ulong* c = residues + i * w;
    for (slong j = 0; j < count; ++j) {
      ulong* v = values + j * w;
      ulong* d = slopes + j * w;
      const ulong* x = scaled + j * w;
      MulRedc(d, d, x, mod, m.inverse, w, t);
      AddMod(d, v, mod, w);
      MulRedc(v, v, x, mod, m.inverse, w, t);
      AddMod(v, c, mod, w);
    }
  }
}

template <int kWords>
void HornerFixed(const ulong* residues, slong length, const ulong* scaled, slong count,
                 const MontgomeryModulus& m, ulong* values, ulong* slopes) {
  ulong t[kWords + 2];
  HornerWords(residues, length, scaled, count, m, kWords, values, slopes, t);
}

// HornerWords compiled for each word count up to kFixedHornerWords, so that
// its inner loops have fixed lengths; kHornerFixed[w - 1] is the one for w.
constexpr int kFixedHornerWords = 8;

template <std::size_t... kLess>
constexpr auto HornerFixedTable(std::index_sequence<kLess...>) {
  return std::array{&HornerFixed<static_cast<int>(kLess) + 1>...};
}

constexpr auto kHornerFixed = HornerFixedTable(std::make_index_sequence<kFixedHornerWords>());

}  // namespace

bool HornerPays(slong count, const fmpz_t modulus) {
  return count <= kHornerPoints && fmpz_size(modulus) <= kHornerWords;
}

// Horner's rule on the residues of the coefficients, all the points in one
// pass. The residues are made a block at a time, from the top, so that the
// memory beyond the polynomial stays a block's whatever its length: a whole
// copy of a long polynomial of small coefficients at w words each would be
// many times the polynomial itself.
void EvaluateWithSlopes(const fmpz_poly_t s, const fmpz_t modulus, const fmpz* points, slong count,
                        fmpz* values, fmpz* slopes) {
  const MontgomeryModulus m = MakeMontgomery(modulus);
  const int w = static_cast<int>(m.words.size());
  const slong length = fmpz_poly_length(s);
  const slong block = std::min(length, kResidueBlock);
  std::vector<ulong> residues(static_cast<std::size_t>(block * w));
  Fmpz r;
  std::vector<ulong> scaled(static_cast<std::size_t>(count * w));
  for (slong j = 0; j < count; ++j) {
    fmpz_mul_2exp(r.v, points + j, static_cast<ulong>(64 * w));
    fmpz_mod(r.v, r.v, modulus);
    fmpz_get_ui_array(scaled.data() + j * w, w, r.v);
  }
  std::vector<ulong> v(scaled.size(), 0), d(scaled.size(), 0);
  std::vector<ulong> t(static_cast<std::size_t>(w + 2));
  for (slong high = length; high > 0; high -= block) {
    // The coefficients low .. high - 1, the lowest first.
    const slong low = std::max<slong>(0, high - block);
    const fmpz* c = s->coeffs + low;
    const slong n = high - low;
    if (w == 1) {
      for (slong i = 0; i < n; ++i) residues[i] = fmpz_fdiv_ui(c + i, m.words[0]);
    } else {
      for (slong i = 0; i < n; ++i) {
        fmpz_mod(r.v, c + i, modulus);
        fmpz_get_ui_array(residues.data() + i * w, w, r.v);
      }
    }
    if (w <= kFixedHornerWords)
      kHornerFixed[w - 1](residues.data(), n, scaled.data(), count, m, v.data(), d.data());
    else
      HornerWords(residues.data(), n, scaled.data(), count, m, w, v.data(), d.data(), t.data());
  }
  for (slong j = 0; j < count; ++j) {
    fmpz_set_ui_array(values + j, v.data() + j * w, w);
    fmpz_set_ui_array(slopes + j, d.data() + j * w, w);
  }
}

}  // namespace quelbrin
