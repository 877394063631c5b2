#include "solver/root_search.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <span>

#include "solver/closed_form.h"
#include "solver/divisors.h"
#include "solver/numerator_index.h"
#include "solver/prime_escalation.h"
#include "solver/residue_sieve.h"
#include "solver/root_tester.h"
#include "solver/search_random.h"
#include "solver/small_prime_sieve.h"

// Why no root is missed. A root p/q in lowest terms of a polynomial with
// integer coefficients a_n..a_0 has q | a_n and p | a_0 (the rational root
// theorem), so the candidates are the coprime pairs of divisors with either
// sign. For a prime l that does not divide a_n, l does not divide q either, so
// q is invertible modulo l and p/q reduces to the residue p * q^-1, which is a
// root of P modulo l. A candidate whose residue is not a root of P modulo such
// a prime therefore cannot be a root, and a prime at which P has no root at
// all proves that no candidate is. The same argument holds for every sieving
// prime, the fixed small ones and the drawn ones, and for the word prime of
// the tester. A pair is skipped as not in lowest terms only when a prime
// divides both its numerator and its denominator. Filters only ever discard
// candidates that fail a necessary condition; every candidate that passes
// them is decided by an exact test over the integers, so what is listed is
// exactly the set of true roots, whichever primes were drawn. Degrees 1 and 2
// are solved by their formulas instead, which are exact.
//
// Why no equation is slow. Each stage is bounded by what it does itself, not
// by a guess about the equation:
// - The root sets modulo the 18 primes up to 61: n additions and at most 61^2
//   vector multiply-adds each. A prime without a root ends the search.
// - At most kMaxEscalationPrimes primes drawn at random from [256, 1024) in
//   the whole search, each n additions and at most 1024^2 vector
//   multiply-adds. They are drawn after the equation is known, from entropy
//   it does not determine, and for three reasons: while an estimate assuming
//   evenly spread residues says many candidates pass (it only ever draws
//   primes early, it decides nothing); while the enumeration would visit more
//   than kVisitBudget candidates, counted exactly from the index's buckets;
//   and whenever more candidates have actually passed every sieve so far than
//   a drawn prime costs in word tests. The estimate alone could be fooled:
//   divisors crowd on the residue 0 of the primes that divide them, where
//   P(0) = a_0 = 0 too, so an equation can let a chosen set of divisors
//   through every fixed prime while looking selective.
// - The enumeration: per denominator and sign, one lookup per root residue of
//   the index, and per numerator found one mask test for a shared prime, which
//   turns every pair (kp, kq) away before any sieve, then the residue tests.
// - The tests: a Horner pass of n steps modulo a word prime drawn per search
//   from 256 primes below 2^62, then the exact division, which gives up as
//   soon as the quotient outgrows the bound that any true quotient obeys, so
//   it costs at most n steps on numbers of about n + 36 bits.
// An equation can defeat any fixed set of primes: if P vanishes on all of
// F_l^* for every small l, every candidate passes them, and with the richest
// ends below 2^31 there are 276 480 candidates. It cannot defeat the drawn
// ones. P has many roots modulo a prime l only where it has many irreducible
// factors over Q (on average over l, one root per factor) or where its
// coefficients were spent on satisfying that prime's congruences, about
// log2(l) bits per forced root, of the roughly 32 000 bits a degree-1000
// equation has. A non-root that passes every drawable prime and every word
// prime costs the equation about 118 * 9 + 256 * 62 bits, so at most one can
// be built to reach the exact division whatever is drawn; a non-root built
// for fewer of them reaches it only when the draw happens to pick those.
// Each drawn prime with r roots keeps about r/l of the candidates, so a few
// leave a handful from any number, and one with no root ends the search.

