// Opening a 16-cell project from disk, and saving attribute changes to it: one
// save per change (each change in its own turn of the main loop) and all changes
// in one turn (one save).
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBVocalyneAsset.h"

#include "bench/support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int cells = 16;
constexpr int changes = 1000;

QVariantMap gridWithSixteenCells() {
  for (const QVariant& entry : SBFrameFactory::allFrameGrids().value_or(QVariantList{})) {
    const QVariantMap grid = entry.toMap();
    if (!grid.value(SBGridKey::isCustom).toBool() &&
        SBFrameFactory(QSizeF(1280, 1280)).generateFrames(grid, 10).size() == cells) {
      return grid;
    }
  }
  return {};
}

std::shared_ptr<SBVocalyneAsset> reopenProject() {
  SBAsset::reloadManagedObjectContext();
  SBVocalyneAsset::loadMedia();
  return SBVocalyneAsset::workingVocalyneAsset();
}

void BM_OpenSixteenClipProject(benchmark::State& state) {
  for (auto _ : state) {
    const auto project = reopenProject();
    benchmark::DoNotOptimize(project->sortedClips().size());
  }
}

// The volume of clip i % 16 alternates so that every change is a real one.
void changeVolume(const std::shared_ptr<SBVocalyneAsset>& project, int i) {
  project->clipAssetAtIndex(i % cells)->setVolume((i / cells) % 2 ? 0.25 : 0.75);
}

void BM_SaveEachOf1000Changes(benchmark::State& state) {
  const auto project = reopenProject();
  for (auto _ : state) {
    for (int i = 0; i < changes; ++i) {
      changeVolume(project, i);
      project->commit();
    }
  }
  state.SetItemsProcessed(state.iterations() * changes);
}

void BM_Save1000ChangesOfOneTurn(benchmark::State& state) {
  const auto project = reopenProject();
  for (auto _ : state) {
    for (int i = 0; i < changes; ++i) changeVolume(project, i);
    project->commit();
  }
  state.SetItemsProcessed(state.iterations() * changes);
}

}  // namespace

BENCHMARK(BM_OpenSixteenClipProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEachOf1000Changes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save1000ChangesOfOneTurn)->Unit(benchmark::kMillisecond);

const benchsupport::Preparation createProject([] {
  return SBVocalyneAsset::vocalyneAssetWithGrid(gridWithSixteenCells()) != nullptr;
});
