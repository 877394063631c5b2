// Solves a sequence of equations one after the other on one thread, so that
// every buffer the searches keep from one equation to the next
// (thread_local scratch, a kept listing) meets equations of other sizes and
// shapes, and checks every listing twice: against the same search of the
// same equation on a fresh thread, whose kept buffers start empty, and
// against FLINT's factorisation of the equation. Each equation within the
// window's limits goes through FindRationalRoots under every tuning of
// kBoundedSearches, the first into one listing kept from call to call as the
// console keeps its own; every equation goes through FindRationalRootsLifted
// under each tuning of kLiftedSearches. A difference prints the equation and
// the listings, and aborts.
//
// The thread that solves the sequence starts with the input: what the
// searches keep is then the input's own doing, so that a finding comes back
// from its input alone, and the buffers that earlier inputs left behind
// cannot hide a fault from the input that shows it.
//
// The input is a series of records, each a recipe byte R and the bytes that
// the recipe reads (a byte past the input's end reads as 0), until the input
// ends or kMaxEquations equations are made; an equation of degree 0, or past
// kMaxFuzzDegree or kMaxFuzzBits, is left out. By R % 5:
//
// 0 literal: a byte D, the degree 1 + D % 64; then the coefficients from the
//   highest power down, four bytes each, most significant first, two's
//   complement (-2^31 reads as -(2^31 - 1), a zero leading coefficient as 1).
// 1 planted: a byte F; F % 4 roots, each three bytes: the numerator (a signed
//   byte, 0 for a zero root), the denominator 1 + byte % 12 and the
//   multiplicity 1 + byte % 3; then a byte G and a cofactor of degree
//   G % 8 + 8 ((G >> 4) % 4) whose coefficients are signed bytes, or words
//   (as in the literal) when G & 8, from the constant term up. Where F & 4
//   (F & 8) the cofactor's leading (constant) coefficient is then a number
//   rich in divisors, a byte's choice of kRichNumbers, divided by what the
//   roots add to the equation's end where they divide it. (F >> 4) % 4 picks
//   none, 239, 241 or 251: the cofactor's coefficient of x is moved, by less
//   than that prime, so that the equation has a repeated root modulo it (at
//   the first planted root other than 0, else at 1 by the coefficient of x^2
//   too). F >> 6 picks a content of 1, 720720, 5040 or 2 to multiply by.
// 2 siblings: eight bytes seed MakeSiblingPair, whose longer and then shorter
//   equation follow.
// 3 echo: a byte E picks an earlier equation, the last but E % count (of
//   those made so far); a byte O and a byte K make from it, by O % 8: 0 its
//   lowest 2 + K % n coefficients (the top one 1 if it is 0), 1 it divided
//   by x^(1 + K % (n - 1)), dropping the rest, 2 it times x^(1 + K % 3), 3
//   its square, 4 it at x^(2 + K % 2), 5 it times 720720, 5040, 2095133040
//   or -1 (K % 4), 6 its reversal x^n P(1/x) after its zero roots, 7 its
//   product with the equation before it.
// 4 any size: a planted root a/b, each of 1 to 16 bytes (Bytes::Integer), b
//   taken as 1 if 0, its multiplicity 1 + byte % 4, then a byte C and C % 9
//   cofactor coefficients of 1 to 16 bytes each (1 if none or all 0).
//
// Equations whose coefficients leave the window's range go to the lifted
// search alone.

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/lifted_roots.h"
#include "solver/listing.h"
#include "solver/root_search.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/support/factored_roots.h"
#include "tests/support/fresh_thread.h"
#include "tests/support/polynomial.h"
#include "tests/support/root_texts.h"
#include "tests/support/sibling_pair.h"

