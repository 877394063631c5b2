// Speed of one root search on the equations the program must solve at once,
// against the straightforward exact test of every coprime divisor pair.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/rich_end_families.h"
#include "solver/root_search.h"
#include "tests/support/equation_fixture.h"
#include "tests/support/polynomial.h"
#include "tests/support/sibling_pair.h"

namespace {

using Coeffs = std::vector<std::int32_t>;      // index i: coefficient of x^i
constexpr std::int32_t kRichest = 2095133040;  // 2^4 3^4 5 7 11 13 17 19: 1600 divisors

Coeffs RandomCoeffs(int degree, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> any(-2147483647, 2147483647);
  Coeffs c(static_cast<std::size_t>(degree) + 1);
  for (auto& x : c) x = any(rng);
  if (c.back() == 0) c.back() = 1;
  if (c.front() == 0) c.front() = 1;
  return c;
}

// The product of the given factors, each low power first; throws if a
// coefficient leaves the 32-bit range.
Coeffs Product(const std::vector<Coeffs>& factors) {
  quelbrin::support::Polynomial product;
  for (const Coeffs& f : factors) product.MultiplyBy(f);
  std::optional<Coeffs> c = product.ToCoeffs();
  if (!c) throw std::range_error("coefficient out of range");
  return *c;
}

Coeffs RichEnds() {
  Coeffs c = RandomCoeffs(1000, 1);
  c.front() = c.back() = kRichest;
  return c;
}

Coeffs CoprimeEnds() {
  Coeffs c = RandomCoeffs(1000, 2);
  c.back() = kRichest;
  c.front() = 1348781387;  // 23 29 31 37 41 43: 64 divisors
  return c;
}

// (x - 1)(3x + 2)(4x - 5) times a cofactor whose ends make a_n = 64864800
// (720 divisors) and a_0 = 54054000 (640 divisors).
Coeffs PlantedRichEnds() {
  std::mt19937 rng(3);
  std::uniform_int_distribution<std::int32_t> small(-1000, 1000);
  Coeffs cofactor(998);
  for (auto& x : cofactor) x = small(rng);
  cofactor.front() = cofactor.back() = 5405400;
  return Product({{-1, 1}, {2, 3}, {-5, 4}, cofactor});
}

// (x - 1)^10 (x + 1)^5 (2x - 1)(3x + 2) times a cofactor in -1..1.
Coeffs PlantedRepeated() {
  std::vector<Coeffs> factors(10, Coeffs{-1, 1});
  factors.insert(factors.end(), 5, Coeffs{1, 1});
  factors.push_back({-1, 2});
  factors.push_back({2, 3});
  for (std::uint32_t seed = 4;; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> unit(-1, 1);
    Coeffs cofactor(1000 - 17 + 1);
    for (auto& x : cofactor) x = unit(rng);
    cofactor.front() = cofactor.back() = 1;
    factors.push_back(cofactor);
    try {
      return Product(factors);
    } catch (const std::range_error&) {
      factors.pop_back();
    }
  }
}

Coeffs UnityRoots() {
  Coeffs c(1001, 0);
  c.front() = -1;
  c.back() = 1;
  return c;
}

Coeffs SmallRandom() { return RandomCoeffs(20, 5); }

// (x^144 - 1)(x^60 - 1)(x^46 - 1)(x^52 - 1)(x^58 - 1)(1348781387 x^640 +
// 2095133040): each x^m - 1 vanishes on F_l^* where (l - 1) | m, which covers
// every prime up to 61 that does not divide a_n, and a_0 has only prime
// factors up to 19. No small prime rejects any of its 204 800 candidates.
Coeffs ClosedForm() {
  std::vector<Coeffs> factors = quelbrin::bench::BlindingBinomials();
  Coeffs binomial(641, 0);
  binomial.front() = kRichest;
  binomial.back() = 1348781387;
  factors.push_back(binomial);
  return Product(factors);
}

// The equations of the fixture, by their place in it: three of degree 1000,
// then degrees 600, 300 and 100, all with the richest ends.
template <int kPlace>
Coeffs SieveBlind() {
  static const auto equations =
      quelbrin::fixtures::ReadFixtureEquations(QUELBRIN_SIEVE_BLIND_FIXTURE);
  return equations.at(kPlace).coefficients;
}

template <bool kBaseline>
void BM_Search(benchmark::State& state, Coeffs (*make)()) {
  const Coeffs c = make();
  std::size_t roots = 0;
  for (auto _ : state) {
    const auto found =
        kBaseline ? quelbrin::FindRationalRootsByDivisorPairs(c) : quelbrin::FindRationalRoots(c);
    roots = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["roots"] = static_cast<double>(roots);
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The growth of the peak resident set caused by one search, measured in a
// child process so that earlier runs cannot hide it: the child starts with the
// idle process's pages and reports how far its peak rises above them.
template <Coeffs (*Make)()>
void BM_PeakMemory(benchmark::State& state) {
  const Coeffs c = Make();
  long growth = -1;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) state.SkipWithError("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      const long idle = PeakResidentKiB();
      benchmark::DoNotOptimize(quelbrin::FindRationalRoots(c).size());
      const long delta = PeakResidentKiB() - idle;
      _exit(write(fds[1], &delta, sizeof delta) == sizeof delta ? 0 : 1);
    }
    close(fds[1]);
    if (read(fds[0], &growth, sizeof growth) != sizeof growth) state.SkipWithError("child failed");
    close(fds[0]);
    waitpid(child, nullptr, 0);
  }
  state.counters["peak_KiB_above_idle"] = static_cast<double>(growth);
}

// The fixture's equations whose divisors of a_0 pass every fixed prime
// without being roots, by their place in it.
template <int kPlace>
Coeffs FakeRoots() {
  static const auto equations =
      quelbrin::fixtures::ReadFixtureEquations(QUELBRIN_FAKE_ROOTS_FIXTURE);
  return equations.at(kPlace).coefficients;
}

// A x + A and A x^2 - A with A = kRichest: each of the 1600 pairs (k, k),
// k | A, reduces to a root's residue.
Coeffs AliasedLinear() { return {kRichest, kRichest}; }
Coeffs AliasedQuadratic() { return {-kRichest, 0, kRichest}; }

// (x + 1) R, R's ends both kRichest and the rest in -1..1: the aliases of -1
// at degree 1000, where no formula applies.
Coeffs AliasedHighDegree() {
  std::mt19937 rng(6);
  std::uniform_int_distribution<std::int32_t> unit(-1, 1);
  Coeffs r(1000);
  for (auto& x : r) x = unit(rng);
  r.front() = r.back() = kRichest;
  return Product({{1, 1}, r});
}

// The families of bench/rich_end_families.h, each at its worst seed among
// those tried (see docs/benchmarks.md).
namespace rich = quelbrin::bench;
Coeffs RichContentRoots() { return rich::RichContentRoots(3, 10); }
Coeffs RichEndsRootOne4() { return rich::RichEndsRootOne(1, 4); }
Coeffs RichEndsRootOne10() { return rich::RichEndsRootOne(1, 10); }
Coeffs RichEndsRoots() { return rich::RichEndsRoots(2, 6, 4); }
Coeffs RichContentUnity840() { return rich::RichContentUnity(840); }
Coeffs CyclotomicBlind943() { return rich::CyclotomicBlind(1, 943); }
Coeffs RootsTimesBinomial1000() { return rich::RootsTimesBinomial(1, 1000); }

// Every equation the search is timed on, by benchmark name.
const std::vector<std::pair<std::string, Coeffs (*)()>> kEquations = {
    {"RichEnds", RichEnds},
    {"CoprimeEnds", CoprimeEnds},
    {"PlantedRichEnds", PlantedRichEnds},
    {"PlantedRepeated", PlantedRepeated},
    {"UnityRoots", UnityRoots},
    {"SmallRandom", SmallRandom},
    {"ClosedForm", ClosedForm},
    {"SieveBlind/1000/a", SieveBlind<0>},
    {"SieveBlind/1000/b", SieveBlind<1>},
    {"SieveBlind/1000/c", SieveBlind<2>},
    {"SieveBlind/600", SieveBlind<3>},
    {"SieveBlind/300", SieveBlind<4>},
    {"SieveBlind/100", SieveBlind<5>},
    {"FakeRoots/a", FakeRoots<0>},
    {"FakeRoots/b", FakeRoots<1>},
    {"FakeRoots/zero", FakeRoots<2>},
    {"AliasedLinear", AliasedLinear},
    {"AliasedQuadratic", AliasedQuadratic},
    {"AliasedHighDegree", AliasedHighDegree},
    {"RichContent/Cubic", rich::RichContentCubic},
    {"RichContent/Planted", rich::RichContentPlanted},
    {"RichContent/TenRoots", RichContentRoots},
    {"RichContent/Cyclotomic24", rich::RichContentCyclotomic},
    {"RichContent/Unity840", RichContentUnity840},
    {"RichEnds/RootOne/4", RichEndsRootOne4},
    {"RichEnds/RootOne/10", RichEndsRootOne10},
    {"RichEnds/SixRoots", RichEndsRoots},
    {"RichEnds/CyclotomicBlind943", CyclotomicBlind943},
    {"RichEnds/RootsTimesBinomial1000", RootsTimesBinomial1000},
};

// One equation searched with many seeds of the drawn primes: the spread of
// its time over the draws, as the median and the 99th percentile over 400
// seeds, in microseconds per search. Each seed's time is the least of five
// searches with it, so that what spreads is the draw, not the machine's
// interruptions; the seeds are run once beforehand, so that the thread's
// tables for every prime they draw are warm.
void BM_DrawSpread(benchmark::State& state, Coeffs (*make)()) {
  constexpr int kSeeds = 400, kRounds = 5;
  const Coeffs c = make();
  std::vector<double> times;
  std::vector<quelbrin::Fraction> roots;
  for (std::uint64_t warm = 1; warm <= kSeeds; ++warm)
    quelbrin::FindRationalRoots(c, roots, {.seed = warm});
  for (auto _ : state) {
    times.assign(kSeeds, 1e300);
    for (int round = 0; round < kRounds; ++round) {
      for (int i = 0; i < kSeeds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        quelbrin::FindRationalRoots(c, roots, {.seed = static_cast<std::uint64_t>(i) + 1});
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        times[static_cast<std::size_t>(i)] = std::min(times[static_cast<std::size_t>(i)], us);
      }
    }
  }
  std::sort(times.begin(), times.end());
  state.counters["p50_us"] = times[times.size() / 2];
  state.counters["p99_us"] = times[times.size() * 99 / 100];
}

// A mixed stream of small equations, one in twenty with ends +-K: the time
// per equation.
void BM_MixedStream(benchmark::State& state) {
  std::mt19937 rng(7);
  std::vector<Coeffs> lines;
  for (int i = 0; i < 10000; ++i) lines.push_back(rich::MixedLine(rng));
  std::vector<quelbrin::Fraction> roots;
  for (auto _ : state) {
    for (const Coeffs& c : lines) {
      quelbrin::FindRationalRoots(c, roots);
      benchmark::DoNotOptimize(roots.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_MixedStream)->Name("MixedStream/PerEquation")->Unit(benchmark::kMillisecond);

// A long equation whose search takes the squarefree part: (x - 1)^2 times a
// cofactor of degree 698 with rich ends, searched by the reconstruction
// whatever it costs (SearchTuning's kAlways), so that the gcd P / gcd(P, P')
// runs at degree 700.
Coeffs LongSquarefreeBranch() {
  std::mt19937 rng(30);
  std::uniform_int_distribution<std::int32_t> middle(-1000, 1000);
  Coeffs cofactor(699);
  for (auto& x : cofactor) x = middle(rng);
  cofactor.front() = 735134400;
  cofactor.back() = 720720;
  quelbrin::support::Polynomial poly;
  poly.MultiplyByLinear(1, 1, 2);
  poly.MultiplyBy(cofactor);
  return *poly.ToCoeffs();
}

// The shorter equations of sibling pairs (tests/support/sibling_pair.h),
// each of which takes the squarefree part too: 20 of them, each 100 times.
std::vector<Coeffs> ShortSquarefreeBranches() {
  std::mt19937_64 rng(30);
  std::vector<Coeffs> distinct;
  while (distinct.size() < 20)
    if (const auto pair = quelbrin::support::MakeSiblingPair(rng))
      distinct.push_back(pair->shorter);
  std::vector<Coeffs> lines;
  for (int round = 0; round < 100; ++round)
    lines.insert(lines.end(), distinct.begin(), distinct.end());
  return lines;
}

// What one equation leaves behind costs the next nothing: the 2 000 short
// equations alone, the long one alone, and the long one followed by the
// short ones in one thread, whose time should be the sum of the other two
// (each search's own polynomials, nothing of the long one's length kept).
// The short ones alone come first, before any long equation has been met.
void BM_ShortAfterLong(benchmark::State& state) {
  const bool long_first = state.range(0) != 0, shorts = state.range(1) != 0;
  const Coeffs long_one = LongSquarefreeBranch();
  const std::vector<Coeffs> lines = ShortSquarefreeBranches();
  std::vector<quelbrin::Fraction> roots;
  const quelbrin::SearchTuning reconstruct{.reconstruction =
                                               quelbrin::SearchTuning::Reconstruction::kAlways};
  for (auto _ : state) {
    if (long_first) quelbrin::FindRationalRoots(long_one, roots, reconstruct);
    if (shorts)
      for (const Coeffs& c : lines) quelbrin::FindRationalRoots(c, roots);
    benchmark::DoNotOptimize(roots.data());
  }
}
BENCHMARK(BM_ShortAfterLong)
    ->Name("ShortAfterLong")
    ->ArgNames({"long", "shorts"})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PeakMemory<RichEnds>)->Name("PeakMemory/RichEnds")->Iterations(1);
BENCHMARK(BM_PeakMemory<PlantedRichEnds>)->Name("PeakMemory/PlantedRichEnds")->Iterations(1);
BENCHMARK(BM_PeakMemory<PlantedRepeated>)->Name("PeakMemory/PlantedRepeated")->Iterations(1);
BENCHMARK(BM_PeakMemory<SieveBlind<0>>)->Name("PeakMemory/SieveBlind/1000/a")->Iterations(1);
BENCHMARK(BM_PeakMemory<FakeRoots<0>>)->Name("PeakMemory/FakeRoots/a")->Iterations(1);

}  // namespace

// With --write-equations, prints each equation instead of timing anything:
// its benchmark name, its degree and its coefficients from the highest power
// down, one equation a line, so that other tools can be timed on the same
// input. Otherwise runs the benchmarks: each equation's search, and the
// divisor-pair baseline once.
int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--write-equations") {
    for (const auto& [name, make] : kEquations) {
      const Coeffs c = make();
      std::printf("%s %zu", name.c_str(), c.size() - 1);
      for (std::size_t i = c.size(); i-- > 0;) std::printf(" %d", c[i]);
      std::printf("\n");
    }
    return 0;
  }
  for (const auto& [name, make] : kEquations) {
    if (name.starts_with("Rich") || name.starts_with("SieveBlind") || name == "ClosedForm")
      benchmark::RegisterBenchmark(("DrawSpread/" + name).c_str(), BM_DrawSpread, make)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    benchmark::RegisterBenchmark(name.c_str(), BM_Search<false>, make)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/baseline").c_str(), BM_Search<true>, make)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
