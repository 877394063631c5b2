// Writes the fake-root equations of tests/data/fake_roots.txt: degree 1000,
// a_n = 1, a_0 = 2095133040, and a block of low coefficients solved by
// lattice reduction so that P(p) = 0 modulo every prime 23..61 and modulo the
// 62-bit prime 4611686018427387847 for each of the 32 divisors p = +-9699690 k
// (k | 216) of a_0, and P(1) = P(-1) = 0 exactly. Those p are 0 modulo every
// prime up to 19, where P(0) = a_0 = 0 as well, so every fixed prime lets them
// through although none is a root, and the even spread of residues that an
// estimate of the passing candidates assumes is far from the truth. Run it by
// hand; nothing builds or tests with it:
//
//   build/bench/make_fake_roots > tests/data/fake_roots.txt

#include <flint/fmpz.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/block_lattice.h"
#include "solver/flint_handles.h"

namespace {

using quelbrin::Fmpz;

constexpr std::int64_t kConstant = 2095133040;  // 9699690 * 216 = 2^4 3^4 5 7 11 13 17 19
constexpr std::int64_t kPrimorial19 = 9699690;  // 2 3 5 7 11 13 17 19
constexpr std::uint64_t kOldWordPrime = 4611686018427387847ULL;
constexpr std::int64_t kMax = 2147483647;
constexpr int kSievePrimes[] = {23, 29, 31, 37, 41, 43, 47, 53, 59, 61};
constexpr int kDegree = 1000;
constexpr int kBlock = 220;

std::uint64_t Reduce(std::int64_t v, std::uint64_t m) {
  const auto r = static_cast<std::int64_t>(static_cast<unsigned __int128>(v < 0 ? -v : v) % m);
  return v < 0 && r != 0 ? m - static_cast<std::uint64_t>(r) : static_cast<std::uint64_t>(r);
}

std::uint64_t MulMod(std::uint64_t x, std::uint64_t y, std::uint64_t m) {
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(x) * y % m);
}

// Constraints P(x) = 0 modulo m at each of `points`.
struct Congruences {
  std::uint64_t modulus;
  std::vector<std::int64_t> points;
};

// Solves for r[1..block] so that P = sum r[i] x^i meets every congruence, with
// the solution as short as lattice reduction finds; the other coefficients of
// r are given. Returns false if no solution fits `bound`.
bool SolveBlock(std::vector<std::int64_t>& r, int block, const std::vector<Congruences>& systems,
                std::int64_t bound) {
  const int n = static_cast<int>(r.size()) - 1;
  std::vector<quelbrin::bench::BlockCongruences> linear;
  for (const Congruences& system : systems) {
    const std::uint64_t m = system.modulus;
    quelbrin::bench::BlockCongruences& congruences = linear.emplace_back();
    congruences.modulus = m;
    for (const std::int64_t point : system.points) {
      // The block's powers x^1 .. x^block, and the value of the fixed part.
      const std::uint64_t x = Reduce(point, m);
      std::vector<std::uint64_t>& powers = congruences.rows.emplace_back(block);
      std::uint64_t p = 1, fixed = 0;
      for (int i = 1; i <= n; ++i) {
        p = MulMod(p, x, m);
        if (i <= block) {
          powers[i - 1] = p;
        } else {
          fixed = (fixed + MulMod(Reduce(r[i], m), p, m)) % m;
        }
      }
      fixed = (fixed + Reduce(r[0], m)) % m;
      congruences.targets.push_back(-static_cast<std::int64_t>(fixed));
    }
  }
  std::vector<std::int64_t> y;
  if (!quelbrin::bench::SolveBlock(block, linear, bound, slong{1} << 28, y)) return false;
  std::copy(y.begin(), y.end(), r.begin() + 1);
  return true;
}

bool VanishesAt(const std::vector<std::int64_t>& c, std::int64_t x, std::uint64_t m) {
  std::uint64_t value = 0;
  const std::uint64_t xm = Reduce(x, m);
  for (std::size_t i = c.size(); i-- > 0;) value = (MulMod(value, xm, m) + Reduce(c[i], m)) % m;
  return value == 0;
}