namespace {

using quelbrin::Fmpz;
using quelbrin::FmpzPoly;
using quelbrin::Fraction;
using quelbrin::LiftingTuning;
using quelbrin::SearchTuning;
using quelbrin::fuzz::Bytes;
using quelbrin::support::Coeffs;
using quelbrin::support::RootTexts;
using quelbrin::support::Texts;

// Enough for long then short, siblings and echoes of both, few enough that
// an input stays quick.
constexpr std::size_t kMaxEquations = 10;
// Squares and products of echoes grow; past these the factorisation that
// checks them would cost more than the searches.
constexpr slong kMaxFuzzDegree = 160;
constexpr slong kMaxFuzzBits = 4096;

struct BoundedSearch {
  const char* name;
  SearchTuning tuning;
};

// The console's tuning (by cost) first, then each way forced, and sieving
// through every drawn prime whatever the estimate says.
const std::array<BoundedSearch, 5> kBoundedSearches = {{
    {"FindRationalRoots by cost", {.seed = 1}},
    {"FindRationalRoots reconstructing",
     {.seed = 2, .reconstruction = SearchTuning::Reconstruction::kAlways}},
    {"FindRationalRoots enumerating",
     {.seed = 3, .reconstruction = SearchTuning::Reconstruction::kNever}},
    {"FindRationalRoots enumerating, every prime drawn",
     {.escalation_threshold = 0,
      .seed = 4,
      .closed_forms = false,
      .reconstruction = SearchTuning::Reconstruction::kNever}},
    {"FindRationalRoots reconstructing, every prime drawn",
     {.escalation_threshold = 0,
      .seed = 5,
      .closed_forms = false,
      .reconstruction = SearchTuning::Reconstruction::kAlways}},
}};

struct LiftedSearch {
  const char* name;
  LiftingTuning tuning;
};

const std::array<LiftedSearch, 2> kLiftedSearches = {{
    {"FindRationalRootsLifted", {.seed = 6}},
    {"FindRationalRootsLifted, each root confirmed", {.seed = 7, .confirm_each = true}},
}};

// One equation of the sequence.
struct Made {
  FmpzPoly poly;
  // Its coefficients where they are within the window's limits.
  std::optional<Coeffs> bounded;
};

// Adds `poly` to the sequence unless it is out of the harness's bounds.
void Add(std::vector<Made>& made, FmpzPoly&& poly) {
  const slong degree = fmpz_poly_degree(poly.v);
  if (made.size() >= kMaxEquations || degree < 1 || degree > kMaxFuzzDegree ||
      FLINT_ABS(fmpz_poly_max_bits(poly.v)) > kMaxFuzzBits)
    return;
  Made e;
  fmpz_poly_swap(e.poly.v, poly.v);
  // kMaxFuzzDegree is below the window's largest degree.
  if (FLINT_ABS(fmpz_poly_max_bits(e.poly.v)) <= 31) {
    Coeffs c(static_cast<std::size_t>(degree) + 1);
    for (std::size_t i = 0; i < c.size(); ++i)
      c[i] = static_cast<std::int32_t>(fmpz_poly_get_coeff_si(e.poly.v, static_cast<slong>(i)));
    e.bounded = std::move(c);
  }
  made.push_back(std::move(e));
}

void Add(std::vector<Made>& made, const Coeffs& c) {
  FmpzPoly poly;
  fmpz_poly_set(poly.v, quelbrin::support::Polynomial(c).Get());
  Add(made, std::move(poly));
}

std::int32_t InRange(std::int32_t word) { return word == INT32_MIN ? -INT32_MAX : word; }

void Literal(Bytes& bytes, std::vector<Made>& made) {
  const int degree = 1 + bytes.Next() % 64;
  Coeffs c(static_cast<std::size_t>(degree) + 1);
  for (std::size_t i = c.size(); i-- > 0;) c[i] = InRange(bytes.Word());
  if (c.back() == 0) c.back() = 1;
  Add(made, c);
}

// `value` modulo the small prime l, in [0, l).
ulong Mod(const fmpz_t value, ulong l) { return fmpz_fdiv_ui(value, l); }

// c(x) at x modulo l.
ulong ValueModulo(const fmpz_poly_t c, ulong x, ulong l) {
  Fmpz value;
  fmpz_poly_evaluate_fmpz(value.v, c, Fmpz(static_cast<slong>(x)).v);
  return Mod(value.v, l);
}

// Moves the coefficient of x^i of `c` by `shift` modulo l, to the
// representative of least magnitude.
void Shift(fmpz_poly_t c, slong i, ulong shift, ulong l) {
  Fmpz value;
  fmpz_poly_get_coeff_fmpz(value.v, c, i);
  const slong by =
      shift > l / 2 ? static_cast<slong>(shift) - static_cast<slong>(l) : static_cast<slong>(shift);
  fmpz_add_si(value.v, value.v, by);
  fmpz_poly_set_coeff_fmpz(c, i, value.v);
}

ulong InverseModulo(ulong x, ulong l) {
  Fmpz value(static_cast<slong>(x)), modulus(static_cast<slong>(l));
  fmpz_invmod(value.v, value.v, modulus.v);
  return fmpz_get_ui(value.v);
}

void Planted(Bytes& bytes, std::vector<Made>& made) {
  const std::uint8_t flags = bytes.Next();
  struct Root {
    slong num, den;
    int multiplicity;
  };
  std::vector<Root> roots(flags % 4);
  Fmpz lead_part(1), constant_part(1);  // what the roots add to the ends
  quelbrin::support::Polynomial product;
  for (Root& r : roots) {
    r.num = static_cast<std::int8_t>(bytes.Next());
    r.den = 1 + bytes.Next() % 12;
    r.multiplicity = 1 + bytes.Next() % 3;
    product.MultiplyByLinear(r.den, r.num, r.multiplicity);
    for (int i = 0; i < r.multiplicity; ++i) {
      fmpz_mul_si(lead_part.v, lead_part.v, r.den);
      if (r.num != 0) fmpz_mul_si(constant_part.v, constant_part.v, -r.num);
    }
  }
  const std::uint8_t shape = bytes.Next();
  const slong degree = shape % 8 + 8 * ((shape >> 4) % 4);
  FmpzPoly cofactor;
  for (slong i = 0; i <= degree; ++i) {
    const slong c =
        (shape & 8) != 0 ? InRange(bytes.Word()) : static_cast<std::int8_t>(bytes.Next());
    fmpz_poly_set_coeff_si(cofactor.v, i, c);
  }
  // Rich ends, with the roots' share taken out where it divides them.
  const auto rich = [&](slong i, const fmpz_t part) {
    Fmpz value(
        quelbrin::support::kRichNumbers[bytes.Next() % quelbrin::support::kRichNumbers.size()]);
    if (fmpz_divisible(value.v, part)) fmpz_divexact(value.v, value.v, part);
    fmpz_poly_set_coeff_fmpz(cofactor.v, i, value.v);
  };
  if ((flags & 4) != 0) rich(degree, lead_part.v);
  if ((flags & 8) != 0) rich(0, constant_part.v);
  if (fmpz_poly_is_zero(cofactor.v)) fmpz_poly_one(cofactor.v);

  // A repeated root modulo l: at a planted root t, cofactor(t) = 0 there;
  // with none, the cofactor's own value and slope at 1 made 0.
  constexpr std::array<ulong, 4> kPrimes = {0, 239, 241, 251};
  const ulong l = kPrimes[(flags >> 4) % 4];
  const slong d = fmpz_poly_degree(cofactor.v);
  if (l != 0) {
    const Root* at = nullptr;
    for (const Root& r : roots)
      if (r.num % static_cast<slong>(l) != 0 && !at) at = &r;
    if (at != nullptr && d >= 2) {
      const ulong t =
          static_cast<ulong>(((at->num % static_cast<slong>(l)) + static_cast<slong>(l)) %
                             static_cast<slong>(l)) *
          InverseModulo(static_cast<ulong>(at->den), l) % l;
      // cofactor(t) moves by shift * t for a shift of the coefficient of x.
      const ulong value = ValueModulo(cofactor.v, t, l);
      Shift(cofactor.v, 1, (l - value) % l * InverseModulo(t, l) % l, l);
    } else if (at == nullptr && d >= 3) {
      // Shifts u, v of the coefficients of x and x^2 move the value at 1 by
      // u + v and the slope by u + 2 v.
      FmpzPoly slope;
      fmpz_poly_derivative(slope.v, cofactor.v);
      const ulong value = ValueModulo(cofactor.v, 1, l), rise = ValueModulo(slope.v, 1, l);
      const ulong v = (value + l - rise) % l, u = (2 * l - value - v) % l;
      Shift(cofactor.v, 1, u, l);
      Shift(cofactor.v, 2, v, l);
    }
  }
  product.MultiplyBy(cofactor.v);
  constexpr std::array<slong, 4> kContents = {1, 720720, 5040, 2};
  product.Scale(kContents[flags >> 6]);
  FmpzPoly poly;
  fmpz_poly_set(poly.v, product.Get());
  Add(made, std::move(poly));
}

void Siblings(Bytes& bytes, std::vector<Made>& made) {
  std::uint64_t seed = 0;
  for (int i = 0; i < 8; ++i) seed = seed << 8 | bytes.Next();
  std::mt19937_64 rng(seed);
  const std::optional<quelbrin::support::SiblingPair> pair =
      quelbrin::support::MakeSiblingPair(rng, 100);
  if (!pair) return;
  Add(made, pair->longer);
  Add(made, pair->shorter);
}

void Echo(Bytes& bytes, std::vector<Made>& made) {
  if (made.empty()) {
    bytes.Next();
    bytes.Next();
    bytes.Next();
    return;
  }
  const std::size_t which = made.size() - 1 - bytes.Next() % made.size();
  const fmpz_poly_struct* p = made[which].poly.v;
  const std::uint8_t op = bytes.Next(), k = bytes.Next();
  const slong n = fmpz_poly_degree(p);
  FmpzPoly out;
  switch (op % 8) {
    case 0: {
      const slong length = 2 + k % n;
      fmpz_poly_set_trunc(out.v, p, length);
      if (fmpz_poly_length(out.v) < length) fmpz_poly_set_coeff_si(out.v, length - 1, 1);
      break;
    }
    case 1:
      if (n < 2) return;
      fmpz_poly_shift_right(out.v, p, 1 + k % (n - 1));
      break;
    case 2:
      fmpz_poly_shift_left(out.v, p, 1 + k % 3);
      break;
    case 3:
      fmpz_poly_sqr(out.v, p);
      break;
    case 4: {
      const slong power = 2 + k % 2;
      for (slong i = 0; i <= n; ++i) fmpz_poly_set_coeff_fmpz(out.v, i * power, p->coeffs + i);
      break;
    }
    case 5: {
      constexpr std::array<slong, 4> kFactors = {720720, 5040, 2095133040, -1};
      fmpz_poly_scalar_mul_si(out.v, p, kFactors[k % 4]);
      break;
    }
    case 6: {
      slong low = 0;
      while (fmpz_is_zero(p->coeffs + low)) ++low;
      fmpz_poly_shift_right(out.v, p, low);
      fmpz_poly_reverse(out.v, out.v, fmpz_poly_length(out.v));
      break;
    }
    case 7:
      if (which == 0) return;
      fmpz_poly_mul(out.v, p, made[which - 1].poly.v);
      break;
  }
  Add(made, std::move(out));
}

void AnySize(Bytes& bytes, std::vector<Made>& made) {
  Fmpz a, b, c;
  bytes.Integer(a.v);
  bytes.Integer(b.v);
  if (fmpz_is_zero(b.v)) fmpz_one(b.v);
  const int multiplicity = 1 + bytes.Next() % 4;
  FmpzPoly cofactor;
  const int terms = bytes.Next() % 9;
  for (slong i = 0; i < terms; ++i) {
    bytes.Integer(c.v);
    fmpz_poly_set_coeff_fmpz(cofactor.v, i, c.v);
  }
  if (fmpz_poly_is_zero(cofactor.v)) fmpz_poly_one(cofactor.v);
  quelbrin::support::Polynomial product;
  product.MultiplyBy(cofactor.v);
  product.MultiplyByLinear(b.v, a.v, multiplicity);
  FmpzPoly poly;
  fmpz_poly_set(poly.v, product.Get());
  Add(made, std::move(poly));
}

std::string Joined(const Texts& texts) {
  std::string line = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) line += (i > 0 ? " " : "") + texts[i];
  return line + "]";
}

