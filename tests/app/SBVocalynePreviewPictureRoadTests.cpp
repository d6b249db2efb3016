// The picture of a take in its cell, as the studio plays it back: the synthetic camera
// numbers every frame it films, so the number drawn in the cell tells which moment of
// the take shows, to be read against the clock the take's review and the editor's
// preview play on.
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/Player.h"
#include "tests/app/StudioRoadTest.h"
#include "tests/support/SyntheticCapture.h"

#include <cmath>
#include <set>

namespace {

using roadtest::SBVocalyneStudioRoadTest;

class SBVocalynePreviewPictureRoadTest : public SBVocalyneStudioRoadTest {
 protected:
  static constexpr double cameraFramesPerSecond = 30;

  // The take's first frame as its file holds it.
  static QImage firstFrameOfTake(const QVariantMap& metadata) {
    platform::media::ImageGenerator frames(
        platform::media::Asset::open(metadata.value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile(), nullptr));
    frames.setAppliesPreferredTrackTransform(true);
    return frames.copyImageAtTime(platform::media::MediaTime::zero(), nullptr, nullptr);
  }

  // Which frame `area` of `shown` holds by the camera's bright bar, which moves 8 of the
  // camera picture's pixels a frame across its `cameraWidth`: known up to whole turns of
  // the bar, and readable where the picture's top, with the counter, is cut away.
  static double frameByTheBar(const QImage& shown, const QRectF& area, int cameraWidth) {
    const int y = int(area.center().y());
    for (int x = int(std::ceil(area.left())); x < int(area.right()); ++x) {
      if (qGray(shown.pixel(x, y)) > 195) return (x - area.left()) / area.width() * cameraWidth / 8;
    }
    return -1;
  }

  // At several moments of the sound device's clock, the frame the cell shows is the
  // take's frame at the time the player of the review or preview has reached (a frame
  // or two either way), and the frames move on. Where the counter shows, its number
  // is that frame's too.
  void expectCellFollowsTheClock(int cell, const QImage& firstFrame, bool counterShown, const char* where) {
    const auto playing = [&] {
      SBVideoPreviewView* shown = editorScreen()->videoPreviewView();
      return shown && shown->player() && shown->player()->rate() > 0;
    };
    ASSERT_TRUE(settleUntil(playing)) << where << " plays";
    SBVideoPreviewView* preview = editorScreen()->videoPreviewView();
    const long long first = testsupport::syntheticFrameNumber(firstFrame);
    const double barTurn = firstFrame.width() / 8.0;
    std::set<long long> frames;
    for (int look = 0; look < 5; ++look) {
      play(0.37);
      const double at = preview->player()->currentTime().seconds();
      const double expected = double(first) + at * cameraFramesPerSecond;
      const QImage shown = driver.screenshot();
      if (counterShown) {
        EXPECT_NEAR(testsupport::syntheticFrameNumber(shown, cellOnScreen(cell)), expected, 2)
            << where << " at " << at << " s";
      }
      const double byTheBar = frameByTheBar(shown, cellOnScreen(cell), firstFrame.width());
      EXPECT_LE(std::abs(std::remainder(byTheBar - expected, barTurn)), 2.5)
          << where << " at " << at << " s shows frame " << byTheBar << " of a turn, not " << expected;
      frames.insert(std::llround(byTheBar));
    }
    EXPECT_GE(frames.size(), 4u) << where << ": the picture moves";
  }
};

TEST_F(SBVocalynePreviewPictureRoadTest, ATakesCellShowsTheFrameOfTheReviewsAndThePreviewsClock) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(1, studioRoadTakeSeconds));
  const QImage firstFrame = firstFrameOfTake(*editorScreen()->metaRecordingData());
  ASSERT_GE(testsupport::syntheticFrameNumber(firstFrame), 0) << "the take's file holds the camera's numbered frames";
  ASSERT_NO_FATAL_FAILURE(expectCellFollowsTheClock(1, firstFrame, true, "the review"));

  ASSERT_NO_FATAL_FAILURE(acceptTake());
  ASSERT_TRUE(driver.tap(QStringLiteral("Preview")));
  ASSERT_TRUE(settleUntil(
      [&] { return takesInput() && editorScreen()->currentMode() == SBVocalyneEditorController::PreviewMode; }));
  // The project's render fills the cell without the picture's top rows.
  ASSERT_NO_FATAL_FAILURE(expectCellFollowsTheClock(1, firstFrame, false, "the preview"));
}

}  // namespace
