#include "solver/root_tester.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/nmod.h>
#include <flint/nmod_poly.h>
#include <flint/ulong_extras.h>

#include <bit>
#include <cassert>

#include "solver/word_primes.h"

namespace quelbrin {

RootTester::RootTester(std::span<const std::int32_t> a, std::uint64_t choice) { Reset(a, choice); }

void RootTester::Reset(std::span<const std::int32_t> a, std::uint64_t choice) {
  assert(a.size() >= 2 && a.back() != 0);
  coefficients_ = a;
  word_prime_ = kWordPrimes[choice % kWordPrimes.size()];
  nmod_init(&word_mod_, word_prime_);
  word_poly_ready_ = false;
  // Landau's inequality and the coefficient bound for a factor Q of degree
  // m = n - 1 over the integers: |q_j| <= C(m, j) M(Q) <= 2^m M(P) <= 2^m ||P||_2,
  // since M(P) = M(Q) M(P / Q) and the Mahler measure of an integer
  // polynomial is at least 1. ||P||_2^2 < 1001 * 2^62 fits in 128 bits.
  unsigned __int128 square_sum = 0;
  for (std::int32_t c : a) square_sum += static_cast<unsigned __int128>(std::int64_t{c} * c);
  const auto high = static_cast<std::uint64_t>(square_sum >> 64);
  const int square_bits = high != 0 ? 128 - std::countl_zero(high)
                                    : 64 - std::countl_zero(static_cast<std::uint64_t>(square_sum));
  // ||P||_2 < 2^ceil(square_bits / 2), and a value below 2^k has at most k bits.
  quotient_bits_ = (a.size() - 2) + static_cast<mp_bitcnt_t>((square_bits + 1) / 2);
}

bool RootTester::IsRoot(std::int64_t num, std::uint64_t den) {
  if (den == 1 && (num == 1 || num == -1)) return IsRootExactly(num, den);
  if (!word_poly_ready_) {
    word_poly_.resize(coefficients_.size());
    for (std::size_t i = 0; i < coefficients_.size(); ++i) {
      const std::int32_t c = coefficients_[i];
      word_poly_[i] = c >= 0 ? static_cast<mp_limb_t>(c)
                             : word_prime_ - static_cast<mp_limb_t>(-std::int64_t{c});
    }
    word_poly_ready_ = true;
  }
  const std::uint64_t magnitude =
      (num < 0 ? -static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num)) % word_prime_;
  const mp_limb_t num_mod = num < 0 && magnitude != 0 ? word_prime_ - magnitude : magnitude;
  const mp_limb_t x = nmod_mul(num_mod, n_invmod(den % word_prime_, word_prime_), word_mod_);
  // A root's value is 0 modulo every prime; a non-zero residue proves a non-root.
  if (_nmod_poly_evaluate_nmod(word_poly_.data(), static_cast<slong>(word_poly_.size()), x,
                               word_mod_) != 0)
    return false;
  return IsRootExactly(num, den);
}

bool RootTester::IsRootExactly(std::int64_t num, std::uint64_t den) {
  const auto& a = coefficients_;
  if (den == 1 && (num == 1 || num == -1)) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      value += num < 0 && i % 2 == 1 ? -std::int64_t{a[i]} : a[i];
    return value == 0;
  }
  // Synthetic division by den*x - num from the top: the quotient's
  // coefficients are q_(k-1) = (a_k + num * q_k) / den, and the remainder is
  // a_0 + num * q_0. Each division must be exact, and no coefficient of a true
  // quotient exceeds quotient_bits_, so a false candidate is given up as soon
  // as its quotient grows past that: its cost stays that of a true one, not
  // that of a division whose numbers grow by log2|num| bits a step.
  assert(den >= 1 && den < (std::uint64_t{1} << 62));
  const auto den_si = static_cast<slong>(den);
  fmpz_set_si(carry_.v, a.back());
  for (std::size_t k = a.size() - 1; k >= 1; --k) {
    if (den != 1) {
      if (!fmpz_divisible_si(carry_.v, den_si)) return false;
      fmpz_divexact_ui(carry_.v, carry_.v, den);
    }
    if (fmpz_bits(carry_.v) > quotient_bits_) return false;
    fmpz_mul_si(carry_.v, carry_.v, num);
    fmpz_add_si(carry_.v, carry_.v, a[k - 1]);
  }
  return fmpz_is_zero(carry_.v);
}

}  // namespace quelbrin