// Prints what differs and ends the run.
[[noreturn]] void Differs(std::size_t index, const fmpz_poly_t poly, const char* search,
                          const Texts& listed, const Texts& alone, const Texts& factored) {
  std::string line = std::to_string(fmpz_poly_degree(poly));
  for (slong i = fmpz_poly_degree(poly); i >= 0; --i)
    line += " " + quelbrin::DecimalText(poly->coeffs + i);
  if (line.size() > 4000) line = line.substr(0, 4000) + " ...";
  std::fprintf(stderr,
               "sequence_fuzzer: equation %zu of the sequence: %s\n  %s lists %s\n"
               "  on a fresh thread %s\n  by factorisation %s\n",
               index + 1, line.c_str(), search, Joined(listed).c_str(), Joined(alone).c_str(),
               Joined(factored).c_str());
  std::abort();
}

// What each search lists for an equation on a fresh thread. A fresh thread
// costs more than most searches, and the inputs that libFuzzer tries are
// mostly small changes of one another, so each listing is kept, keyed by the
// search and the equation's text, and made again only for an equation not
// met before: it depends on nothing else. Dropped whole once the texts kept
// pass kFreshListingBytes, which an equation's text (a few hundred bytes
// mostly, at most about 200 kB) cannot outgrow.
constexpr std::size_t kFreshListingBytes = std::size_t{64} << 20;

