#include "QtBenchMain.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <vector>

namespace {

std::vector<std::function<void()>>& setups() {
  static std::vector<std::function<void()>> all;
  return all;
}

}  // namespace

QtBenchSetup::QtBenchSetup(std::function<void()> run) {
  setups().push_back(std::move(run));
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (const auto& setup : setups()) setup();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
