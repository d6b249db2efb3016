// The camera screen of a shaped layout: the live camera shows only inside the shape of
// the cell being recorded, the other cells' takes in theirs, as the merge will put them.
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/SyntheticCamera.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"
#include "tests/studio/recording/CameraScreenTestSupport.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/SyntheticCapture.h"

#include <QLineF>

#include <algorithm>
#include <limits>

using namespace rendertest;

namespace {

constexpr double takeSeconds = 2;
const QColor cameraColour(Qt::red);
const QList<QColor> neighbourColours{Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

// Points of a lattice over `size` that lie inside `shape` with room to spare on every side,
// so that a pixel or two of rounding never takes them across an edge.
QList<QPointF> pointsWellInside(const QPainterPath& shape, QSizeF size) {
  const double margin = size.width() * 0.03;
  const double step = size.width() / 48;
  static const QPointF directions[] = {{1, 0},     {-1, 0},     {0, 1},      {0, -1},
                                       {0.7, 0.7}, {-0.7, 0.7}, {0.7, -0.7}, {-0.7, -0.7}};
  QList<QPointF> points;
  for (double y = step / 2; y < size.height(); y += step) {
    for (double x = step / 2; x < size.width(); x += step) {
      const QPointF p(x, y);
      const bool clear = std::all_of(std::begin(directions), std::end(directions),
                                     [&](QPointF towards) { return shape.contains(p + towards * margin); });
      if (clear) points << p;
    }
  }
  return points;
}

double distanceToEdge(const QPainterPath& shape, QPointF point) {
  double nearest = std::numeric_limits<double>::max();
  for (const QPolygonF& polygon : shape.toSubpathPolygons()) {
    for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
      const QLineF edge(polygon[i], polygon[i + 1]);
      const QPointF along = edge.p2() - edge.p1();
      const double length = QPointF::dotProduct(along, along);
      const double t = length > 0 ? std::clamp(QPointF::dotProduct(point - edge.p1(), along) / length, 0.0, 1.0) : 0.0;
      nearest = std::min(nearest, QLineF(point, edge.p1() + t * along).length());
    }
  }
  return nearest;
}

// Of `points`, the one closest to the edge of `shape`.
QPointF closestTo(const QPainterPath& shape, const QList<QPointF>& points) {
  return *std::min_element(points.begin(), points.end(),
                           [&](QPointF a, QPointF b) { return distanceToEdge(shape, a) < distanceToEdge(shape, b); });
}

class SBCameraScreenShapedCellTest : public RenderTest, public testing::WithParamInterface<const char*> {
 protected:
  SBCameraScreenShapedCellTest() { platform::audio::AudioSession::setDevice(device); }

  // The render fixture's setup without its classic project: the camera screen opens the only one.
  void SetUp() override {
    ProjectTest::SetUp();
    QXDevice::deviceSingleton().setPhysicalMem(1024);
    project = SBVocalyneAsset::vocalyneAssetWithGrid(
        SBFrameFactory::frameWithIdentifier(QString::fromLatin1(GetParam())).value_or(QVariantMap()));
    ASSERT_TRUE(project && project->isCustomFrame());
    settle();
    outlines = SBFrameFactory::cellOutlines(*project->frameGrid(), project->dimension());
    ASSERT_EQ(outlines.size(), project->clips().size());
    ASSERT_LE(outlines.size() - 1, neighbourColours.size());

    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setInputMonitorOn(false);
    settings.setUseFasterRecordPath(false);
    platform::capture::SyntheticCamera::setPlainColour(cameraColour);
    camerascreentest::showOnSyntheticCamera(screen, *window);
  }
  void TearDown() override {
    if (preview) preview->teardown();
    const testsupport::CompletionFlag torn;
    screen->cameraView().teardownWithCompletionHandler([torn] { torn.set(); });
    torn.wait();
    platform::capture::SyntheticCamera::setPlainColour(QColor());
    RenderTest::TearDown();
  }

