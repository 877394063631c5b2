#include "solver/root_search.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod_poly.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <numeric>
#include <span>
#include <utility>

// Why no root is missed. A root p/q in lowest terms of a polynomial with
// integer coefficients a_n..a_0 has q | a_n and p | a_0 (the rational root
// theorem), so the candidates are the coprime pairs of divisors with either
// sign. For a prime l that does not divide a_n, l does not divide q either, so
// q is invertible modulo l and p/q reduces to the residue p * q^-1, which is a
// root of P modulo l. A candidate whose residue is not a root of P modulo such
// a prime therefore cannot be a root, and a prime at which P has no root at
// all proves that no candidate is. The same argument holds for the large word
// prime. Filters only ever discard candidates that fail a necessary
// condition; every candidate that passes them is decided by an exact test
// over the integers, so what is listed is exactly the set of true roots.

namespace quelbrin {

namespace {

using Coefficients = std::span<const std::int32_t>;

std::uint64_t Magnitude(std::int64_t value) {
  return static_cast<std::uint64_t>(value < 0 ? -value : value);
}

// All positive divisors of m >= 1, ascending.
std::vector<std::uint64_t> Divisors(std::uint64_t m) {
  std::vector<std::uint64_t> divisors{1};
  if (m == 1) return divisors;
  n_factor_t factors;
  n_factor_init(&factors);
  n_factor(&factors, m, 1);
  for (int i = 0; i < factors.num; ++i) {
    const std::size_t count = divisors.size();
    std::uint64_t power = 1;
    for (int e = 0; e < factors.exp[i]; ++e) {
      power *= factors.p[i];
      for (std::size_t j = 0; j < count; ++j) divisors.push_back(divisors[j] * power);
    }
  }
  std::sort(divisors.begin(), divisors.end());
  return divisors;
}

// The small primes whose root sets sieve the candidates; each root set fits
// in one 64-bit mask.
constexpr std::array<std::uint32_t, 18> kSmallPrimes = {2,  3,  5,  7,  11, 13, 17, 19, 23,
                                                        29, 31, 37, 41, 43, 47, 53, 59, 61};

// The roots in F_L of the polynomial, as a bit mask. A compile-time L turns
// every reduction into a multiplication.
template <std::uint32_t L>
std::uint64_t RootMaskFor(Coefficients a) {
  // On F_L, x^i = x^(1 + (i - 1) mod (L - 1)) for i >= 1 (Fermat), so the
  // polynomial folds onto degree below L without changing any value.
  std::array<std::int64_t, L> folded{};
  folded[0] = a[0];
  const std::size_t n = a.size() - 1;
  std::size_t slot = 1;
  for (std::size_t i = 1; i <= n; ++i) {
    folded[slot] += a[i];  // at most 1000 terms of 2^31: no overflow
    slot = slot == L - 1 ? 1 : slot + 1;
  }
  const std::size_t degree = std::min<std::size_t>(n, L - 1);
  std::array<std::uint32_t, L> reduced{};
  for (std::size_t i = 0; i <= degree; ++i) {
    const std::int64_t r = folded[i] % static_cast<std::int64_t>(L);
    reduced[i] = static_cast<std::uint32_t>(r < 0 ? r + L : r);
  }
  std::uint64_t mask = 0;
  for (std::uint32_t x = 0; x < L; ++x) {
    std::uint32_t value = 0;
    for (std::size_t i = degree + 1; i-- > 0;) value = (value * x + reduced[i]) % L;
    if (value == 0) mask |= std::uint64_t{1} << x;
  }
  return mask;
}

using RootMaskFunction = std::uint64_t (*)(Coefficients);

template <std::size_t... I>
constexpr std::array<RootMaskFunction, sizeof...(I)> MakeRootMaskTable(std::index_sequence<I...>) {
  return {&RootMaskFor<kSmallPrimes[I]>...};
}

constexpr auto kRootMask = MakeRootMaskTable(std::make_index_sequence<kSmallPrimes.size()>{});

using InverseTable = std::array<std::uint8_t, 64>;  // [r] * r = 1 modulo the prime

constexpr InverseTable MakeInverseTable(std::uint32_t prime) {
  InverseTable inverse{};
  for (std::uint32_t r = 1; r < prime; ++r) {
    for (std::uint32_t s = 1; s < prime; ++s) {
      if (r * s % prime == 1) inverse[r] = static_cast<std::uint8_t>(s);
    }
  }
  return inverse;
}

template <std::size_t... I>
constexpr std::array<InverseTable, sizeof...(I)> MakeInverseTables(std::index_sequence<I...>) {
  return {MakeInverseTable(kSmallPrimes[I])...};
}

constexpr auto kInverse = MakeInverseTables(std::make_index_sequence<kSmallPrimes.size()>{});

// A prime modulo which the polynomial's roots are known.
struct Sieve {
  Sieve(std::size_t index, std::uint64_t root_mask)
      : prime(kSmallPrimes[index]),
        roots(root_mask),
        root_count(std::popcount(root_mask)),
        inverse(&kInverse[index]) {}

