// Cell rectangles of the whole shipped catalogue at 1280 × 1280, masks included.
#include "studio/project/SBFrameFactory.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {
const QVariantList& catalogue() {
  static const QVariantList grids = SBFrameFactory::allFrameGrids().value_or(QVariantList{});
  return grids;
}

void layoutCatalogue(benchmark::State& state, bool shaped) {
  const SBFrameFactory engine({1280, 1280});
  int cells = 0;
  for (auto _ : state) {
    for (const QVariant& entry : catalogue()) {
      const QVariantMap grid = entry.toMap();
      if (grid.value(SBGridKey::isCustom).toBool() != shaped) continue;
      cells += static_cast<int>(engine.generateFrames(grid, 10).size());
    }
  }
  benchmark::DoNotOptimize(cells);
}

void BM_ClassicAndSpecialLayouts(benchmark::State& state) { layoutCatalogue(state, false); }
void BM_ShapedLayouts(benchmark::State& state) { layoutCatalogue(state, true); }

void BM_WholeCatalogue(benchmark::State& state) {
  const SBFrameFactory engine({1280, 1280});
  int cells = 0;
  for (auto _ : state) {
    for (const QVariant& entry : catalogue()) cells += static_cast<int>(engine.generateFrames(entry.toMap(), 10).size());
  }
  benchmark::DoNotOptimize(cells);
}
}  // namespace

BENCHMARK(BM_ClassicAndSpecialLayouts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapedLayouts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
