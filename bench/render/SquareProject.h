#pragma once

#include "studio/common/QXDevice.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBMediaVideoInspector.h"
#include "studio/project/SBVocalyneAsset.h"
#include "tests/support/TemporaryHome.h"

#include <QCoreApplication>

#include <memory>

namespace benchrender {

// The benchmark's temporary home, made by `fourCellSquareProject`.
inline std::unique_ptr<testsupport::TemporaryHome>& temporaryHome() {
  static std::unique_ptr<testsupport::TemporaryHome> home;
  return home;
}

// A working project of the first classic four-cell grid at the 960 × 960 square size,
// in a new temporary home that goes with the application, while the defaults it
// resets still exist. Null when no such grid exists.
inline std::shared_ptr<SBVocalyneAsset> fourCellSquareProject() {
  temporaryHome() = std::make_unique<testsupport::TemporaryHome>();
  qAddPostRoutine([] { temporaryHome().reset(); });
  QXDevice::deviceSingleton().setPhysicalMem(1024);  // the 960 × 960 square size
  SBAsset::reloadManagedObjectContext();
  SBVocalyneAsset::setVideoInspector(std::make_shared<SBMediaVideoInspector>());
  for (const QVariant& entry : SBFrameFactory::allFrameGrids().value_or(QVariantList())) {
    const QVariantMap grid = entry.toMap();
    if (!grid.value(SBGridKey::isCustom).toBool() &&
        SBFrameFactory(QSizeF(960, 960)).generateFrames(grid, 10).size() == 4)
      return SBVocalyneAsset::vocalyneAssetWithGrid(grid);
  }
  return nullptr;
}

}  // namespace benchrender
