#pragma once

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin {

// A polynomial with integer coefficients of any size, built as a product of
// chosen factors; it starts as 1.
class BigPoly {
 public:
  BigPoly() {
    fmpz_poly_init(p_);
    fmpz_poly_set_si(p_, 1);
  }
  // Index i of `c`: the coefficient of x^i.
  explicit BigPoly(const std::vector<std::int32_t>& c) {
    fmpz_poly_init(p_);
    for (std::size_t i = 0; i < c.size(); ++i)
      fmpz_poly_set_coeff_si(p_, static_cast<slong>(i), c[i]);
  }
  ~BigPoly() { fmpz_poly_clear(p_); }
  BigPoly(const BigPoly&) = delete;
  BigPoly& operator=(const BigPoly&) = delete;

  // Times (den x - num), `times` times.
  void MultiplyByLinear(const fmpz_t den, const fmpz_t num, int times = 1) {
    fmpz_poly_t f;
    fmpz_poly_init(f);
    fmpz_poly_set_coeff_fmpz(f, 0, num);
    fmpz_poly_neg(f, f);
    fmpz_poly_set_coeff_fmpz(f, 1, den);
    for (int i = 0; i < times; ++i) fmpz_poly_mul(p_, p_, f);
    fmpz_poly_clear(f);
  }
  // The same with the numbers in decimal.
  void MultiplyByLinear(const std::string& den, const std::string& num, int times = 1) {
    fmpz_t d, n;
    fmpz_init(d);
    fmpz_init(n);
    fmpz_set_str(d, den.c_str(), 10);
    fmpz_set_str(n, num.c_str(), 10);
    MultiplyByLinear(d, n, times);
    fmpz_clear(d);
    fmpz_clear(n);
  }
  void MultiplyByLinear(std::int64_t den, std::int64_t num, int times = 1) {
    MultiplyByLinear(std::to_string(den), std::to_string(num), times);
  }
  // Times x^m + c.
  void MultiplyByBinomial(slong m, const fmpz_t c) {
    fmpz_poly_t f;
    fmpz_poly_init(f);
    fmpz_poly_set_coeff_si(f, m, 1);
    fmpz_poly_set_coeff_fmpz(f, 0, c);
    fmpz_poly_mul(p_, p_, f);
    fmpz_poly_clear(f);
  }
  void MultiplyByBinomial(slong m, slong c) {
    fmpz_t value;
    fmpz_init_set_si(value, c);
    MultiplyByBinomial(m, value);
    fmpz_clear(value);
  }
  // Times a random polynomial of the given degree with coefficients of
  // `bits` bits and non-zero ends.
  void MultiplyByRandom(slong degree, flint_bitcnt_t bits, std::mt19937_64& rng) {
    fmpz_poly_t f;
    fmpz_poly_init(f);
    fmpz_t c;
    fmpz_init(c);
    for (slong i = 0; i <= degree; ++i) {
      fmpz_zero(c);
      for (flint_bitcnt_t b = 0; b < bits; b += 32) {
        fmpz_mul_2exp(c, c, 32);
        fmpz_add_ui(c, c, rng() & 0xffffffffu);
      }
      fmpz_fdiv_r_2exp(c, c, bits);
      if (rng() & 1) fmpz_neg(c, c);
      if (fmpz_is_zero(c) && (i == 0 || i == degree)) fmpz_one(c);
      fmpz_poly_set_coeff_fmpz(f, i, c);
    }
    fmpz_poly_mul(p_, p_, f);
    fmpz_clear(c);
    fmpz_poly_clear(f);
  }
  void MultiplyBy(const BigPoly& other) { fmpz_poly_mul(p_, p_, other.p_); }
  void Scale(slong factor) { fmpz_poly_scalar_mul_si(p_, p_, factor); }
  void ShiftLeft(slong zeros) { fmpz_poly_shift_left(p_, p_, zeros); }
  const fmpz_poly_struct* Get() const { return p_; }

 private:
  fmpz_poly_t p_;
};

}  // namespace quelbrin
