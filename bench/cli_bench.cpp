// The console front end as a whole process, start-up included: each run
// starts quelbrin-cli on an input file with its standard output on a pipe that
// the benchmark reads and throws away, as a script's pipeline would. Inputs
// are random equations with full-range coefficients from fixed seeds.
//
// QUELBRIN_CLI=/path/to/quelbrin-cli in the environment measures another
// build of the front end instead of this one.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/flint_handles.h"
#include "tests/support/polynomial.h"
#include "tests/support/process.h"

namespace {

using quelbrin::Child;

const char* CliPath() {
  const char* path = std::getenv("QUELBRIN_CLI");
  return path != nullptr ? path : QUELBRIN_CLI;
}

// `count` equations of the given degree, one a line: the degree, then random
// coefficients in -2147483647..2147483647, the leading one non-zero.
std::string RandomEquations(int count, int degree, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> any(-2147483647, 2147483647);
  std::string text;
  char number[16];
  auto put = [&](std::int32_t value, char after) {
    text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    text.push_back(after);
  };
  for (int e = 0; e < count; ++e) {
    put(degree, ' ');
    std::int32_t lead = 0;
    while (lead == 0) lead = any(rng);
    put(lead, degree == 0 ? '\n' : ' ');
    for (int i = degree - 1; i >= 0; --i) put(any(rng), i == 0 ? '\n' : ' ');
  }
  return text;
}

// A random integer of up to `bits` bits, signed unless `positive`.
void RandomInteger(fmpz_t value, int bits, std::mt19937_64& rng, bool positive = false) {
  fmpz_zero(value);
  for (int done = 0; done < bits; done += 64) {
    const int take = bits - done < 64 ? bits - done : 64;
    const std::uint64_t word = take == 64 ? rng() : rng() & ((std::uint64_t{1} << take) - 1);
    fmpz_mul_2exp(value, value, static_cast<flint_bitcnt_t>(take));
    fmpz_add_ui(value, value, word);
  }
  if (!positive && rng() % 2 == 1) fmpz_neg(value, value);
}

struct AnySizeRow {
  const char* name;
  slong degree;
  int bits;
  int roots;
  int root_bits;
  std::uint64_t seed;
  int iterations;  // 0: as many as the library chooses
  int end_bits;    // > 0: the cofactor's two ends of this many bits instead
  bool t236;       // times (x^2 - 2)(x^2 - 3)(x^2 - 6), which has roots modulo every prime
  long digits;     // > 0: the line 1 1 -77...7 of this many digits instead of all the above
};

// One equation line of any size: `roots` planted factors b x - a with a, b
// of up to `root_bits` bits, times a random cofactor that makes the degree
// `degree`, its coefficients of up to `bits` bits (0 for -9..9), the leading
// and constant ones non-zero.
std::string AnySizeEquation(const AnySizeRow& row) {
  if (row.digits > 0)
    return "1 1 -" + std::string(static_cast<std::size_t>(row.digits), '7') + "\n";
  std::mt19937_64 rng(row.seed);
  quelbrin::support::Polynomial poly;
  quelbrin::FmpzPoly cofactor;
  quelbrin::Fmpz c, d;
  const slong cofactor_degree = row.degree - row.roots - (row.t236 ? 6 : 0);
  for (slong i = 0; i <= cofactor_degree; ++i) {
    const bool end = i == 0 || i == cofactor_degree;
    if (end && row.end_bits > 0) {
      RandomInteger(c.v, row.end_bits, rng);
    } else if (row.bits == 0) {
      fmpz_set_si(c.v, static_cast<slong>(rng() % 19) - 9);
    } else {
      RandomInteger(c.v, row.bits, rng);
    }
    if (fmpz_is_zero(c.v) && end) fmpz_one(c.v);
    fmpz_poly_set_coeff_fmpz(cofactor.v, i, c.v);
  }
  poly.MultiplyBy(cofactor.v);
  if (row.t236)
    for (slong square : {2, 3, 6}) poly.MultiplyByBinomial(2, -square);
  for (int r = 0; r < row.roots; ++r) {
    // Times d x + c, that is, d x - (-c).
    RandomInteger(c.v, row.root_bits, rng);
    if (fmpz_is_zero(c.v)) fmpz_one(c.v);
    fmpz_neg(c.v, c.v);
    RandomInteger(d.v, row.root_bits, rng, true);
    if (fmpz_is_zero(d.v)) fmpz_one(d.v);
    poly.MultiplyByLinear(d.v, c.v);
  }
  std::string line = std::to_string(poly.Degree());
  for (slong i = poly.Degree(); i >= 0; --i) {
    line += ' ';
    line += quelbrin::DecimalText(poly.Get()->coeffs + i);
  }
  line += '\n';
  return line;
}

// The families whose time and memory should grow about linearly with the
// line: the degree at small coefficients, the degree at long ends over
// small coefficients, with roots modulo every prime that are no rational
// root, and the length of one number.
constexpr AnySizeRow kAnySizeRows[] = {
    {"Degree10000Bits256Roots5", 10000, 256, 5, 64, 1, 5, 0, false, 0},
    {"Degree100000Bits64Roots3", 100000, 64, 3, 32, 2, 3, 0, false, 0},
    {"Degree10000NoRoot", 10000, 64, 0, 0, 4, 0, 0, false, 0},
    {"Degree10000Small", 10000, 0, 2, 8, 3, 0, 0, false, 0},
    {"Degree100000Small", 100000, 0, 2, 8, 3, 0, 0, false, 0},
    {"Degree1000000Small", 1000000, 0, 2, 8, 3, 1, 0, false, 0},
    {"Degree1000T236Ends20000Bits", 1000, 0, 0, 0, 5, 1, 20000, true, 0},
    {"Degree10000T236Ends20000Bits", 10000, 0, 0, 0, 5, 1, 20000, true, 0},
    {"Degree100000T236Ends20000Bits", 100000, 0, 0, 0, 5, 1, 20000, true, 0},
    {"Degree1000000T236Ends20000Bits", 1000000, 0, 0, 0, 5, 1, 20000, true, 0},
    {"LinearDigits10000", 1, 0, 0, 0, 0, 0, 0, false, 10000},
    {"LinearDigits100000", 1, 0, 0, 0, 0, 0, 0, false, 100000},
    {"LinearDigits1000000", 1, 0, 0, 0, 0, 0, 0, false, 1000000},
    {"LinearDigits10000000", 1, 0, 0, 0, 0, 1, 0, false, 10000000},
    {"LinearDigits100000000", 1, 0, 0, 0, 0, 1, 0, false, 100000000},
};

// A temporary file holding `text`, removed when the benchmark program ends.
class InputFile {
 public:
  explicit InputFile(const std::string& text) {
    std::string name = quelbrin::TemporaryRoot() + "/quelbrin-cli-bench-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot create an input file");
    path_ = name;
    const bool written = quelbrin::WriteWhole(fd, text);
    close(fd);
    if (!written) throw std::runtime_error("cannot write the input file");
  }
  ~InputFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// quelbrin-cli with standard input from `input_fd` (quelbrin::kPipe for a
// pipe written by the caller) and standard output on a pipe; standard error is
// thrown away.
Child Start(std::vector<std::string> args, int input_fd) {
  static const quelbrin::Descriptor null(open("/dev/null", O_WRONLY | O_CLOEXEC));
  args.insert(args.begin(), CliPath());
  return Child::Spawn(args, {input_fd, quelbrin::kPipe, null.get()});
}

// Reads the child's output to its end and returns its user + system time.
double Drain(Child& child) {
  static char block[1 << 16];
  while (read(child.out(), block, sizeof block) > 0) {
  }
  rusage usage{};
  child.Wait(&usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Whole runs of the front end on one input; `equations` per run.
void RunOn(benchmark::State& state, const InputFile& input, std::vector<std::string> args,
           int equations) {
  double cpu = 0;
  for (auto _ : state) {
    const int fd = open(input.path().c_str(), O_RDONLY);
    Child child = Start(args, fd);
    cpu += Drain(child);
    close(fd);
  }
  state.counters["process_cpu_ms"] =
      benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * equations);
}

const InputFile& Degree1000() {
  static const InputFile file(RandomEquations(60, 1000, 1));
  return file;
}
const InputFile& Degree2() {
  static const InputFile file(RandomEquations(1000000, 2, 2));
  return file;
}

// A million lines, each refused at its second coefficient, so that each is
// answered "error" and said on standard error.
const InputFile& RefusedLines() {
  static const InputFile file = [] {
    std::string text;
    for (int i = 0; i < 1000000; ++i) text += "2 1 x -1\n";
    return InputFile(text);
  }();
  return file;
}

void BM_StartUp(benchmark::State& state) {
  static const InputFile empty("");
  RunOn(state, empty, {"--roots"}, 0);
}
void BM_Degree1000Transcript(benchmark::State& state) { RunOn(state, Degree1000(), {}, 60); }
void BM_Degree1000Roots(benchmark::State& state) { RunOn(state, Degree1000(), {"--roots"}, 60); }
void BM_Degree2Transcript(benchmark::State& state) { RunOn(state, Degree2(), {}, 1000000); }
void BM_Degree2Roots(benchmark::State& state) { RunOn(state, Degree2(), {"--roots"}, 1000000); }
void BM_RefusedRoots(benchmark::State& state) {
  RunOn(state, RefusedLines(), {"--roots"}, 1000000);
}

// One equation of any size per run, as a whole process.
void BM_AnySize(benchmark::State& state, const AnySizeRow& row) {
  static std::vector<std::unique_ptr<InputFile>> files(std::size(kAnySizeRows));
  const std::size_t index = static_cast<std::size_t>(&row - kAnySizeRows);
  if (!files[index]) files[index] = std::make_unique<InputFile>(AnySizeEquation(row));
  RunOn(state, *files[index], {"--roots", "--any-size"}, 1);
}

// One equation at a time through a pipe that stays open: the time from
// writing an equation to reading its whole answer.
void BM_AnswerWhilePipeOpen(benchmark::State& state) {
  Child child = Start({"--roots"}, quelbrin::kPipe);
  const int to_child = child.in();
  const std::string equation = "2 1 0 -1\n";
  const std::string answer = "1/1 -1/1\n";
  for (auto _ : state) {
    if (write(to_child, equation.data(), equation.size()) !=
        static_cast<ssize_t>(equation.size())) {
      state.SkipWithError("cannot write to the front end");
      break;
    }
    std::size_t got = 0;
    char block[64];
    while (got < answer.size()) {
      pollfd ready{child.out(), POLLIN, 0};
      if (poll(&ready, 1, 10000) != 1) break;  // no answer within 10 s: it waits for more input
      const ssize_t n = read(child.out(), block, sizeof block);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got < answer.size()) {
      state.SkipWithError("no answer while the pipe stayed open");
      break;
    }
  }
  child.CloseInput();
  Drain(child);
}

BENCHMARK(BM_StartUp)->Name("Cli/StartUp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Degree1000Transcript)
    ->Name("Cli/60xDegree1000/transcript")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Degree1000Roots)
    ->Name("Cli/60xDegree1000/roots")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Degree2Transcript)
    ->Name("Cli/1000000xDegree2/transcript")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Degree2Roots)
    ->Name("Cli/1000000xDegree2/roots")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_RefusedRoots)
    ->Name("Cli/1000000xRefused/roots")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_AnswerWhilePipeOpen)
    ->Name("Cli/AnswerWhilePipeOpen")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// One benchmark per row of kAnySizeRows, after the ones above.
void RegisterAnySizeRows() {
  for (const AnySizeRow& row : kAnySizeRows) {
    auto* run =
        benchmark::RegisterBenchmark(("Cli/AnySize/" + std::string(row.name)).c_str(),
                                     [&row](benchmark::State& state) { BM_AnySize(state, row); });
    run->Unit(benchmark::kMillisecond)->UseRealTime();
    if (row.iterations > 0) run->Iterations(row.iterations);
  }
}

// Writes each any-size input to DIR/NAME.
int WriteAnySizeInputs(const std::string& dir) {
  for (const AnySizeRow& row : kAnySizeRows) {
    const std::string text = AnySizeEquation(row);
    const std::string path = dir + "/" + row.name;
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-any-size") == 0)
    return WriteAnySizeInputs(argv[2]);
  RegisterAnySizeRows();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
