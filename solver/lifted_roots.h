#pragma once

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quelbrin {

// A rational number of any size in lowest terms, denominator >= 1; owns its
// FLINT value.
class BigFraction {
 public:
  BigFraction() { fmpq_init(value_); }
  explicit BigFraction(const fmpq_t value) {
    fmpq_init(value_);
    fmpq_set(value_, value);
  }
  ~BigFraction() { fmpq_clear(value_); }
  BigFraction(const BigFraction& other) : BigFraction(other.value_) {}
  BigFraction& operator=(const BigFraction& other) {
    fmpq_set(value_, other.value_);
    return *this;
  }
  BigFraction(BigFraction&& other) noexcept {
    fmpq_init(value_);
    fmpq_swap(value_, other.value_);
  }
  BigFraction& operator=(BigFraction&& other) noexcept {
    fmpq_swap(value_, other.value_);
    return *this;
  }

  const fmpz* Numerator() const { return fmpq_numref(value_); }
  const fmpz* Denominator() const { return fmpq_denref(value_); }
  const fmpq* Value() const { return value_; }
  friend bool operator==(const BigFraction& a, const BigFraction& b) {
    return fmpq_equal(a.value_, b.value_) != 0;
  }

 private:
  fmpq_t value_;
};

// The text of a root line: "0", "p/q" or "-p/q".
std::string RootText(const BigFraction& root);

// How the search spends its effort; the result never depends on it.
struct LiftingTuning {
  // The seed of the drawn primes; 0 takes one from the system's entropy.
  std::uint64_t seed = 0;
  // Confirm each candidate root exactly where it is met, instead of
  // presuming those that vanish modulo a word prime and confirming them
  // together at the end (the path taken should that confirmation fail).
  bool confirm_each = false;
};

// Every distinct rational root of `poly` (degree >= 1, any coefficient size),
// in listing order: 0 first, then by increasing denominator, then by
// increasing absolute numerator, the positive root before the negative one.
// Finds them p-adically, without enumerating divisors of the coefficients.
std::vector<BigFraction> FindRationalRootsLifted(const fmpz_poly_t poly,
                                                 const LiftingTuning& tuning = {});

}  // namespace quelbrin
