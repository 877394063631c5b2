#pragma once

#include <flint/fmpz.h>
#include <flint/nmod_vec.h>

#include <cstdint>
#include <span>
#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin {

// Decides whether a candidate fraction is a root of a fixed polynomial: first
// modulo a 62-bit prime drawn for this tester, which rejects a non-root at
// the cost of one Horner pass, then exactly over the integers.
class RootTester {
 public:
  // coefficients[i] belongs to x^i; at least two of them, the last non-zero.
  // `choice` picks the word prime; give each search a fresh random one.
  RootTester(std::span<const std::int32_t> coefficients, std::uint64_t choice);
  RootTester(const RootTester&) = delete;
  RootTester& operator=(const RootTester&) = delete;

  // A tester of no polynomial yet; Reset gives it one.
  RootTester() = default;
  // Tests on `coefficients` (kept by reference, as by the constructor) from
  // now on. The storage of the previous polynomial is reused: a tester reset
  // to no larger a polynomial allocates nothing.
  void Reset(std::span<const std::int32_t> coefficients, std::uint64_t choice);

  // Whether num/den is a root; den >= 1 and |num|, den below 2^62.
  bool IsRoot(std::int64_t num, std::uint64_t den);

  // The exact test alone: den*x - num divides the polynomial over the
  // integers. By Gauss's lemma that holds exactly when num/den, in lowest
  // terms, is a root. For 1 and -1 the value itself is summed instead, since
  // it fits in 64 bits (1001 terms below 2^31).
  bool IsRootExactly(std::int64_t num, std::uint64_t den);

  // The word prime this tester reduces modulo.
  std::uint64_t WordPrime() const { return word_prime_; }

 private:
  std::span<const std::int32_t> coefficients_;
  std::uint64_t word_prime_ = 0;
  nmod_t word_mod_{};
  // Any quotient of the polynomial by a linear factor has coefficients of at
  // most this many bits.
  mp_bitcnt_t quotient_bits_ = 0;
  // The coefficients modulo the word prime, reduced on the first word test.
  bool word_poly_ready_ = false;
  std::vector<mp_limb_t> word_poly_;
  Fmpz carry_;
};

}  // namespace quelbrin