  // The cell whose rectangle holds most of the other cells' shapes: where a picture
  // drawn over the whole rectangle would hide the most.
  int mostOverlappedCell() const {
    int chosen = 0;
    qsizetype most = -1;
    for (int cell = 0; cell < outlines.size(); ++cell) {
      qsizetype covered = 0;
      for (int other = 0; other < outlines.size(); ++other) {
        if (other == cell) continue;
        for (const QPointF& p : pointsWellInside(outlines[other], project->dimension()))
          covered += outlines[cell].boundingRect().contains(p);
      }
      if (covered > most) std::tie(chosen, most) = std::pair(cell, covered);
    }
    return chosen;
  }
  void mergeTake(int spot, const QColor& colour) {
    const QString name = QStringLiteral("take%1").arg(spot);
    const QUrl camera = writeAsTheCameraDoes(path(name + QStringLiteral(".mov")), takeSeconds, projectSize(),
                                             [&](QImage& frame, int) { frame.fill(colour); });
    const QUrl microphone = writeMicrophone(name + QStringLiteral(".m4a"), takeSeconds);
    const MergeResult result = merge(take(spot, camera, microphone, false, seconds(0, takeSeconds)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
  }
  // Opens the camera screen on `spot` and lets the live camera run a moment.
  void openCameraOn(int spot) {
    std::optional<bool> started;
    screen->startCameraForFrame(QRectF(QPointF(), project->dimension()), project->clipAssetAtIndex(spot)->frame(),
                                [&](bool success, bool) { started = success; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return started.has_value(); }));
    ASSERT_TRUE(*started);
    ASSERT_TRUE(testsupport::advanceCapture(*device, *screen->cameraView().captureSession(), 0.3));
    driver.finishAnimations();
  }
  // The screen's colour at a point of the project.
  QColor shownAt(const QImage& shot, QPointF projectPoint) const {
    return shot.pixelColor(preview->convertPoint(projectPoint, nullptr).toPoint());
  }
  // A point of the project well inside one cell.
  struct Probe {
    int cell;
    QPointF point;
  };
  // Either side of each edge the recorded cell shares with another cell, or of the gap
  // between them: a point of the other cell as close to the recorded one as can be, and
  // a point of the recorded cell as close to the other.
  QList<Probe> probesAcrossEdges(int recorded) const {
    const QSizeF dimension = project->dimension();
    const QList<QPointF> inRecorded = pointsWellInside(outlines[recorded], dimension);
    EXPECT_FALSE(inRecorded.isEmpty());
    QList<Probe> probes;
    for (int cell = 0; cell < outlines.size(); ++cell) {
      const QList<QPointF> inCell = pointsWellInside(outlines[cell], dimension);
      if (cell == recorded || inCell.isEmpty() || inRecorded.isEmpty()) continue;
      probes << Probe{cell, closestTo(outlines[recorded], inCell)}
             << Probe{recorded, closestTo(outlines[cell], inRecorded)};
    }
    EXPECT_EQ(probes.size(), 2 * (outlines.size() - 1));
    return probes;
  }
  static std::string describe(const Probe& probe) {
    return "cell " + std::to_string(probe.cell) + " at " + std::to_string(int(probe.point.x())) + ", " +
           std::to_string(int(probe.point.y()));
  }
  // Each other cell's take has a colour of its own.
  static QColor neighbourColour(int recorded, int cell) { return neighbourColours[cell < recorded ? cell : cell - 1]; }
  QPointF fractionOf(QPointF projectPoint) const {
    return {projectPoint.x() / project->dimension().width(), projectPoint.y() / project->dimension().height()};
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  QList<QPainterPath> outlines;
  std::shared_ptr<SBVideoPreviewView> preview;
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<SBMainCameraView> screen =
      std::make_shared<SBMainCameraView>(window->bounds(), [this](const QRectF& frame) {
        preview = std::make_shared<SBVideoPreviewView>(frame);
        return preview;
      });
  platform::ui::TestDriver driver{*window};
};

// The same screen beside the merged video: each case merges a take into every cell.
class SBCameraScreenShapedMergeTest : public SBCameraScreenShapedCellTest {};

}  // namespace

TEST_P(SBCameraScreenShapedMergeTest, TheLiveCameraShowsOnlyInItsCellsShapeAsTheMergeWillPutTheTake) {
  const int recorded = mostOverlappedCell();
  const QList<Probe> probes = probesAcrossEdges(recorded);
  for (int cell = 0; cell < outlines.size(); ++cell) {
    if (cell == recorded) continue;
    ASSERT_NO_FATAL_FAILURE(mergeTake(cell, neighbourColour(recorded, cell)));
  }

  ASSERT_NO_FATAL_FAILURE(openCameraOn(recorded));
  const QImage shot = driver.screenshot();
  ASSERT_NO_FATAL_FAILURE(mergeTake(recorded, cameraColour));
  const QString merged = project->videoURL().toLocalFile();

  for (const Probe& probe : probes) {
    const QColor expected = probe.cell == recorded ? cameraColour : neighbourColour(recorded, probe.cell);
    const QColor shown = shownAt(shot, probe.point);
    const QColor inMerge = colourAt(merged, takeSeconds / 2, fractionOf(probe.point));
    const std::string where =
        describe(probe) + ": shown " + shown.name().toStdString() + ", merged " + inMerge.name().toStdString();
    EXPECT_TRUE(testsupport::closeTo(shown, expected, 40)) << where;
    EXPECT_TRUE(testsupport::closeTo(inMerge, expected, 40)) << where;
    EXPECT_TRUE(testsupport::closeTo(shown, inMerge, 40)) << where;
  }
}

TEST_P(SBCameraScreenShapedCellTest, EmptyNeighboursShowGreyOnlyInTheirOwnShapes) {
  const int recorded = mostOverlappedCell();
  ASSERT_NO_FATAL_FAILURE(openCameraOn(recorded));
  const QImage shot = driver.screenshot();
  for (const Probe& probe : probesAcrossEdges(recorded)) {
    const QColor shown = shownAt(shot, probe.point);
    const QColor expected = probe.cell == recorded ? cameraColour : QColor(Qt::gray);
    EXPECT_TRUE(testsupport::closeTo(shown, expected, 40))
        << describe(probe) << ": shown " << shown.name().toStdString();
  }
}

// Each shape of the catalogue that has a mask picture (slants, crosses, diamonds, bends,
// curves, circles) once, the ratios taken in turn: the merges make these the slow cases.
INSTANTIATE_TEST_SUITE_P(Layouts, SBCameraScreenShapedMergeTest,
                         testing::Values("211", "222", "233", "241", "252", "263", "271", "282", "293"));

// Every shaped layout of the catalogue that has a mask picture, in each ratio.
INSTANTIATE_TEST_SUITE_P(Layouts, SBCameraScreenShapedCellTest,
                         testing::Values("211", "212", "213", "221", "222", "223", "231", "232", "233", "241", "242",
                                         "243", "251", "252", "253", "261", "262", "263", "271", "272", "281", "282",
                                         "283", "291", "292", "293"));
