// Speed of the window's whole-equation paste, offscreen: Ctrl+Shift+V with a
// degree-1000 equation on the clipboard, from the key press through reading
// the text, the 1002 submissions with their echo lines, the search and the
// repaint, to the degree prompt again. Reading the text alone is measured
// too.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <memory>
#include <random>
#include <string>

#include "dialogue/equation_text.h"
#include "ui/fm_example.h"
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

void PasteIntoWindow(benchmark::State& state, const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<quelbrin::TfmExample>();
    window->show();
    QCoreApplication::processEvents();
    auto* input = window->findChild<quelbrin::MaskedEdit*>(QStringLiteral("meInput"));
    auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("mmOutput"));
    input->setFocus();
    state.ResumeTiming();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(input, &press);
    QCoreApplication::processEvents();  // the repaint that shows the lines

    state.PauseTiming();
    // Two introductory lines, the blank and degree lines, 1001 echoes, the
    // blank line and at least one result line.
    if (memo->blockCount() < 2 + 2 + 1001 + 1 + 1) state.SkipWithError("the paste stopped early");
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(PasteIntoWindow, list_degree_1000_full_range, RandomList())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteIntoWindow, polynomial_x1000_minus_1, kPowerOfX)
    ->Unit(benchmark::kMillisecond);

void ReadText(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(quelbrin::ReadPastedNumbers(text, true));
}
BENCHMARK_CAPTURE(ReadText, list_degree_1000_full_range, RandomList())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadText, polynomial_x1000_minus_1, kPowerOfX)->Unit(benchmark::kMicrosecond);
// A megabyte that is neither form fails only at its end.
BENCHMARK_CAPTURE(ReadText, megabyte_of_terms_then_garbage,
                  [] {
                    std::string text;
                    while (text.size() < (1 << 20)) text += "+2147483647x^999";
                    return text + "?";
                  }())
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The measurement is of the program's own work, without a display server.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
