// Speed of the window's whole-equation paste, offscreen: Ctrl+Shift+V with a
// degree-1000 equation on the clipboard, from the key press through reading
// the text, the 1002 submissions with their echo lines, the search and the
// repaints between slices, to the end of the paste. A megabyte of small
// equations measures the same and, with a 1 ms timer of its own, the longest
// time the event loop had to wait (longest_gap_ms). Reading the text alone is
// measured too, whole and in the steps the window reads it in between its
// event loop's turns (longest_step_ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "dialogue/entry_dialogue.h"
#include "dialogue/paste_reader.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/masked_edit.h"

namespace {

// Degree 1000 and 1001 full-range coefficients, the leading one non-zero,
// comma-separated: about 12 kB.
std::string RandomList() {
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<std::int32_t> any(-2147483647, 2147483647);
  std::string list = "1000";
  for (int i = 0; i <= 1000; ++i) {
    std::int32_t c = any(rng);
    if (i == 0 && c == 0) c = 1;
    list += ", " + std::to_string(c);
  }
  return list;
}

const std::string kPowerOfX = "x^1000 \u2212 1";

// Copies of x^2 - 1 as a list, "2 1 0 -1" a line, up to `bytes` bytes.
std::string SmallEquations(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 9);
  while (text.size() < bytes) text += "2 1 0 -1\n";
  return text;
}

std::string MegabyteOfSmallEquations() { return SmallEquations(1 << 20); }

std::string MegabyteOfTermsThenGarbage() {
  std::string text;
  while (text.size() < (1 << 20)) text += "+2147483647x^999";
  return text + "?";
}

// The process's resident size now and its peak since the last ResetPeakRss,
// in bytes, from /proc/self/status (0 where there is none).
std::int64_t StatusBytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::stoll(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// Makes the peak resident size the current one (Linux's clear_refs).
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct PasteFigures {
  double longest_gap_ms = 0;
  // The peak resident size during the paste, and the size at its end, above
  // the size before it: their difference is what the paste held only for a
  // while.
  double peak_rss_mb = 0;
  double end_rss_mb = 0;
  // The transcript's text, two bytes a character as Qt keeps it.
  double transcript_mb = 0;
};

// Runs one paste of the clipboard into a fresh window. Returns the longest
// gap between two ticks of a 1 ms timer, the memory it took and the
// transcript's size.
PasteFigures PasteOnce(benchmark::State& state, std::int64_t min_lines) {
  state.PauseTiming();
  auto window = std::make_unique<quelbrin::TfmExample>();
  window->show();
  QCoreApplication::processEvents();
  auto* input = window->findChild<quelbrin::MaskedEdit*>(QStringLiteral("meInput"));
  auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("mmOutput"));
  input->setFocus();
  QElapsedTimer since_tick;
  qint64 longest_gap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
    longest_gap = std::max(longest_gap, since_tick.nsecsElapsed());
    since_tick.restart();
  });
  ticker.start(1);
  ResetPeakRss();
  const std::int64_t rss_before = StatusBytes("VmRSS");
  since_tick.start();
  state.ResumeTiming();

  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::sendEvent(input, &press);
  while (window->pasting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();  // the repaint that shows the last lines

  state.PauseTiming();
  longest_gap = std::max(longest_gap, since_tick.nsecsElapsed());
  PasteFigures figures;
  figures.longest_gap_ms = static_cast<double>(longest_gap) / 1e6;
  figures.peak_rss_mb = static_cast<double>(StatusBytes("VmHWM") - rss_before) / (1 << 20);
  figures.end_rss_mb = static_cast<double>(StatusBytes("VmRSS") - rss_before) / (1 << 20);
  figures.transcript_mb = 2.0 * memo->document()->characterCount() / (1 << 20);
  if (memo->blockCount() < min_lines) state.SkipWithError("the paste stopped early");
  window.reset();
  state.ResumeTiming();
  return figures;
}

