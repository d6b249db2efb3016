#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ObjectContext.h"
#include "studio/common/QXDevice.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBVocalyneAsset.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace projecttest {

// The first classic layout of the catalogue with `cells` cells.
inline QVariantMap classicGridWithCells(int cells) {
  for (const QVariant& entry : SBFrameFactory::allFrameGrids().value_or(QVariantList())) {
    const QVariantMap grid = entry.toMap();
    if (grid.value(SBGridKey::isCustom).toBool()) continue;
    if (SBFrameFactory(QSizeF(960, 960)).generateFrames(grid, 10).size() == cells) return grid;
  }
  ADD_FAILURE() << "no classic layout with " << cells << " cells";
  return {};
}

inline void writeFile(const QUrl& location, const QByteArray& contents = "x") {
  QDir().mkpath(QFileInfo(location.toLocalFile()).path());
  QFile file(location.toLocalFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
}

inline bool exists(const QUrl& location) { return QFileInfo::exists(location.toLocalFile()); }

// The working project of a new 2x2 grid lasting `seconds`, in a fresh store on a
// device with plenty of memory; null when it cannot be made.
inline std::shared_ptr<SBVocalyneAsset> freshClassicProject(double seconds) {
  QXDevice::deviceSingleton().setPhysicalMem(4096);
  SBAsset::reloadManagedObjectContext();
  auto project = SBVocalyneAsset::vocalyneAssetWithGrid(classicGridWithCells(4));
  if (project) project->setOriginalDuration(seconds);
  testsupport::runLoopFor(0.05);
  return project;
}

// Answers for video files as a test sets them.
class VideoFiles : public SBVocalyneAsset::VideoInspector {
 public:
  QList<SBVocalyneAsset::VideoTrack> tracks;
  int undecodableFrames = 0;
  QImage picture;  // every decodable frame; a small blue picture when null
  QList<double> askedTimes;

  QList<SBVocalyneAsset::VideoTrack> videoTracks(const QUrl&) override { return tracks; }
  double duration(const QUrl&) override { return 1; }
  platform::image::Image frameAt(const QUrl&, double seconds) override {
    askedTimes << seconds;
    if (askedTimes.size() <= undecodableFrames) return {};
    if (!picture.isNull()) return platform::image::Image(picture);
    QImage frame(4, 4, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    return platform::image::Image(frame);
  }
};

// Every test starts with no project, in its own home folder, on a device with
// plenty of memory and the square ratio.
class ProjectTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    QXDevice::deviceSingleton().setPhysicalMem(4096);
    SBAsset::reloadManagedObjectContext();
    saveObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        platform::store::ObjectContext::didSaveNotification, nullptr, nullptr,
        [this](const platform::foundation::Notification&) { ++saves; });
  }
  void TearDown() override { SBAsset::reloadManagedObjectContext(); }

  std::shared_ptr<SBVocalyneAsset> createProject(int cells = 4) {
    auto project = SBVocalyneAsset::vocalyneAssetWithGrid(classicGridWithCells(cells));
    EXPECT_NE(project, nullptr);
    settle();
    return project;
  }
  // Lets every scheduled commit run.
  void settle() { testsupport::runLoopFor(0.05); }
  // Forgets every record and reads the stores from disk, as a relaunch would.
  std::shared_ptr<SBVocalyneAsset> relaunch() {
    SBAsset::reloadManagedObjectContext();
    SBVocalyneAsset::loadMedia();
    return SBVocalyneAsset::workingVocalyneAsset();
  }

  int saves = 0;

 private:
  platform::foundation::Observation saveObservation_;
};

}  // namespace projecttest
