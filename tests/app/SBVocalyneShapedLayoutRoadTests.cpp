#include "platform/capture/SyntheticCamera.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/app/StudioRoadTest.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace platform::ui;

namespace {

// A shaped layout and how its takes are recorded.
struct ShapedCase {
  const char* layout;
  const char* shape;  // for the test's name
  bool fasterRecordPath;
};

// Each take films a colour of its own.
const QList<QColor> takeColours = {QColor(230, 30, 30), QColor(30, 200, 30), QColor(40, 60, 230), QColor(230, 220, 30),
                                   QColor(220, 40, 220)};

// The take colour `pixel` shows, or -1 for none of them.
int takeShown(QRgb pixel) {
  for (qsizetype i = 0; i < takeColours.size(); ++i) {
    const QColor& c = takeColours[i];
    if (std::abs(qRed(pixel) - c.red()) + std::abs(qGreen(pixel) - c.green()) + std::abs(qBlue(pixel) - c.blue()) < 90)
      return int(i);
  }
  return -1;
}

// One take per cell of a shaped layout, each filmed in its own colour, through the
// editor's camera screen; the project's video (which the editor, its preview and every
// render play) shows each take inside its cell's shape and nowhere else.
class SBVocalyneShapedLayoutRoadTest : public roadtest::SBVocalyneStudioRoadTest,
                                       public ::testing::WithParamInterface<ShapedCase> {
 protected:
  void TearDown() override {
    platform::capture::SyntheticCamera::setPlainColour({});
    SBVocalyneStudioRoadTest::TearDown();
  }

  // Away from the edges of the shapes (a few pixels, for the encoder's blur), the frame
  // 1.5 s into `video` shows each take inside its cell's shape and none of them elsewhere.
  static void expectEachTakeInItsShape(const QString& video, const SBVocalyneAsset& project, int cells) {
    platform::media::ImageGenerator frames(platform::media::Asset::open(video, nullptr));
    frames.setAppliesPreferredTrackTransform(true);
    const QImage frame = frames.copyImageAtTime(platform::media::MediaTime::withSeconds(1.5, 600), nullptr, nullptr)
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(frame.isNull()) << video.toStdString();
    const QImage map = cellMap(project, frame.size());
    const int margin = std::max(6, frame.width() / 100);
    QList<int> inside(cells, 0), shown(cells, 0), strays(cells, 0);
    for (int y = margin; y < frame.height() - margin; y += 3) {
      for (int x = margin; x < frame.width() - margin; x += 3) {
        const int owner = qGray(map.pixel(x, y)) - 1;
        bool nearEdge = false;
        for (const QPoint step :
             {QPoint(margin, 0), QPoint(-margin, 0), QPoint(0, margin), QPoint(0, -margin), QPoint(margin, margin),
              QPoint(-margin, -margin), QPoint(margin, -margin), QPoint(-margin, margin)})
          nearEdge |= qGray(map.pixel(QPoint(x, y) + step)) - 1 != owner;
        if (nearEdge) continue;
        const int take = takeShown(frame.pixel(x, y));
        if (owner >= 0) {
          ++inside[owner];
          if (take == owner) ++shown[owner];
        }
        if (take >= 0 && take != owner) ++strays[take];
      }
    }
    for (int cell = 0; cell < cells; ++cell) {
      ASSERT_GT(inside[cell], 100) << "cell " << cell;
      // The watermark may cover a corner of a cell.
      EXPECT_GT(shown[cell], inside[cell] * 95 / 100) << "cell " << cell << " shows its take";
      EXPECT_LT(strays[cell], 20) << "the take of cell " << cell << " outside its shape";
    }
  }

  // Each cell's shape at `size` as a map: 0 outside every cell, n + 1 inside cell n.
  static QImage cellMap(const SBVocalyneAsset& project, QSize size) {
    QImage map(size, QImage::Format_Grayscale8);
    map.fill(0);
    QPainter painter(&map);
    const double scale = size.width() / project.dimension().width();
    for (int cell = 0; cell < int(project.clips().size()); ++cell) {
      const auto clip = project.clipAssetAtIndex(cell);
      const QPainterPath shape =
          QTransform::fromScale(scale, scale).map(clip->framePath().translated(clip->frame().topLeft()));
      painter.fillPath(shape, QColor(cell + 1, cell + 1, cell + 1));
    }
    return map;
  }
};

TEST_P(SBVocalyneShapedLayoutRoadTest, EachTakeShowsInItsOwnShapeOnly) {
  SBVocalyneSettings::sharedSettings().setUseFasterRecordPath(GetParam().fasterRecordPath);
  ASSERT_NO_FATAL_FAILURE(startShapedProject(QString::fromLatin1(GetParam().layout)));
  const int cells = int(editorScreen()->recordingVideoViews().size());
  ASSERT_GE(cells, 2);
  ASSERT_LE(cells, takeColours.size());
  for (int cell = 0; cell < cells; ++cell) {
    platform::capture::SyntheticCamera::setPlainColour(takeColours[cell]);
    ASSERT_NO_FATAL_FAILURE(recordTake(cell, roadtest::studioRoadTakeSeconds));
    ASSERT_NO_FATAL_FAILURE(acceptTake());
  }
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  {
    SCOPED_TRACE("the project's video, which the editor and its preview play");
    expectEachTakeInItsShape(project->videoURL().toLocalFile(), *project, cells);
  }

  // The saved video, rendered as every share renders it.
  ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
  ASSERT_TRUE(settleUntil([&] { return driver.find(QStringLiteral("CAMERA ROLL")) != nullptr; }));
  ASSERT_TRUE(driver.tap(QStringLiteral("CAMERA ROLL")));
  const auto savedVideos = [] {
    platform::photos::PhotoLibrary::shared().reload();
    return platform::photos::PhotoLibrary::shared().fetchAssets();
  };
  ASSERT_TRUE(settleUntil([&] { return savedVideos()->count() == 1 && takesInput(); }, 180));
  SCOPED_TRACE("the saved video");
  expectEachTakeInItsShape(savedVideos()->objectAtIndex(0)->filePath, *project, cells);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SBVocalyneShapedLayoutRoadTest,
                         ::testing::Values(ShapedCase{"271", "Circle", true}, ShapedCase{"211", "Slant", true},
                                           ShapedCase{"271", "Circle", false}, ShapedCase{"211", "Slant", false}),
                         [](const ::testing::TestParamInfo<ShapedCase>& info) {
                           return std::string(info.param.shape) +
                                  (info.param.fasterRecordPath ? "FasterRecording" : "MergedRecording");
                         });

}  // namespace