template <typename Solve>
const Texts& AloneListing(std::size_t search, const fmpz_poly_t poly, Solve solve) {
  static std::map<std::pair<std::size_t, std::string>, Texts> listings;
  static std::size_t bytes = 0;
  std::pair<std::size_t, std::string> key(search, "");
  const std::unique_ptr<char, decltype(&flint_free)> text(fmpz_poly_get_str(poly), &flint_free);
  key.second = text.get();
  if (const auto found = listings.find(key); found != listings.end()) return found->second;
  Texts alone;
  quelbrin::support::RunInFreshThread([&] { alone = solve(); });
  std::size_t size = key.second.size();
  for (const std::string& root : alone) size += root.size();
  if (bytes + size > kFreshListingBytes) {
    listings.clear();
    bytes = 0;
  }
  bytes += size;
  return listings.emplace(std::move(key), std::move(alone)).first->second;
}

// Solves `e`, the index-th equation, with every search, the first into
// `kept`, and compares.
void Check(std::size_t index, const Made& e, std::vector<Fraction>& kept) {
  const Texts factored = RootTexts(quelbrin::support::RootsByFactoring(e.poly.v));
  const auto compare = [&](const char* search, const Texts& listed, const Texts& alone) {
    if (listed != alone || listed != factored)
      Differs(index, e.poly.v, search, listed, alone, factored);
  };
  if (e.bounded) {
    const Coeffs& c = *e.bounded;
    for (std::size_t s = 0; s < kBoundedSearches.size(); ++s) {
      const BoundedSearch& search = kBoundedSearches[s];
      Texts listed;
      if (s == 0) {
        quelbrin::FindRationalRoots(c, kept, search.tuning);
        listed = RootTexts(kept);
      } else {
        listed = RootTexts(quelbrin::FindRationalRoots(c, search.tuning));
      }
      compare(search.name, listed, AloneListing(s, e.poly.v, [&] {
                return RootTexts(quelbrin::FindRationalRoots(c, search.tuning));
              }));
    }
  }
  for (std::size_t l = 0; l < kLiftedSearches.size(); ++l) {
    const LiftedSearch& search = kLiftedSearches[l];
    const Texts listed = RootTexts(quelbrin::FindRationalRootsLifted(e.poly.v, search.tuning));
    compare(search.name, listed, AloneListing(kBoundedSearches.size() + l, e.poly.v, [&] {
              return RootTexts(quelbrin::FindRationalRootsLifted(e.poly.v, search.tuning));
            }));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<Made> made;
  while (!bytes.empty() && made.size() < kMaxEquations) {
    switch (bytes.Next() % 5) {
      case 0:
        Literal(bytes, made);
        break;
      case 1:
        Planted(bytes, made);
        break;
      case 2:
        Siblings(bytes, made);
        break;
      case 3:
        Echo(bytes, made);
        break;
      case 4:
        AnySize(bytes, made);
        break;
    }
  }
  quelbrin::support::RunInFreshThread([&] {
    // The listing kept from one equation to the next, as the console keeps
    // its own.
    std::vector<Fraction> kept;
    for (std::size_t i = 0; i < made.size(); ++i) Check(i, made[i], kept);
  });
  return 0;
}
