#pragma once

// Owners of FLINT objects: each initialises its object on construction and
// clears it on destruction, so that nothing FLINT allocates is lost when an
// exception (std::bad_alloc above all) leaves the scope that owns it. The
// object itself is the public member `v`, passed to FLINT's functions as it
// is. The handles are not copied; Fmpz and FmpzPoly move, leaving a zero.
// BigFraction, at the end, is a value of its own that copies and moves.

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpq_vec.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_mod.h>
#include <flint/fmpz_mod_poly.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>
#include <flint/fmpz_vec.h>
#include <flint/nmod_mat.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

#include <memory>
#include <string>

namespace quelbrin {

// An integer of any size, 0 at first.
struct Fmpz {
  Fmpz() { fmpz_init(v); }
  explicit Fmpz(slong value) { fmpz_init_set_si(v, value); }
  ~Fmpz() { fmpz_clear(v); }
  Fmpz(Fmpz&& other) noexcept {
    fmpz_init(v);
    fmpz_swap(v, other.v);
  }
  Fmpz& operator=(Fmpz&& other) noexcept {
    fmpz_swap(v, other.v);
    return *this;
  }
  Fmpz(const Fmpz&) = delete;
  Fmpz& operator=(const Fmpz&) = delete;
  fmpz_t v;
};

// A rational number, 0 at first; see BigFraction for a value to keep.
struct Fmpq {
  Fmpq() { fmpq_init(v); }
  ~Fmpq() { fmpq_clear(v); }
  Fmpq(const Fmpq&) = delete;
  Fmpq& operator=(const Fmpq&) = delete;
  fmpq_t v;
};

// A polynomial with integer coefficients, 0 at first.
struct FmpzPoly {
  FmpzPoly() { fmpz_poly_init(v); }
  ~FmpzPoly() { fmpz_poly_clear(v); }
  FmpzPoly(FmpzPoly&& other) noexcept {
    fmpz_poly_init(v);
    fmpz_poly_swap(v, other.v);
  }
  FmpzPoly& operator=(FmpzPoly&& other) noexcept {
    fmpz_poly_swap(v, other.v);
    return *this;
  }
  FmpzPoly(const FmpzPoly&) = delete;
  FmpzPoly& operator=(const FmpzPoly&) = delete;
  fmpz_poly_t v;
};

// `length` integers side by side, all 0, as FLINT's vector functions take them.
struct FmpzVec {
  explicit FmpzVec(slong count) : v(_fmpz_vec_init(count)), length(count) {}
  ~FmpzVec() { _fmpz_vec_clear(v, length); }
  FmpzVec(const FmpzVec&) = delete;
  FmpzVec& operator=(const FmpzVec&) = delete;
  fmpz* const v;
  const slong length;
};

// `length` rational numbers side by side, all 0.
struct FmpqVec {
  explicit FmpqVec(slong count) : v(_fmpq_vec_init(count)), length(count) {}
  ~FmpqVec() { _fmpq_vec_clear(v, length); }
  FmpqVec(const FmpqVec&) = delete;
  FmpqVec& operator=(const FmpqVec&) = delete;
  fmpq* const v;
  const slong length;
};

// The factors of a polynomial with integer coefficients.
struct FmpzPolyFactor {
  FmpzPolyFactor() { fmpz_poly_factor_init(v); }
  ~FmpzPolyFactor() { fmpz_poly_factor_clear(v); }
  FmpzPolyFactor(const FmpzPolyFactor&) = delete;
  FmpzPolyFactor& operator=(const FmpzPolyFactor&) = delete;
  fmpz_poly_factor_t v;
};

// A polynomial modulo a word-sized `modulus`, 0 at first.
struct NmodPoly {
  explicit NmodPoly(ulong modulus) { nmod_poly_init(v, modulus); }
  ~NmodPoly() { nmod_poly_clear(v); }
  NmodPoly(const NmodPoly&) = delete;
  NmodPoly& operator=(const NmodPoly&) = delete;
  nmod_poly_t v;
};

// The factors of a polynomial modulo a word-sized prime.
struct NmodPolyFactor {
  NmodPolyFactor() { nmod_poly_factor_init(v); }
  ~NmodPolyFactor() { nmod_poly_factor_clear(v); }
  NmodPolyFactor(const NmodPolyFactor&) = delete;
  NmodPolyFactor& operator=(const NmodPolyFactor&) = delete;
  nmod_poly_factor_t v;
};

// Arithmetic modulo an integer of any size; the modulus may be changed later.
struct FmpzModCtx {
  explicit FmpzModCtx(const fmpz_t modulus) { fmpz_mod_ctx_init(v, modulus); }
  ~FmpzModCtx() { fmpz_mod_ctx_clear(v); }
  FmpzModCtx(const FmpzModCtx&) = delete;
  FmpzModCtx& operator=(const FmpzModCtx&) = delete;
  fmpz_mod_ctx_t v;
};

// A polynomial modulo the modulus of `context`, which must outlive it.
struct FmpzModPoly {
  explicit FmpzModPoly(const fmpz_mod_ctx_t context) : ctx(context) { fmpz_mod_poly_init(v, ctx); }
  ~FmpzModPoly() { fmpz_mod_poly_clear(v, ctx); }
  FmpzModPoly(const FmpzModPoly&) = delete;
  FmpzModPoly& operator=(const FmpzModPoly&) = delete;
  const fmpz_mod_ctx_struct* ctx;
  fmpz_mod_poly_t v;
};

// A matrix of integers of any size, all 0.
struct FmpzMat {
  FmpzMat(slong rows, slong columns) { fmpz_mat_init(v, rows, columns); }
  ~FmpzMat() { fmpz_mat_clear(v); }
  FmpzMat(const FmpzMat&) = delete;
  FmpzMat& operator=(const FmpzMat&) = delete;
  fmpz_mat_t v;
};

// A matrix modulo a word-sized `modulus`, all 0.
struct NmodMat {
  NmodMat(slong rows, slong columns, ulong modulus) { nmod_mat_init(v, rows, columns, modulus); }
  ~NmodMat() { nmod_mat_clear(v); }
  NmodMat(const NmodMat&) = delete;
  NmodMat& operator=(const NmodMat&) = delete;
  nmod_mat_t v;
};

// FLINT's random state, for drawing test and benchmark numbers.
struct FlintRand {
  FlintRand() { flint_randinit(v); }
  ~FlintRand() { flint_randclear(v); }
  FlintRand(const FlintRand&) = delete;
  FlintRand& operator=(const FlintRand&) = delete;
  flint_rand_t v;
};

// The decimal text of an integer of any size, "-" before a negative one.
inline std::string DecimalText(const fmpz_t value) {
  const std::unique_ptr<char, decltype(&flint_free)> text(fmpz_get_str(nullptr, 10, value),
                                                          &flint_free);
  return text.get();
}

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

}  // namespace quelbrin
