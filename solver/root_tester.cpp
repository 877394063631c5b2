#include "solver/root_tester.h"

#include <flint/flint.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod.h>
#include <flint/nmod_poly.h>
#include <flint/ulong_extras.h>

namespace quelbrin {

namespace {

constexpr mp_limb_t kWordPrime = 4611686018427387847ULL;  // largest prime below 2^62

}  // namespace

RootTester::RootTester(std::span<const std::int32_t> a) : coefficients_(a) {
  fmpz_poly_init2(poly_, static_cast<slong>(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i)
    fmpz_poly_set_coeff_si(poly_, static_cast<slong>(i), a[i]);
  fmpz_poly_init2(linear_, 2);
  fmpz_poly_init(quotient_);
  nmod_poly_init(word_poly_, kWordPrime);
  fmpz_poly_get_nmod_poly(word_poly_, poly_);
}

RootTester::~RootTester() {
  fmpz_poly_clear(poly_);
  fmpz_poly_clear(linear_);
  fmpz_poly_clear(quotient_);
  nmod_poly_clear(word_poly_);
}

bool RootTester::IsRoot(std::int64_t num, std::uint64_t den) {
  const std::uint64_t magnitude =
      (num < 0 ? -static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num)) % kWordPrime;
  const mp_limb_t num_mod = num < 0 && magnitude != 0 ? kWordPrime - magnitude : magnitude;
  const mp_limb_t x = nmod_mul(num_mod, n_invmod(den % kWordPrime, kWordPrime), word_poly_->mod);
  if (nmod_poly_evaluate_nmod(word_poly_, x) != 0) return false;
  return IsRootExactly(num, den);
}

bool RootTester::IsRootExactly(std::int64_t num, std::uint64_t den) {
  if (den == 1 && (num == 1 || num == -1)) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < coefficients_.size(); ++i)
      value += num < 0 && i % 2 == 1 ? -std::int64_t{coefficients_[i]} : coefficients_[i];
    return value == 0;
  }
  fmpz_poly_set_coeff_si(linear_, 0, -num);
  fmpz_poly_set_coeff_ui(linear_, 1, den);
  return fmpz_poly_divides(quotient_, poly_, linear_) != 0;
}

}  // namespace quelbrin
