// One line appended to a hidden Qt list box that holds 0, 100,000 or 1,000,000
// lines already (each blocked popup adds one to the History List). The goal: the
// time does not grow with the lines held.
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_qt_list_box

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/qt_list_controls.h"
#include "program/event_gate.h"

namespace {

std::string Address(std::int64_t i) {
  return "http://host" + std::to_string(i) + ".example/page/" + std::to_string(i);
}

void BM_AppendOneLine(benchmark::State& state) {
  quellwin::EventGate gate;
  QWidget window;
  auto list = std::make_unique<quellwin::qt::QtListBox>(gate, "lstHistory", &window,
                                                        quellwin::Rect{90, 1800, 6615, 2400});
  {
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      lines.push_back(Address(i));
    }
    list->AddItems(std::vector<std::string_view>(lines.begin(), lines.end()));
  }
  const std::string line = Address(-1);
  for (auto _ : state) {
    list->AddItem(line);
  }
  state.counters["lines"] = static_cast<double>(list->count());
}
BENCHMARK(BM_AppendOneLine)->Arg(0)->Arg(100000)->Arg(1000000);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
