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
#include <QTimer>
#include <algorithm>
#include <memory>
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

std::string MegabyteOfSmallEquations() {
  std::string text;
  while (text.size() < (1 << 20)) text += "2 1 0 -1\n";
  return text;
}

std::string MegabyteOfTermsThenGarbage() {
  std::string text;
  while (text.size() < (1 << 20)) text += "+2147483647x^999";
  return text + "?";
}

// Runs one paste of the clipboard into a fresh window. Returns the longest
// gap between two ticks of a 1 ms timer, in milliseconds.
double PasteOnce(benchmark::State& state, std::int64_t min_lines) {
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
  since_tick.start();
  state.ResumeTiming();

  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::sendEvent(input, &press);
  while (window->pasting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();  // the repaint that shows the last lines

  state.PauseTiming();
  longest_gap = std::max(longest_gap, since_tick.nsecsElapsed());
  if (memo->blockCount() < min_lines) state.SkipWithError("the paste stopped early");
  window.reset();
  state.ResumeTiming();
  return static_cast<double>(longest_gap) / 1e6;
}

void PasteIntoWindow(benchmark::State& state, const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  double longest_gap = 0;
  // Two introductory lines, the blank and degree lines, 1001 echoes, the
  // blank line and at least one result line.
  for (auto _ : state) longest_gap = std::max(longest_gap, PasteOnce(state, 2 + 2 + 1001 + 1 + 1));
  state.counters["longest_gap_ms"] = longest_gap;
}
BENCHMARK_CAPTURE(PasteIntoWindow, list_degree_1000_full_range, RandomList())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteIntoWindow, polynomial_x1000_minus_1, kPowerOfX)
    ->Unit(benchmark::kMillisecond);

// 116 509 copies of x^2 - 1 as a list, about a megabyte; each equation writes
// nine lines.
void PasteMegabyte(benchmark::State& state) {
  const std::string text = MegabyteOfSmallEquations();
  const auto equations = static_cast<std::int64_t>(text.size() / 9);
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  double longest_gap = 0;
  for (auto _ : state) longest_gap = std::max(longest_gap, PasteOnce(state, 2 + 9 * equations));
  state.counters["longest_gap_ms"] = longest_gap;
  state.counters["equations"] = static_cast<double>(equations);
}
BENCHMARK(PasteMegabyte)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    quelbrin::PastedNumberReader reader(text, true);
    QElapsedTimer step;
    do {
      step.start();
      reader.Read(quelbrin::EntryDialogue::kPasteReadBytes);
      longest_step = std::max(longest_step, static_cast<double>(step.nsecsElapsed()) / 1e6);
    } while (reader.progress() == Progress::kReading);
    benchmark::DoNotOptimize(reader.progress());
  }
  state.counters["longest_step_ms"] = longest_step;
}
BENCHMARK_CAPTURE(ReadInSteps, megabyte_list_of_small_equations, MegabyteOfSmallEquations())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadInSteps, megabyte_of_terms_then_garbage, MegabyteOfTermsThenGarbage())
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
