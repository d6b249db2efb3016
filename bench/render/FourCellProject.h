#pragma once

#include "studio/common/QXDevice.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBMediaVideoInspector.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/render/SBVocalyneAssetMerge.h"
#include "tests/support/TemporaryHome.h"

#include "bench/support/BenchmarkMain.h"

#include <QCoreApplication>

#include <memory>

namespace benchrender {

// The benchmark's temporary home, made by `fourCellProject`.
inline std::unique_ptr<testsupport::TemporaryHome>& temporaryHome() {
  static std::unique_ptr<testsupport::TemporaryHome> home;
  return home;
}

// A working project of the first classic four-cell grid at `size`: 960 × 960, the
// square size of a device of ordinary memory, or 1920 × 1080, the wide size of one of
// large memory. It lives in a new temporary home that goes with the application, while
// the defaults it resets still exist; a project made before must be let go first.
// Null when no such grid exists.
inline std::shared_ptr<SBVocalyneAsset> fourCellProject(QSize size = QSize(960, 960)) {
  // The home before goes first: it puts back the environment it found.
  temporaryHome().reset();
  temporaryHome() = std::make_unique<testsupport::TemporaryHome>();
  qAddPostRoutine([] { temporaryHome().reset(); });
  QXDevice::deviceSingleton().setPhysicalMem(size.height() > 960 ? 4096 : 1024);
  SBAsset::reloadManagedObjectContext();
  SBVocalyneSettings::sharedSettings().setRatioType(size.width() > size.height() ? 1 : 0);
  SBVocalyneAsset::setVideoInspector(std::make_shared<SBMediaVideoInspector>());
  for (const QVariant& entry : SBFrameFactory::allFrameGrids().value_or(QVariantList())) {
    const QVariantMap grid = entry.toMap();
    if (!grid.value(SBGridKey::isCustom).toBool() && SBFrameFactory(QSizeF(size)).generateFrames(grid, 10).size() == 4)
      return SBVocalyneAsset::vocalyneAssetWithGrid(grid);
  }
  return nullptr;
}

// Merges a take, described by its recording metadata, into `project`, running the main
// loop until the merge has ended; false when it failed.
inline bool mergeTake(const std::shared_ptr<SBVocalyneAsset>& project, const QVariantMap& take) {
  bool done = false;
  bool failed = false;
  SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
      take, [&](const auto& error, const QString&, double progress) {
        if (progress < 1.0) return;
        failed = error.has_value(), done = true;
      });
  benchsupport::runMainLoopUntil([&] { return done; });
  return !failed;
}

}  // namespace benchrender
