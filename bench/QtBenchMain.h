#pragma once
// The Qt benchmarks' one main (QtBenchMain.cpp): Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise, a QApplication, then Google
// Benchmark with the command line. A benchmark that must warm up once the
// application exists (fonts, icons, the type database) says so with
//   const QtBenchSetup setup([] { ... });
// at namespace scope.
#include <functional>

struct QtBenchSetup {
  explicit QtBenchSetup(std::function<void()> run);
};