void PasteIntoWindow(benchmark::State& state, const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  double longest_gap = 0;
  // Two introductory lines, the blank and degree lines, 1001 echoes, the
  // blank line and at least one result line.
  for (auto _ : state)
    longest_gap = std::max(longest_gap, PasteOnce(state, 2 + 2 + 1001 + 1 + 1).longest_gap_ms);
  state.counters["longest_gap_ms"] = longest_gap;
}
BENCHMARK_CAPTURE(PasteIntoWindow, list_degree_1000_full_range, RandomList())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteIntoWindow, polynomial_x1000_minus_1, kPowerOfX)
    ->Unit(benchmark::kMillisecond);

// Copies of x^2 - 1 as a list, state.range(0) megabytes: 116 509 equations a
// megabyte, each writing nine lines. Ten megabytes make a transcript of about
// 400 MB, the most a paste is likely to meet.
void PasteMegabytes(benchmark::State& state) {
  const std::string text = SmallEquations(static_cast<std::size_t>(state.range(0)) << 20);
  const auto equations = static_cast<std::int64_t>(text.size() / 9);
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  PasteFigures worst;
  for (auto _ : state) {
    const PasteFigures figures = PasteOnce(state, 2 + 9 * equations);
    worst.longest_gap_ms = std::max(worst.longest_gap_ms, figures.longest_gap_ms);
    worst.peak_rss_mb = std::max(worst.peak_rss_mb, figures.peak_rss_mb);
    worst.end_rss_mb = std::max(worst.end_rss_mb, figures.end_rss_mb);
    worst.transcript_mb = figures.transcript_mb;
  }
  QGuiApplication::clipboard()->clear();
  state.counters["longest_gap_ms"] = worst.longest_gap_ms;
  state.counters["peak_rss_mb"] = worst.peak_rss_mb;
  state.counters["end_rss_mb"] = worst.end_rss_mb;
  state.counters["transcript_mb"] = worst.transcript_mb;
  state.counters["equations"] = static_cast<double>(equations);
}
BENCHMARK(PasteMegabytes)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReadText(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(quelbrin::ReadPastedNumbers(text, true));
}
BENCHMARK_CAPTURE(ReadText, list_degree_1000_full_range, RandomList())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadText, polynomial_x1000_minus_1, kPowerOfX)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadText, megabyte_list_of_small_equations, MegabyteOfSmallEquations())
    ->Unit(benchmark::kMillisecond);
// A megabyte that is neither form fails only at its end.
BENCHMARK_CAPTURE(ReadText, megabyte_of_terms_then_garbage, MegabyteOfTermsThenGarbage())
    ->Unit(benchmark::kMicrosecond);

void ReadInSteps(benchmark::State& state, const std::string& text) {
  using Progress = quelbrin::PastedNumberReader::Progress;
  double longest_step = 0;
  for (auto _ : state) {
    // The reader's copy of the text is made and freed outside the timing:
    // the copy's fresh pages would cost more than reading it.
    state.PauseTiming();
    std::optional<quelbrin::PastedNumberReader> made(std::in_place, text, true);
    state.ResumeTiming();
    quelbrin::PastedNumberReader& reader = *made;
    QElapsedTimer step;
    do {
      step.start();
      reader.Read(quelbrin::EntryDialogue::kPasteReadBytes);
      longest_step = std::max(longest_step, static_cast<double>(step.nsecsElapsed()) / 1e6);
    } while (reader.progress() == Progress::kReading);
    benchmark::DoNotOptimize(reader.progress());
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
  state.counters["longest_step_ms"] = longest_step;
}
BENCHMARK_CAPTURE(ReadInSteps, megabyte_list_of_small_equations, MegabyteOfSmallEquations())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadInSteps, megabyte_of_terms_then_garbage, MegabyteOfTermsThenGarbage())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadInSteps, ten_megabytes_of_small_equations, SmallEquations(10 << 20))
    ->Unit(benchmark::kMillisecond);
// One token is read whole, however long: ten million digits, and ten million
// blanks before a number.
BENCHMARK_CAPTURE(ReadInSteps, number_of_ten_million_digits, std::string(10'000'000, '7'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadInSteps, ten_million_blanks_then_a_number, std::string(10'000'000, ' ') + "1")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The measurement is of the program's own work, without a display server.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  quelbrin::SetUpApplication(application);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