// Whether num/1 is an exact root of c.
bool IsExactIntegerRoot(const std::vector<std::int64_t>& c, std::int64_t num) {
  Fmpz value;
  const Fmpz x(num);
  for (std::size_t i = c.size(); i-- > 0;) {
    fmpz_mul(value.v, value.v, x.v);
    fmpz_add_si(value.v, value.v, c[i]);
  }
  return fmpz_is_zero(value.v);
}

std::vector<std::int64_t> Fakes() {
  std::vector<std::int64_t> fakes;
  for (std::int64_t k = 1; k <= 216; ++k) {
    if (216 % k != 0) continue;
    fakes.push_back(kPrimorial19 * k);
    fakes.push_back(-kPrimorial19 * k);
  }
  return fakes;
}

std::optional<std::vector<std::int64_t>> Make(std::uint64_t seed, bool zero_rest) {
  std::vector<std::int64_t> r(kDegree + 1, 0);
  r[kDegree] = 1;
  r[0] = kConstant;
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<std::int64_t> any(-kMax, kMax);
  if (!zero_rest)
    for (int i = kBlock + 1; i < kDegree; ++i) r[i] = any(rng);
  const std::vector<std::int64_t> fakes = Fakes();
  std::vector<Congruences> systems;
  for (int l : kSievePrimes) {
    // The distinct residues of the fakes and of +-1 modulo l.
    std::vector<bool> seen(l, false);
    Congruences c{static_cast<std::uint64_t>(l), {}};
    for (std::int64_t x : fakes) {
      const std::uint64_t res = Reduce(x, l);
      if (!seen[res]) c.points.push_back(static_cast<std::int64_t>(res));
      seen[res] = true;
    }
    systems.push_back(c);
  }
  Congruences word{kOldWordPrime, fakes};
  // |P(+-1)| < 1001 * 2^31 is far below the modulus: 0 modulo it is 0.
  word.points.push_back(1);
  word.points.push_back(-1);
  systems.push_back(word);
  if (!SolveBlock(r, kBlock, systems, kMax)) return std::nullopt;
  for (std::int64_t x : fakes) {
    for (int l : kSievePrimes)
      if (!VanishesAt(r, x, l)) return std::nullopt;
    if (!VanishesAt(r, x, kOldWordPrime)) return std::nullopt;
  }
  if (!IsExactIntegerRoot(r, 1) || !IsExactIntegerRoot(r, -1)) return std::nullopt;
  return r;
}

}  // namespace

int main() {
  std::printf(
      "# Degree-1000 equations with a_n = 1 and a_0 = 2095133040 whose low coefficients\n"
      "# were solved for so that the 32 divisors +-9699690 k (k | 216) of a_0 pass every\n"
      "# prime up to 61 and the 62-bit prime 4611686018427387847, although none is a root.\n"
      "# Written by bench/make_fake_roots.cpp. One equation a line, as typed: the degree,\n"
      "# then the coefficients from the highest power down. The line \"# roots: ...\" before\n"
      "# an equation lists all its rational roots, in listing order.\n");
  const std::pair<std::uint64_t, bool> shapes[] = {{1, false}, {2, false}, {3, true}};
  for (const auto& [seed, zero_rest] : shapes) {
    std::optional<std::vector<std::int64_t>> c;
    for (std::uint64_t attempt = 0; !c && attempt < 5; ++attempt)
      c = Make(seed * 100 + attempt, zero_rest);
    if (!c) {
      std::fprintf(stderr, "no equation for seed %llu\n", static_cast<unsigned long long>(seed));
      return 1;
    }
    // The true rational roots: every divisor of a_0, with either sign, tried exactly.
    std::string roots;
    std::vector<std::int64_t> divisors;
    for (std::int64_t d = 1; d * d <= kConstant; ++d) {
      if (kConstant % d != 0) continue;
      divisors.push_back(d);
      if (d * d != kConstant) divisors.push_back(kConstant / d);
    }
    std::sort(divisors.begin(), divisors.end());
    for (std::int64_t d : divisors)
      for (std::int64_t x : {d, -d})
        if (IsExactIntegerRoot(*c, x))
          roots += (roots.empty() ? "" : " ") + std::to_string(x) + "/1";
    std::printf("# roots: %s\n", roots.c_str());
    std::printf("%d", kDegree);
    for (std::size_t i = c->size(); i-- > 0;) std::printf(" %lld", static_cast<long long>((*c)[i]));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
