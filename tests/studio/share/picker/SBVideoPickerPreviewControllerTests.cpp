/*
 * Opens the video preview on a file written for the test, or on one that does not exist, and
 * checks playing, restarting, closing and the error alert. The preview is presented inside a
 * navigation controller, and its answers go to a small delegate that counts them and dismisses the
 * screen on a cancel. Sound time is virtual: the playing position moves on when the test advances
 * the silent device, so a test waits for the video to be ready, then plays a chosen number of
 * seconds and lets the screen settle.
 */
#include "platform/ui/controllers/NavigationController.h"
#include "studio/share/picker/SBVideoPickerPreviewController.h"
#include "studio/share/picker/SBVideoPickerPreviewView.h"
#include "tests/studio/share/picker/PickerTestSupport.h"

using namespace platform::ui;

namespace {

// Stands where the grid is: counts the answers and closes the preview on a cancel.
class Grid : public SBVideoPickerPreviewControllerDelegate {
 public:
  int cancels = 0;
  int uses = 0;
  // The navigation controller is used without a check, so the preview must sit inside one, as
  // open() arranges.
  void sbVideoPickerPreviewControllerDidCancel(SBVideoPickerPreviewController& preview) override {
    ++cancels;
    if (auto* presenter = preview.navigationController()->presentingViewController()) presenter->dismiss(false);
  }
  void sbVideoPickerPreviewControllerDidPressUse(SBVideoPickerPreviewController&) override { ++uses; }
};

class SBVideoPickerPreviewControllerTest : public pickertest::PickerTest {
 protected:
  void open(const QString& identifier) {
    preview = SBVideoPickerPreviewController::create();
    preview->setDetailDelegate(grid);
    preview->setVideoDictionary({{SBMediaPickerControllerDelegate::phAssetIdentifierKey, identifier}});
    opener->present(std::make_shared<NavigationController>(preview), false);
    settle();
  }
  SBVideoPickerPreviewView& view() { return preview->videoDetailView(); }
  // Both conditions are needed: after a failed fetch the spinner stands still too, so a still
  // spinner alone does not mean the video is ready.
  bool waitUntilReady() {
    return driver.waitFor(
        [&] { return view().movieView().delegate() && !view().activityIndicatorView().isAnimating(); });
  }
  // Plays on the virtual clock of the silent sound device.
  void play(double seconds) {
    // A second is 100 steps of 10 ms, so 6.5 seconds is 650 steps; a remainder below 10 ms is cut
    // off.
    for (int step = 0; step < int(seconds * 100); ++step) device->advance(0.01);
    settle();
  }

  std::shared_ptr<Grid> grid = std::make_shared<Grid>();
  // Null until open() has run, and view() dereferences it, so open() comes first in a test.
  std::shared_ptr<SBVideoPickerPreviewController> preview;
};

TEST_F(SBVideoPickerPreviewControllerTest, PlaysAtOnceAndATapAfterTheEndStartsOverFromTheBeginning) {
  // 60 and 10 make a six-second video, which is what the remaining time of -00:06 below confirms.
  writeVideo(QStringLiteral("Videos/take.mov"), 60, 10);
  open(QStringLiteral("Videos/take.mov"));
  ASSERT_TRUE(waitUntilReady());
  settle();
  EXPECT_EQ(view().currentTimeLabel().text(), QStringLiteral("00:00"));
  EXPECT_EQ(view().remainingTimeLabel().text(), QStringLiteral("-00:06"));
  EXPECT_TRUE(view().movieView().playing());

  // Half a second more than the video lasts, so the end is certainly passed.
  play(6.5);
  ASSERT_TRUE(driver.waitFor([&] { return preview->didReachEnd(); }));
  settle();
  EXPECT_FALSE(view().movieView().playing());
  EXPECT_EQ(view().playerViewControlsView().alpha(), 1.0);
  EXPECT_FALSE(view().videoPlayButton().isSelected());

  ASSERT_TRUE(driver.tap(view().movieView()));
  settle();
  EXPECT_TRUE(view().movieView().playing());
  EXPECT_FALSE(preview->didReachEnd());
  // Playback is already running again when the time is read, so the check allows a little progress
  // instead of asking for exactly zero. Resuming at the old position would give about 6.
  EXPECT_LT(view().movieView().currentTime(), 0.5);
}

TEST_F(SBVideoPickerPreviewControllerTest, ClosingPausesTheVideoAndTellsTheGrid) {
  writeVideo(QStringLiteral("Videos/take.mov"), 60, 10);
  open(QStringLiteral("Videos/take.mov"));
  ASSERT_TRUE(waitUntilReady());
  settle();
  // Without this the later check that nothing plays could pass on a video that never started.
  ASSERT_TRUE(view().movieView().playing());
  ASSERT_TRUE(driver.tap(QStringLiteral("Close")));
  settle();
  EXPECT_EQ(grid->cancels, 1);
  EXPECT_FALSE(view().movieView().playing());
}

// A video that cannot be fetched says so, and its only button closes the preview;
// the spinner does not turn on for nothing.
TEST_F(SBVideoPickerPreviewControllerTest, AVideoThatCannotBeFetchedShowsTheErrorAndClosesOnOK) {
  // No video was written under this name, so the fetch has to fail.
  open(QStringLiteral("Videos/gone.mov"));
  ASSERT_TRUE(driver.waitFor([&] { return shownAlert() != nullptr; }));
  EXPECT_EQ(shownAlert()->message(), QStringLiteral("There was an error importing this video, please try again later"));
  EXPECT_FALSE(view().activityIndicatorView().isAnimating());
  answerAlert();
  EXPECT_EQ(grid->cancels, 1);
  EXPECT_EQ(top(), opener.get());
}

}  // namespace
