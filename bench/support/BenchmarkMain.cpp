// Every benchmark runs inside a Qt application on the offscreen platform, with the
// program's heap arenas, and in a temporary home, so main-thread records and pictures
// work as in the program and nothing touches the user's own settings or projects. A
// program started as one of its own child sides (ChildProcess.h) runs that side alone.
#include "bench/support/BenchmarkMain.h"

#include "bench/support/ChildProcess.h"

#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/HeapArenas.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace benchsupport {

namespace {
std::vector<std::function<bool()>>& preparations() {
  static std::vector<std::function<bool()>> steps;
  return steps;
}
}  // namespace

Preparation::Preparation(std::function<bool()> step) { preparations().push_back(std::move(step)); }

void runMainLoopUntil(const std::function<bool()>& finished) {
  while (!finished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace benchsupport

int main(int argc, char** argv) {
  platform::foundation::shareHeapArenas();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    qputenv(name, home.path().toUtf8());
  }
  QGuiApplication::setApplicationName(QStringLiteral("vocalyne"));
  QGuiApplication application(argc, argv);
  const platform::foundation::ApplicationTeardown teardown;
  if (const auto exitCode = benchsupport::runChildSideNamedIn(QCoreApplication::arguments())) return *exitCode;
  for (const auto& step : benchsupport::preparations()) {
    if (!step()) return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