  std::uint32_t prime;
  std::uint64_t roots;  // bit r set: r is a root modulo prime
  int root_count;
  const InverseTable* inverse;

  // The inverse modulo prime of a value that prime does not divide.
  std::uint64_t InverseOf(std::uint64_t value) const { return (*inverse)[value % prime]; }

  static std::uint32_t Reduce(std::int64_t value, std::uint32_t prime) {
    const std::int64_t r = value % prime;
    return static_cast<std::uint32_t>(r < 0 ? r + prime : r);
  }
  // Whether num/den can be a root, given that prime does not divide den.
  bool Admits(std::int64_t num, std::uint64_t den_inverse) const {
    const std::uint64_t residue = Reduce(num, prime) * den_inverse % prime;
    return (roots >> residue) & 1;
  }
};

// Exact root test over the integers, after a cheap test modulo a 62-bit prime.
class RootTester {
 public:
  explicit RootTester(Coefficients a) {
    fmpz_poly_init2(poly_, static_cast<slong>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
      fmpz_poly_set_coeff_si(poly_, static_cast<slong>(i), a[i]);
    fmpz_poly_init2(linear_, 2);
    fmpz_poly_init(quotient_);
    nmod_poly_init(word_poly_, kWordPrime);
    fmpz_poly_get_nmod_poly(word_poly_, poly_);
  }
  ~RootTester() {
    fmpz_poly_clear(poly_);
    fmpz_poly_clear(linear_);
    fmpz_poly_clear(quotient_);
    nmod_poly_clear(word_poly_);
  }
  RootTester(const RootTester&) = delete;
  RootTester& operator=(const RootTester&) = delete;

  // Whether num/den is a root; den >= 1 and |num|, den below 2^62.
  bool IsRoot(std::int64_t num, std::uint64_t den) {
    const mp_limb_t magnitude = Magnitude(num) % kWordPrime;
    const mp_limb_t num_mod = num < 0 && magnitude != 0 ? kWordPrime - magnitude : magnitude;
    const mp_limb_t x = nmod_mul(num_mod, n_invmod(den % kWordPrime, kWordPrime), word_poly_->mod);
    if (nmod_poly_evaluate_nmod(word_poly_, x) != 0) return false;
    return IsRootExactly(num, den);
  }

  // The exact test alone: den*x - num divides the polynomial over the
  // integers. By Gauss's lemma that holds exactly when num/den, in lowest
  // terms, is a root.
  bool IsRootExactly(std::int64_t num, std::uint64_t den) {
    fmpz_poly_set_coeff_si(linear_, 0, -num);
    fmpz_poly_set_coeff_ui(linear_, 1, den);
    return fmpz_poly_divides(quotient_, poly_, linear_) != 0;
  }

 private:
  static constexpr mp_limb_t kWordPrime = 4611686018427387847ULL;  // largest prime below 2^62
  fmpz_poly_t poly_;
  fmpz_poly_t linear_;
  fmpz_poly_t quotient_;
  nmod_poly_t word_poly_;
};

// The numerators bucketed by their residue modulo the product of two sieving
// primes, so that the numerators which can pair with a denominator are found
// from the two root sets instead of by trying every numerator.
class NumeratorIndex {
 public:
  NumeratorIndex() = default;
  NumeratorIndex(const std::vector<std::uint64_t>& nums, const Sieve& s1, const Sieve& s2)
      : p1_(s1.prime), p2_(s2.prime), modulus_(s1.prime * s2.prime) {
    // key(u, v) = u * e1 + v * e2 is the residue with residues u and v (CRT).
    e1_ = p2_ * s1.InverseOf(p2_) % modulus_;
    e2_ = p1_ * s2.InverseOf(p1_) % modulus_;
    start_.assign(modulus_ + 1, 0);
    for (std::uint64_t num : nums) ++start_[num % modulus_ + 1];
    std::partial_sum(start_.begin(), start_.end(), start_.begin());
    bucketed_.resize(nums.size());
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::uint64_t num : nums) bucketed_[fill[num % modulus_]++] = num;
    for (std::uint32_t r = 0; r < p1_; ++r)
      if ((s1.roots >> r) & 1) roots1_.push_back(r);
    for (std::uint32_t r = 0; r < p2_; ++r)
      if ((s2.roots >> r) & 1) roots2_.push_back(r);
  }

