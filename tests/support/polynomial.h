#pragma once

// The polynomials of the tests, fuzzers and benchmarks: integer coefficients
// of any size, built as a product of chosen factors.

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin::support {

using Coeffs = std::vector<std::int32_t>;  // index i: coefficient of x^i

// A random integer below 2^bits in absolute value, of either sign when
// `sign`, drawn 32 bits at a time.
inline void RandomInteger(fmpz_t value, flint_bitcnt_t bits, std::mt19937_64& rng, bool sign) {
  fmpz_zero(value);
  for (flint_bitcnt_t b = 0; b < bits; b += 32) {
    fmpz_mul_2exp(value, value, 32);
    fmpz_add_ui(value, value, rng() & 0xffffffffu);
  }
  fmpz_fdiv_r_2exp(value, value, bits);
  if (sign && (rng() & 1)) fmpz_neg(value, value);
}

// A polynomial with integer coefficients of any size; it starts as 1.
class Polynomial {
 public:
  Polynomial() { fmpz_poly_set_si(p_.v, 1); }
  // Index i of `c`: the coefficient of x^i.
  explicit Polynomial(const Coeffs& c) {
    for (std::size_t i = 0; i < c.size(); ++i)
      fmpz_poly_set_coeff_si(p_.v, static_cast<slong>(i), c[i]);
  }

  // Times (den x - num), `times` times.
  void MultiplyByLinear(const fmpz_t den, const fmpz_t num, int times = 1) {
    FmpzPoly f;
    fmpz_poly_set_coeff_fmpz(f.v, 0, num);
    fmpz_poly_neg(f.v, f.v);
    fmpz_poly_set_coeff_fmpz(f.v, 1, den);
    for (int i = 0; i < times; ++i) fmpz_poly_mul(p_.v, p_.v, f.v);
  }
  // The same with the numbers in decimal.
  void MultiplyByLinear(const std::string& den, const std::string& num, int times = 1) {
    Fmpz d, n;
    fmpz_set_str(d.v, den.c_str(), 10);
    fmpz_set_str(n.v, num.c_str(), 10);
    MultiplyByLinear(d.v, n.v, times);
  }
  void MultiplyByLinear(std::int64_t den, std::int64_t num, int times = 1) {
    const Fmpz d(den), n(num);
    MultiplyByLinear(d.v, n.v, times);
  }
  // Times x^m + c.
  void MultiplyByBinomial(slong m, const fmpz_t c) {
    FmpzPoly f;
    fmpz_poly_set_coeff_si(f.v, m, 1);
    fmpz_poly_set_coeff_fmpz(f.v, 0, c);
    fmpz_poly_mul(p_.v, p_.v, f.v);
  }
  void MultiplyByBinomial(slong m, slong c) {
    const Fmpz value(c);
    MultiplyByBinomial(m, value.v);
  }
  // Times a random polynomial of the given degree with coefficients of
  // `bits` bits (RandomInteger) and non-zero ends.
  void MultiplyByRandom(slong degree, flint_bitcnt_t bits, std::mt19937_64& rng) {
    FmpzPoly f;
    Fmpz c;
    for (slong i = 0; i <= degree; ++i) {
      RandomInteger(c.v, bits, rng, true);
      if (fmpz_is_zero(c.v) && (i == 0 || i == degree)) fmpz_one(c.v);
      fmpz_poly_set_coeff_fmpz(f.v, i, c.v);
    }
    fmpz_poly_mul(p_.v, p_.v, f.v);
  }
  void MultiplyBy(const Polynomial& other) { fmpz_poly_mul(p_.v, p_.v, other.p_.v); }
  void MultiplyBy(const fmpz_poly_t other) { fmpz_poly_mul(p_.v, p_.v, other); }
  void MultiplyBy(const Coeffs& c) { MultiplyBy(Polynomial(c)); }
  void Scale(slong factor) { fmpz_poly_scalar_mul_si(p_.v, p_.v, factor); }
  void ShiftLeft(slong zeros) { fmpz_poly_shift_left(p_.v, p_.v, zeros); }

  const fmpz_poly_struct* Get() const { return p_.v; }
  fmpz_poly_struct* Get() { return p_.v; }
  slong Degree() const { return fmpz_poly_degree(p_.v); }

  // The coefficients, or nullopt when one is beyond the window's range
  // -2147483647..2147483647.
  std::optional<Coeffs> ToCoeffs() const {
    const slong bits = fmpz_poly_max_bits(p_.v);
    if (bits > 31 || bits < -31) return std::nullopt;
    Coeffs out(static_cast<std::size_t>(fmpz_poly_length(p_.v)));
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<std::int32_t>(fmpz_poly_get_coeff_si(p_.v, static_cast<slong>(i)));
    return out;
  }

 private:
  FmpzPoly p_;
};

}  // namespace quelbrin::support
