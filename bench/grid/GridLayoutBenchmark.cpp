// Cell rectangles of the whole shipped catalogue at 1280 × 1280, masks included.
#include "studio/project/SBFrameFactory.h"

#include "bench/support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {
const QVariantList& catalogue() {
  static const QVariantList grids = SBFrameFactory::allFrameGrids().value_or(QVariantList{});
  return grids;
}

// Cells of every layout of the catalogue, or only of the classic and special ones.
void layoutCatalogue(benchmark::State& state, bool includeShaped) {
  const SBFrameFactory engine({1280, 1280});
  int cells = 0;
  for (auto _ : state) {
    for (const QVariant& entry : catalogue()) {
      const QVariantMap grid = entry.toMap();
      if (!includeShaped && grid.value(SBGridKey::isCustom).toBool()) continue;
      cells += static_cast<int>(engine.generateFrames(grid, 10).size());
    }
  }
  benchmark::DoNotOptimize(cells);
}

// The first request decodes every mask picture and searches its contours; the engine keeps
// the cells of a mask, so later requests (the next benchmark) find them ready. Its first
// scaling also starts OpenCV's worker threads, several milliseconds the process pays once.
void BM_WholeCatalogueFirstRequest(benchmark::State& state) { layoutCatalogue(state, true); }
void BM_WholeCatalogue(benchmark::State& state) { layoutCatalogue(state, true); }
void BM_ClassicAndSpecialLayouts(benchmark::State& state) { layoutCatalogue(state, false); }
}  // namespace

BENCHMARK(BM_WholeCatalogueFirstRequest)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicAndSpecialLayouts)->Unit(benchmark::kMillisecond);

// The lists are read before timing starts.
const benchsupport::Preparation readLists([] { return !catalogue().isEmpty(); });