namespace quelbrin {

namespace {

using Coefficients = std::span<const std::int32_t>;

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The sieves modulo the small primes that do not divide the leading
// coefficient, or nullopt when one of them has no root, which settles the
// equation. Random equations almost always meet such a prime within the
// first few, before any sieve is built.
std::optional<std::vector<ResidueSieve>> SmallPrimeSieves(Coefficients a, std::uint64_t lead) {
  std::array<std::uint64_t, kSmallPrimes.size()> masks{};
  for (std::size_t i = 0; i < kSmallPrimes.size(); ++i) {
    if (lead % kSmallPrimes[i] == 0) continue;
    masks[i] = SmallPrimeRootMask(a, i);
    if (masks[i] == 0) return std::nullopt;
  }
  std::vector<ResidueSieve> sieves;
  sieves.reserve(kSmallPrimes.size() + kMaxEscalationPrimes);
  for (std::size_t i = 0; i < kSmallPrimes.size(); ++i)
    if (masks[i] != 0) sieves.emplace_back(kSmallPrimes[i], ResidueBits{masks[i]});
  return sieves;
}

// The index that makes enumerating the candidates cheapest, or nullopt when
// trying every numerator is cheaper. `sieves` is sorted by pass rate, and the
// index's sieves are moved to its front.
std::optional<NumeratorIndex> ChooseIndex(std::vector<ResidueSieve>& sieves,
                                          std::span<const Divisor> nums, std::size_t den_count,
                                          std::size_t& index_sieves) {
  const double count = static_cast<double>(nums.size());
  const double passes = 2.0 * static_cast<double>(den_count);  // denominators times signs
  // Per denominator and sign: the lookups plus the numerators they are
  // expected to find; once: a pass over the buckets and the numerators.
  double best = passes * count;
  std::size_t best_first = 0, best_second = 0;
  index_sieves = 0;
  const std::size_t considered = std::min<std::size_t>(sieves.size(), 4);
  for (std::size_t i = 0; i < considered; ++i) {
    for (std::size_t j = i; j < considered; ++j) {
      const std::uint64_t modulus =
          std::uint64_t{sieves[i].Prime()} * (i == j ? 1 : sieves[j].Prime());
      if (modulus > kMaxIndexModulus) continue;
      const double lookups =
          static_cast<double>(sieves[i].RootCount()) * (i == j ? 1 : sieves[j].RootCount());
      const double cost = passes * (lookups + count * lookups / static_cast<double>(modulus)) +
                          static_cast<double>(modulus) + count;
      if (cost < best) {
        best = cost;
        best_first = i;
        best_second = j;
        index_sieves = i == j ? 1 : 2;
      }
    }
  }
  if (index_sieves == 0) return std::nullopt;
  // Move the index's sieves to the front, keeping the others in order.
  std::rotate(sieves.begin(), sieves.begin() + static_cast<std::ptrdiff_t>(best_first),
              sieves.begin() + static_cast<std::ptrdiff_t>(best_first) + 1);
  if (index_sieves == 2) {
    std::rotate(sieves.begin() + 1, sieves.begin() + static_cast<std::ptrdiff_t>(best_second),
                sieves.begin() + static_cast<std::ptrdiff_t>(best_second) + 1);
  }
  std::array<const ResidueSieve*, 2> chosen = {&sieves[0], nullptr};
  if (index_sieves == 2) chosen[1] = &sieves[1];
  return NumeratorIndex(nums, std::span(chosen.data(), index_sieves));
}

// The most candidates the enumeration may visit before a prime is drawn to
// cut them down: each visit costs a few residue tests.
constexpr std::size_t kVisitBudget = std::size_t{1} << 17;

// A drawn prime costs about as much as this many word tests at any degree:
// n + min(n, l) l / lanes vector steps against the n steps of a Horner pass
// modulo the word prime. Fewer candidates that passed are cheaper to test.
constexpr std::size_t kPassedPerDraw = 8;

// Whether enumerating the candidates through `index` (every numerator for
// each denominator and sign when there is none) visits more than `budget`.
bool VisitsExceed(const std::optional<NumeratorIndex>& index, std::span<const Divisor> dens,
                  std::size_t num_count, std::size_t budget) {
  const std::size_t passes = 2 * dens.size();
  if (!index) return passes * num_count > budget;
  if (passes * index->LookupsPerDenominator() * index->LargestBucket() <= budget) return false;
  std::size_t visits = 0;
  for (const Divisor& den : dens) {
    for (int sign : {1, -1}) {
      visits += index->CountMatching(den.value, sign);
      if (visits > budget) return true;
    }
  }
  return false;
}

// The primes that divide both ends: a numerator and a denominator are coprime
// exactly when they share none of them, since any common prime of a divisor
// of a_0 and a divisor of a_n divides both.
std::vector<std::uint64_t> SharedPrimes(std::span<const PrimePower> lead_factors,
                                        std::uint64_t constant) {
  std::vector<std::uint64_t> shared;
  for (const PrimePower& f : lead_factors)
    if (constant % f.prime == 0) shared.push_back(f.prime);
  return shared;
}

// The rational roots of a polynomial whose constant term is non-zero, in
// listing order.
std::vector<Fraction> NonZeroRoots(Coefficients a, const SearchTuning& tuning) {
  if (a.size() <= 3 && tuning.closed_forms) return LinearOrQuadraticRoots(a);
  const std::uint64_t lead = Magnitude(a.back());
  const std::uint64_t constant = Magnitude(a.front());

  // With only a handful of candidates (|a_n| |a_0| <= 64) testing them
  // directly is cheaper than sieving.
  std::vector<ResidueSieve> sieves;
  if (lead * constant > 64) {
    std::optional<std::vector<ResidueSieve>> small = SmallPrimeSieves(a, lead);
    if (!small) return {};
    sieves = std::move(*small);
  }

  const std::vector<PrimePower> lead_factors = Factor(lead);
  const std::vector<std::uint64_t> shared = SharedPrimes(lead_factors, constant);
  const std::vector<Divisor> dens = Divisors(lead_factors, shared);
  const std::vector<Divisor> nums = Divisors(Factor(constant), shared);
  const double threshold = static_cast<double>(tuning.escalation_threshold);
  const std::size_t passed_limit = tuning.escalation_threshold == 0 ? 0 : kPassedPerDraw;
  PrimeDraw draw(a, lead, tuning.seed);
  if (!sieves.empty()) {
    // The expected number of candidates that pass, were their residues spread
    // evenly. Divisors crowd onto residue 0 of the primes that divide them, so
    // this can be far too low; what actually passes is counted below.
    double expected = 2.0 * static_cast<double>(dens.size()) * static_cast<double>(nums.size());
    for (const ResidueSieve& sieve : sieves) expected *= sieve.PassRate();
    while (expected > threshold && draw.CanDraw()) {
      sieves.push_back(draw.Draw());
      if (sieves.back().RootCount() == 0) return {};
      expected *= sieves.back().PassRate();
    }
  }
  // The enumeration visits what the index lets through, counted rather than
  // estimated whenever the cheap bound on it is not low enough; while that is
  // above the budget, a drawn prime can still make a sharper index.
  std::size_t index_sieves = 0;
  std::optional<NumeratorIndex> index;
  for (;;) {
    // Most selective first, so that most candidates fail on the first test.
    std::stable_sort(
        sieves.begin(), sieves.end(),
        [](const ResidueSieve& x, const ResidueSieve& y) { return x.PassRate() < y.PassRate(); });
    index = ChooseIndex(sieves, nums, dens.size(), index_sieves);
    if (!draw.CanDraw() || !VisitsExceed(index, dens, nums.size(), kVisitBudget)) break;
    sieves.push_back(draw.Draw());
    if (sieves.back().RootCount() == 0) return {};
  }
  const std::span<const ResidueSieve> checked = std::span(sieves).subspan(index_sieves);
  RootTester tester(a, SearchRandom(tuning.seed, 1));
  std::vector<Fraction> roots;
  // The candidates that passed every sieve, before their tests. Once more of
  // them gather than passed_limit, another prime is drawn: it now filters
  // what actually passed, whatever the estimate said, and is checked first
  // from then on, since the equation could not be built against it.
  std::vector<Fraction> passed;
  std::vector<ResidueSieve> late;
  late.reserve(kMaxEscalationPrimes);
  auto test_passed = [&] {
    for (const Fraction& f : passed)
      if (tester.IsRoot(f.Numerator, static_cast<std::uint64_t>(f.Denominator))) roots.push_back(f);
    passed.clear();
  };
  for (const Divisor& den : dens) {
    for (int sign : {1, -1}) {
      // Most candidates fail the first sieve they meet, so each inverse is
      // taken when a candidate reaches its sieve rather than for every sieve.
      auto consider = [&](const Divisor& num) {
        if ((num.marked & den.marked) != 0) return;  // not in lowest terms
        for (const ResidueSieve& sieve : late)
          if (!sieve.Admits(num.value, sign, sieve.InverseOf(den.value))) return;
        for (const ResidueSieve& sieve : checked)
          if (!sieve.Admits(num.value, sign, sieve.InverseOf(den.value))) return;
        passed.push_back(
            {sign * static_cast<std::int64_t>(num.value), static_cast<std::int64_t>(den.value)});
      };
      if (index) {
        index->ForEachMatching(den.value, sign, consider);
      } else {
        std::for_each(nums.begin(), nums.end(), consider);
      }
      // Checked once per denominator and sign, which keeps the loop above
      // small; what one pass adds is bounded by the visit budget.
      if (passed.size() <= passed_limit) continue;
      if (draw.CanDraw()) {
        const ResidueSieve& drawn = late.emplace_back(draw.Draw());
        if (drawn.RootCount() == 0) return {};
        std::erase_if(passed, [&](const Fraction& f) {
          return !drawn.Admits(Magnitude(f.Numerator), f.Numerator < 0 ? -1 : 1,
                               drawn.InverseOf(static_cast<std::uint64_t>(f.Denominator)));
        });
      }
      test_passed();
    }
  }
  test_passed();
  std::sort(roots.begin(), roots.end(), ListedBefore);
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

// The coefficients divided by their greatest common divisor, in `storage`
// when that is above 1; otherwise `a` itself.
Coefficients PrimitivePart(Coefficients a, std::vector<std::int32_t>& storage) {
  std::uint64_t content = 0;
  for (std::int32_t c : a) {
    content = std::gcd(content, Magnitude(c));
    if (content == 1) return a;
  }
  storage.resize(a.size());
  const auto divisor = static_cast<std::int64_t>(content);
  for (std::size_t i = 0; i < a.size(); ++i)
    storage[i] = static_cast<std::int32_t>(std::int64_t{a[i]} / divisor);
  return storage;
}

}  // namespace

std::vector<Fraction> FindRationalRoots(std::span<const std::int32_t> coefficients,
                                        const SearchTuning& tuning) {
  bool zero_is_root = false;
  Coefficients a = WithoutZeroRoots(coefficients, zero_is_root);
  std::vector<Fraction> roots;
  if (zero_is_root) roots.push_back({0, 1});
  if (a.size() >= 2) {
    // The primitive part has the same roots and ends with fewer divisors.
    thread_local std::vector<std::int32_t> primitive;
    a = PrimitivePart(a, primitive);
    const std::vector<Fraction> others = NonZeroRoots(a, tuning);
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
  RootTester tester(a, 0);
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

}  // namespace quelbrin