  // Calls visit(num) for every numerator num such that sign*num/den is a root
  // modulo both primes.
  template <typename Visit>
  void ForEachMatching(std::uint64_t den, int sign, Visit visit) const {
    // sign*num/den = r (mod l) means num = sign*r*den (mod l).
    const std::uint64_t d1 = sign > 0 ? den % p1_ : (p1_ - den % p1_) % p1_;
    const std::uint64_t d2 = sign > 0 ? den % p2_ : (p2_ - den % p2_) % p2_;
    for (std::uint32_t r1 : roots1_) {
      const std::uint64_t u = r1 * d1 % p1_;
      for (std::uint32_t r2 : roots2_) {
        const std::uint64_t key = (u * e1_ + r2 * d2 % p2_ * e2_) % modulus_;
        for (std::uint32_t b = start_[key]; b < start_[key + 1]; ++b) visit(bucketed_[b]);
      }
    }
  }

 private:
  std::uint64_t p1_ = 0, p2_ = 0, modulus_ = 0, e1_ = 0, e2_ = 0;
  std::vector<std::uint32_t> start_;  // bucket k is bucketed_[start_[k] .. start_[k+1])
  std::vector<std::uint64_t> bucketed_;
  std::vector<std::uint32_t> roots1_, roots2_;
};

bool ListingOrder(const Fraction& x, const Fraction& y) {
  if (x.Denominator != y.Denominator) return x.Denominator < y.Denominator;
  const std::uint64_t mx = Magnitude(x.Numerator), my = Magnitude(y.Numerator);
  if (mx != my) return mx < my;
  return x.Numerator > y.Numerator;  // the positive root first
}

// The rational roots of a polynomial whose constant term is non-zero, in
// listing order.
std::vector<Fraction> NonZeroRoots(Coefficients a) {
  const std::uint64_t lead = Magnitude(a.back());
  const std::uint64_t constant = Magnitude(a.front());

  // Sieve with the small primes that do not divide the leading coefficient.
  // Random equations almost always meet a prime with no root at all within
  // the first few, which settles them before any divisor is computed. With
  // only a handful of candidates (|a_n| |a_0| <= 64) testing them directly is
  // cheaper than sieving.
  std::vector<Sieve> sieves;
  const bool few_candidates = lead * constant <= 64;
  for (std::size_t i = 0; i < kSmallPrimes.size() && !few_candidates; ++i) {
    const std::uint32_t prime = kSmallPrimes[i];
    if (lead % prime == 0) continue;
    const std::uint64_t roots = kRootMask[i](a);
    if (roots == 0) return {};
    sieves.emplace_back(i, roots);
  }
  // Rarest survivors first, so that most candidates fail on the first test.
  std::sort(sieves.begin(), sieves.end(), [](const Sieve& x, const Sieve& y) {
    return x.root_count * static_cast<std::uint64_t>(y.prime) <
           y.root_count * static_cast<std::uint64_t>(x.prime);
  });

  const std::vector<std::uint64_t> dens = Divisors(lead);
  const std::vector<std::uint64_t> nums = Divisors(constant);
  RootTester tester(a);
  std::vector<Fraction> roots;
  std::vector<std::uint64_t> den_inverses(sieves.size());

  auto consider = [&](std::int64_t num, std::uint64_t den) {
    for (std::size_t s = 0; s < sieves.size(); ++s) {
      if (!sieves[s].Admits(num, den_inverses[s])) return;
    }
    if (std::gcd(Magnitude(num), den) != 1) return;
    if (tester.IsRoot(num, den)) roots.push_back({num, static_cast<std::int64_t>(den)});
  };

  // With many candidates, index the numerators by their residues modulo the
  // two most selective primes: for each denominator only the residues that
  // map to roots are looked up, instead of every numerator.
  const bool indexed =
      sieves.size() >= 2 &&
      static_cast<std::size_t>(sieves[0].root_count * sieves[1].root_count) < nums.size();
  const NumeratorIndex index =
      indexed ? NumeratorIndex(nums, sieves[0], sieves[1]) : NumeratorIndex();
  for (std::uint64_t den : dens) {
    for (std::size_t s = 0; s < sieves.size(); ++s) den_inverses[s] = sieves[s].InverseOf(den);
    for (int sign : {1, -1}) {
      auto candidate = [&](std::uint64_t num) {
        consider(sign * static_cast<std::int64_t>(num), den);
      };
      if (indexed) {
        index.ForEachMatching(den, sign, candidate);
      } else {
        std::for_each(nums.begin(), nums.end(), candidate);
      }
    }
  }
  std::sort(roots.begin(), roots.end(), ListingOrder);
  return roots;
}

// Strips the zero roots: returns whether 0 is a root and the coefficients of
// the polynomial divided by the highest power of x that divides it.
Coefficients WithoutZeroRoots(Coefficients a, bool& zero_is_root) {
  assert(a.size() >= 2 && a.back() != 0);
  std::size_t low = 0;
  while (a[low] == 0) ++low;
  zero_is_root = low > 0;
  return a.subspan(low);
}

}  // namespace

std::vector<Fraction> FindRationalRoots(std::span<const std::int32_t> coefficients) {
  bool zero_is_root = false;
  const Coefficients a = WithoutZeroRoots(coefficients, zero_is_root);
  std::vector<Fraction> roots;
  if (zero_is_root) roots.push_back({0, 1});
  if (a.size() >= 2) {
    const std::vector<Fraction> others = NonZeroRoots(a);
    roots.insert(roots.end(), others.begin(), others.end());
  }
  return roots;
}

std::vector<Fraction> FindRationalRootsByDivisorPairs(std::span<const std::int32_t> coefficients) {
  bool zero_is_root = false;
  const Coefficients a = WithoutZeroRoots(coefficients, zero_is_root);
  std::vector<Fraction> roots;
  if (zero_is_root) roots.push_back({0, 1});
  if (a.size() < 2) return roots;
  RootTester tester(a);
  for (std::uint64_t den : Divisors(Magnitude(a.back()))) {
    for (std::uint64_t num : Divisors(Magnitude(a.front()))) {
      if (std::gcd(num, den) != 1) continue;
      for (std::int64_t x : {static_cast<std::int64_t>(num), -static_cast<std::int64_t>(num)}) {
        if (tester.IsRootExactly(x, den)) roots.push_back({x, static_cast<std::int64_t>(den)});
      }
    }
  }
  return roots;
}

std::string RootText(const Fraction& root) {
  if (root.Numerator == 0) return "0";
  return std::to_string(root.Numerator) + "/" + std::to_string(root.Denominator);
}

void RunSearch(Equation& equation, SearchFields& fields, const LineSink& append_line) {
  std::int32_t& n = equation.Degree;
  auto& a = equation.Coefficients;
  assert(n >= 1 && n <= kMaxDegree && a[n] != 0);

  fields.Found = 0;
  auto list = [&](const std::string& line) {
    if (fields.Found == 0) {
      append_line(std::string(kRootsHeading));
      fields.Found = 1;
    }
    append_line(line);
  };

  // Divide the zero roots out of the equation itself; it stays reduced.
  if (a[0] == 0) list("0");
  while (a[0] == 0) {
    std::copy(a.begin() + 1, a.begin() + n + 1, a.begin());
    --n;
  }
  fields.Numerator = static_cast<std::int32_t>(Magnitude(a[0]));
  fields.Denominator = static_cast<std::int32_t>(Magnitude(a[n]));

  if (n >= 1) {
    for (const Fraction& root :
         NonZeroRoots(Coefficients(a.data(), static_cast<std::size_t>(n) + 1)))
      list(RootText(root));
  }
  if (fields.Found == 0) append_line(std::string(kNoRootsLine));
}

}  // namespace quelbrin
