// Speed of the lifted search on equations far past the window's limits,
// against complete factorisation by FLINT on the same equations.

#include <benchmark/benchmark.h>
#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>
#include <flint/fmpz_vec.h>
#include <flint/ulong_extras.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/lifted_roots.h"
#include "tests/support/polynomial.h"

namespace {

using quelbrin::FindRationalRootsLifted;
using quelbrin::Fmpz;
using quelbrin::FmpzPoly;
using Poly = quelbrin::support::Polynomial;

// A random integer of exactly up to `bits` bits, either sign when `sign`.
void RandomInteger(fmpz_t c, flint_bitcnt_t bits, std::mt19937_64& rng, bool sign) {
  fmpz_zero(c);
  for (flint_bitcnt_t b = 0; b < bits; b += 64) {
    fmpz_mul_2exp(c, c, 64);
    fmpz_add_ui(c, c, rng());
  }
  fmpz_fdiv_r_2exp(c, c, bits);
  if (sign && (rng() & 1)) fmpz_neg(c, c);
}

// Times a random factor of the given degree, coefficients of `bits` bits, or
// in -9..9 when bits is 0; the ends are non-zero.
void TimesRandom(Poly& poly, slong degree, flint_bitcnt_t bits, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  FmpzPoly f;
  fmpz_poly_fit_length(f.v, degree + 1);
  Fmpz c;
  for (slong i = 0; i <= degree; ++i) {
    if (bits == 0)
      fmpz_set_si(c.v, static_cast<slong>(rng() % 19) - 9);
    else
      RandomInteger(c.v, bits, rng, true);
    if (fmpz_is_zero(c.v) && (i == 0 || i == degree)) fmpz_one(c.v);
    fmpz_poly_set_coeff_fmpz(f.v, i, c.v);
  }
  fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
}

// Times `count` factors b x - a with a, b random of up to `bits` bits.
void TimesPlantedRoots(Poly& poly, int count, flint_bitcnt_t bits, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  FmpzPoly f;
  Fmpz c;
  for (int i = 0; i < count; ++i) {
    RandomInteger(c.v, bits, rng, true);
    fmpz_poly_set_coeff_fmpz(f.v, 0, c.v);
    RandomInteger(c.v, bits, rng, false);
    if (fmpz_is_zero(c.v)) fmpz_one(c.v);
    fmpz_poly_set_coeff_fmpz(f.v, 1, c.v);
    fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
  }
}

// Times x - i for every i in -bound..bound.
void TimesConsecutiveRoots(Poly& poly, slong bound) {
  FmpzPoly f;
  std::vector<slong> values;
  for (slong i = -bound; i <= bound; ++i) values.push_back(i);
  quelbrin::FmpzVec r(static_cast<slong>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) fmpz_set_si(r.v + i, values[i]);
  fmpz_poly_product_roots_fmpz_vec(f.v, r.v, r.length);
  fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
}

// Times the cyclotomic polynomials of order 1..last.
void TimesCyclotomics(Poly& poly, ulong last) {
  FmpzPoly f;
  for (ulong m = 1; m <= last; ++m) {
    fmpz_poly_cyclotomic(f.v, m);
    fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
  }
}

// Times `count` random factors of degree 1 or 2 with coefficients in
// -bound..bound and non-zero ends.
void TimesSmallFactors(Poly& poly, int count, slong bound, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  FmpzPoly f;
  for (int i = 0; i < count; ++i) {
    const slong degree = 1 + static_cast<slong>(rng() % 2);
    fmpz_poly_zero(f.v);
    for (slong j = 0; j <= degree; ++j) {
      slong c = static_cast<slong>(rng() % static_cast<ulong>(2 * bound + 1)) - bound;
      if (c == 0 && (j == 0 || j == degree)) c = 1;
      fmpz_poly_set_coeff_si(f.v, j, c);
    }
    fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
  }
}

// Times `count` factors a x^2 - d with d random of `bits` bits, and a = 1
// or random of `bits` bits when `wide`, with a d no square: about half of
// them have roots modulo any odd prime, and none has a rational root.
void TimesQuadratics(Poly& poly, int count, flint_bitcnt_t bits, bool wide, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  FmpzPoly f;
  Fmpz a, d, ad;
  for (int i = 0; i < count; ++i) {
    do {
      fmpz_one(a.v);
      if (wide) RandomInteger(a.v, bits, rng, false);
      RandomInteger(d.v, bits, rng, false);
      fmpz_mul(ad.v, a.v, d.v);
    } while (fmpz_is_zero(a.v) || fmpz_is_square(ad.v));
    fmpz_neg(d.v, d.v);
    fmpz_poly_zero(f.v);
    fmpz_poly_set_coeff_fmpz(f.v, 2, a.v);
    fmpz_poly_set_coeff_fmpz(f.v, 0, d.v);
    fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
  }
}

// A random integer of exactly `bits` bits, of either sign, made a word at a
// time in one array: RandomInteger's shifts would cost the square of the
// length.
void RandomLongInteger(fmpz_t value, flint_bitcnt_t bits, std::mt19937_64& rng) {
  std::vector<ulong> words((bits + 63) / 64);
  for (ulong& word : words) word = rng();
  fmpz_set_ui_array(value, words.data(), static_cast<slong>(words.size()));
  fmpz_fdiv_r_2exp(value, value, bits);
  fmpz_setbit(value, bits - 1);
  if (rng() % 2 == 1) fmpz_neg(value, value);
}

// Times `count` random a x^2 + b x + c of `bits` bits, a > 0 and the
// discriminant no square: about half of them have two roots modulo any
// prime, none of them rational, and none of the product's shortcuts for
// even polynomials applies.
void TimesGeneralQuadratics(Poly& poly, int count, flint_bitcnt_t bits, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  FmpzPoly f;
  Fmpz a, b, c, discriminant, t;
  for (int i = 0; i < count; ++i) {
    do {
      RandomInteger(a.v, bits, rng, true);
      RandomInteger(b.v, bits, rng, false);
      RandomInteger(c.v, bits, rng, false);
      fmpz_mul(discriminant.v, b.v, b.v);
      fmpz_mul(t.v, a.v, c.v);
      fmpz_submul_ui(discriminant.v, t.v, 4);
    } while (fmpz_is_zero(a.v) || fmpz_is_zero(c.v) || fmpz_is_square(discriminant.v));
    fmpz_poly_zero(f.v);
    fmpz_poly_set_coeff_fmpz(f.v, 2, a.v);
    fmpz_poly_set_coeff_fmpz(f.v, 1, b.v);
    fmpz_poly_set_coeff_fmpz(f.v, 0, c.v);
    fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
  }
}

// Times c x^m - d with c and d random of `bits` bits, non-zero.
void TimesBinomial(Poly& poly, slong m, flint_bitcnt_t bits, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  FmpzPoly f;
  Fmpz c;
  RandomInteger(c.v, bits, rng, false);
  if (fmpz_is_zero(c.v)) fmpz_one(c.v);
  fmpz_poly_set_coeff_fmpz(f.v, m, c.v);
  RandomInteger(c.v, bits, rng, false);
  if (fmpz_is_zero(c.v)) fmpz_one(c.v);
  fmpz_neg(c.v, c.v);
  fmpz_poly_set_coeff_fmpz(f.v, 0, c.v);
  fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
}

// Times (b x - a)^m with a, b random of up to `bits` bits.
void TimesPowerOfLinear(Poly& poly, ulong m, flint_bitcnt_t bits, std::uint64_t seed) {
  Poly f;
  TimesPlantedRoots(f, 1, bits, seed);
  FmpzPoly power;
  fmpz_poly_pow(power.v, f.Get(), m);
  fmpz_poly_mul(poly.Get(), poly.Get(), power.v);
}

// The product of the primes in [low, high).
void PrimeProduct(fmpz_t product, ulong low, ulong high) {
  fmpz_one(product);
  for (ulong p = n_nextprime(low - 1, 1); p < high; p = n_nextprime(p, 1))
    fmpz_mul_ui(product, product, p);
}

// Times T = (x^2 - 2)(x^2 - 3)(x^2 - 6), which has roots modulo every prime,
// times T(x + M) for M the product of the odd primes below 2040, whose roots
// meet those of T modulo each of them, times (v x)^5040 - u^5040 with u and
// v random of 32 bits.
void TimesT236(Poly& poly, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  FmpzPoly t, shift, shifted, f;
  fmpz_poly_one(t.v);
  for (slong d : {2, 3, 6}) {
    fmpz_poly_zero(f.v);
    fmpz_poly_set_coeff_si(f.v, 2, 1);
    fmpz_poly_set_coeff_si(f.v, 0, -d);
    fmpz_poly_mul(t.v, t.v, f.v);
  }
  Fmpz c;
  PrimeProduct(c.v, 3, 2040);
  fmpz_poly_set_coeff_fmpz(shift.v, 0, c.v);
  fmpz_poly_set_coeff_si(shift.v, 1, 1);
  fmpz_poly_compose(shifted.v, t.v, shift.v);
  fmpz_poly_mul(poly.Get(), poly.Get(), t.v);
  fmpz_poly_mul(poly.Get(), poly.Get(), shifted.v);
  fmpz_poly_zero(f.v);
  fmpz_set_ui(c.v, (rng() >> 32) | 1);
  fmpz_pow_ui(c.v, c.v, 5040);
  fmpz_poly_set_coeff_fmpz(f.v, 5040, c.v);
  fmpz_set_ui(c.v, (rng() >> 32) | 1);
  fmpz_pow_ui(c.v, c.v, 5040);
  fmpz_neg(c.v, c.v);
  fmpz_poly_set_coeff_fmpz(f.v, 0, c.v);
  fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
}

enum class Family {
  Deg10kWide,
  Deg100k,
  Unity100k,
  Unity5040TimesRandom,
  NoRoot10k,
  Deg1M,
  Consecutive1201,
  Cyclotomic1To150,
  SmallFactors200,
  Unity5040TimesWide,
  Quadratics200,
  WideQuadratics200,
  GeneralQuadratics200,
  GeneralQuadratics1000,
  Deg36Huge,
  LinearHuge,
  CubicHuge,
  SparseBinomial,
  LeadOfSmallPrimes,
  T236,
  PowerOfLinear1000,
  Powers300And200,
  SquareOfLong,
};

void Build(Poly& poly, Family family) {
  switch (family) {
    case Family::Deg10kWide:  // 5 roots of 64 bits, cofactor of 256-bit coefficients
      TimesPlantedRoots(poly, 5, 64, 1);
      TimesRandom(poly, 10000 - 5, 256, 2);
      break;
    case Family::Deg100k:
      TimesPlantedRoots(poly, 3, 20, 3);
      TimesRandom(poly, 100000 - 3, 64, 4);
      break;
    case Family::Unity100k:
      poly.MultiplyByBinomial(100000, -1);
      break;
    case Family::Unity5040TimesRandom:
      poly.MultiplyByBinomial(5040, -1);
      TimesRandom(poly, 1000, 32, 5);
      break;
    case Family::NoRoot10k:
      TimesRandom(poly, 10000, 64, 6);
      break;
    case Family::Deg1M:
      TimesPlantedRoots(poly, 2, 8, 7);
      TimesRandom(poly, 1000000 - 2, 0, 8);
      break;
    case Family::Consecutive1201:
      TimesConsecutiveRoots(poly, 600);
      break;
    case Family::Cyclotomic1To150:
      TimesCyclotomics(poly, 150);
      break;
    case Family::SmallFactors200:
      TimesSmallFactors(poly, 200, 20, 9);
      break;
    case Family::Quadratics200:
      TimesQuadratics(poly, 200, 32, false, 11);
      break;
    case Family::WideQuadratics200:
      TimesQuadratics(poly, 200, 32, true, 12);
      break;
    case Family::GeneralQuadratics200:  // 200 of 128 bits
      TimesGeneralQuadratics(poly, 200, 128, 26);
      break;
    case Family::GeneralQuadratics1000:  // 1000 of 32 bits
      TimesGeneralQuadratics(poly, 1000, 32, 27);
      break;
    case Family::Deg36Huge: {  // a root of 32 bits times degree 35 of 10^7-bit coefficients
      TimesPlantedRoots(poly, 1, 32, 28);
      std::mt19937_64 rng(29);
      FmpzPoly f;
      Fmpz c;
      for (slong i = 0; i <= 35; ++i) {
        RandomLongInteger(c.v, 10000000, rng);
        fmpz_poly_set_coeff_fmpz(f.v, i, c.v);
      }
      fmpz_poly_mul(poly.Get(), poly.Get(), f.v);
      break;
    }
    case Family::LinearHuge:  // x - d, d of 3 321 930 bits (10^6 digits)
      TimesBinomial(poly, 1, 3321930, 13);
      fmpz_one(poly.Get()->coeffs + 1);
      break;
    case Family::CubicHuge:  // (b x - a)(c x^2 - d), all of 3 321 930 bits
      TimesPlantedRoots(poly, 1, 3321930, 14);
      TimesBinomial(poly, 2, 3321930, 15);
      break;
    case Family::SparseBinomial:  // a x^999983 - d, 2 000-bit a and d
      TimesBinomial(poly, 999983, 2000, 16);
      break;
    case Family::LeadOfSmallPrimes: {  // every prime 64..511 divides the leading coefficient
      TimesRandom(poly, 1000000, 0, 17);
      Fmpz m;
      PrimeProduct(m.v, 64, 512);
      fmpz_mul(fmpz_poly_lead(poly.Get()), fmpz_poly_lead(poly.Get()), m.v);
      break;
    }
    case Family::T236:
      TimesT236(poly, 18);
      break;
    case Family::PowerOfLinear1000:  // (b x - a)^1000, 64-bit a and b
      TimesPowerOfLinear(poly, 1000, 64, 19);
      break;
    case Family::Powers300And200:  // (b x - a)^300 (d x - c)^200, a cofactor of degree 20
      TimesPowerOfLinear(poly, 300, 64, 20);
      TimesPowerOfLinear(poly, 200, 32, 21);
      TimesPlantedRoots(poly, 2, 16, 22);
      TimesRandom(poly, 18, 64, 23);
      break;
    case Family::SquareOfLong: {  // f^2, f of degree 50 with 2 000-bit coefficients
      Poly f;
      TimesPlantedRoots(f, 1, 2000, 24);
      TimesRandom(f, 49, 2000, 25);
      fmpz_poly_mul(poly.Get(), f.Get(), f.Get());
      break;
    }
    case Family::Unity5040TimesWide:
      poly.MultiplyByBinomial(5040, -1);
      TimesRandom(poly, 1000, 256, 10);
      break;
  }
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Lifted(benchmark::State& state, Family family) {
  Poly poly;
  Build(poly, family);
  std::size_t roots = 0;
  for (auto _ : state) {
    const auto found = FindRationalRootsLifted(poly.Get());
    roots = found.size();
    benchmark::DoNotOptimize(roots);
  }
  state.counters["roots"] = static_cast<double>(roots);
  state.counters["peak_MiB"] = PeakMiB();
}

// The baseline: complete factorisation, whose linear factors are the roots.
void BM_FlintFactor(benchmark::State& state, Family family) {
  Poly poly;
  Build(poly, family);
  slong linear = 0;
  for (auto _ : state) {
    quelbrin::FmpzPolyFactor factors;
    fmpz_poly_factor(factors.v, poly.Get());
    linear = 0;
    for (slong i = 0; i < factors.v->num; ++i) linear += fmpz_poly_degree(factors.v->p + i) == 1;
  }
  state.counters["roots"] = static_cast<double>(linear);
}

struct Row {
  const char* name;
  Family family;
  // fmpz_poly_factor finishes within minutes on this machine.
  bool factor;
};

// The factorisation of x^100000 - 1, of (x^5040 - 1) times a degree-1000
// factor and of the degree-100 000 equation did not finish within four
// minutes, that of the cyclotomic product within five, and the degree-10^6
// one is not tried.
constexpr Row kRows[] = {
    {"Deg10k_256bit_5roots", Family::Deg10kWide, true},
    {"Deg100k_64bit_3roots", Family::Deg100k, false},
    {"XPow100000Minus1", Family::Unity100k, false},
    {"XPow5040Minus1TimesDeg1000", Family::Unity5040TimesRandom, false},
    {"XPow5040Minus1TimesDeg1000Wide", Family::Unity5040TimesWide, false},
    {"Deg10k_NoRoot", Family::NoRoot10k, true},
    {"Consecutive1201", Family::Consecutive1201, true},
    {"Cyclotomic1To150", Family::Cyclotomic1To150, false},
    {"SmallFactors200", Family::SmallFactors200, true},
    {"Quadratics200", Family::Quadratics200, true},
    {"WideQuadratics200", Family::WideQuadratics200, true},
    {"GeneralQuadratics200_128bit", Family::GeneralQuadratics200, true},
    {"GeneralQuadratics1000_32bit", Family::GeneralQuadratics1000, false},
    {"Deg36_1e7bit_1root", Family::Deg36Huge, false},
    {"Deg1M_Small", Family::Deg1M, false},
    {"Linear_1e6Digits", Family::LinearHuge, false},
    {"Cubic_1e6Digits", Family::CubicHuge, false},
    {"Sparse_Deg999983_2000bit", Family::SparseBinomial, false},
    {"Deg1M_LeadOfSmallPrimes", Family::LeadOfSmallPrimes, false},
    {"T236_Unity5040", Family::T236, false},
    {"PowerOfLinear1000_64bit", Family::PowerOfLinear1000, false},
    {"Powers300And200TimesDeg20", Family::Powers300And200, false},
    {"SquareOfDeg50_2000bit", Family::SquareOfLong, false},
};

}  // namespace

// With --write-equations, prints each equation instead of timing anything:
// its name, its degree and its coefficients from the highest power down, one
// equation a line, so that other programs can be timed on the same input.
// Otherwise runs the lifted search on each (BM_Lifted/NAME) and, where it
// finishes within minutes, FLINT's factorisation once (BM_FlintFactor/NAME).
int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--write-equations") {
    for (const Row& row : kRows) {
      Poly poly;
      Build(poly, row.family);
      std::printf("%s %ld", row.name, fmpz_poly_degree(poly.Get()));
      for (slong i = fmpz_poly_degree(poly.Get()); i >= 0; --i)
        std::printf(" %s", quelbrin::DecimalText(poly.Get()->coeffs + i).c_str());
      std::putchar('\n');
    }
    return 0;
  }
  for (const Row& row : kRows) {
    auto* lifted = benchmark::RegisterBenchmark((std::string("BM_Lifted/") + row.name).c_str(),
                                                BM_Lifted, row.family)
                       ->Unit(benchmark::kMillisecond);
    if (row.family == Family::Deg1M || row.family == Family::LeadOfSmallPrimes)
      lifted->Iterations(1);
  }
  for (const Row& row : kRows)
    if (row.factor)
      benchmark::RegisterBenchmark((std::string("BM_FlintFactor/") + row.name).c_str(),
                                   BM_FlintFactor, row.family)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
