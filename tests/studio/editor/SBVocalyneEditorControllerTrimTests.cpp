/*
 * Drives the editor through its review of a fresh take and checks how the strip's end handle,
 * scrubbing and style menus affect the take's end. A test opens an editor, hands it an 8 second
 * take, then moves the strip with simulated touches and reads the result from the trimmer, its
 * labels and the playhead. Accepting is checked through the time range stored in the metadata, and
 * leaving through a weak pointer to the editor's view.
 */
#include "platform/media/MediaTimeCoding.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/editor/SBTimeEndPickerView.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/render/SBVocalyneAssetMerge.h"
#include "tests/studio/editor/EditorPreviewTestSupport.h"

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerTrimTest : public editortest::EditorPreviewTest {
 protected:
  SBVideoTimeTrimmerControl& trimmer() { return editorController->trimMenu().timeControl(); }
  // Drags the end handle of the take so that the take ends at `seconds`.
  void dragTakeEndTo(double seconds) {
    SBVideoTimeTrimmerControl& strip = trimmer();
    // The call toggles playback, so it is made only while the preview is playing; on a paused
    // preview it would start it.
    if (editorController->isPlaying()) editorController->didSelectPlayPause();
    strip.updateSeekMarkerForTime(strip.stopTimeValue() - 0.5);  // the handle in view
    window->layoutIfNeeded();
    // A cell is taken as one second wide. The finger starts at the stop plus 11 points and ends
    // exactly at the wanted time: at 50 points per second, going from 8 to 5.85 is -2.15 * 50 - 11
    // = -118.5 points.
    const double pointsPerSecond = strip.getCellSize();
    // The finger holds the handle's centre, 11 points right of the stop.
    ASSERT_TRUE(driver.swipe(strip.timeEndPickerView(), {(seconds - strip.stopTimeValue()) * pointsPerSecond - 11, 0}));
  }
};

TEST_F(SBVocalyneEditorControllerTrimTest, AFirstTakeEndsAtSixSecondsOrLaterAnyLaterTakeWhereverItIsCut) {
  struct Case {
    int recordedCells;
    bool alert;
    double stop;
  };
  // The same cut at 5.85 is tried with no recorded cell, where the 6 second minimum applies, and
  // with one recorded cell, where it does not.
  for (const Case& c : {Case{0, true, 6.0}, Case{1, false, 5.85}}) {
    SCOPED_TRACE(c.recordedCells);
    openEditorWithVideo(c.recordedCells, c.recordedCells ? QColor(Qt::red) : QColor(), 8);
    confirmTake(3, take(3, Qt::blue, 8));
    dragTakeEndTo(5.85);
    // The stop still reads 5.85 while the alert is up; the move to 6.0 is expected once OK has
    // been tapped.
    EXPECT_NEAR(trimmer().stopTimeValue(), 5.85, 0.02);
    AlertController* alert = presentedAlert();
    ASSERT_EQ(alert != nullptr, c.alert);
    if (alert) {
      EXPECT_EQ(alert->title(), "Trim Video");
      EXPECT_EQ(alert->message(), "Video must be 6 seconds or more");
      ASSERT_TRUE(driver.tap("OK"));
      driver.finishAnimations();
    }
    EXPECT_NEAR(trimmer().stopTimeValue(), c.stop, 0.02);
    EXPECT_EQ(editorController->trimMenu().endTimeLabel().text(),
              c.alert ? "Trim Video: 00:06.0" : "Trim Video: 00:05.8");
    if (c.alert) {
      EXPECT_DOUBLE_EQ(trimmer().seekTimeValue(), 6.0) << "6 s under the playhead";
    }
    // Closes the review before the next case opens its editor.
    editorController->showConfirmRecordMenu(false);
  }
}

TEST_F(SBVocalyneEditorControllerTrimTest, ScrollingTheStripScrubsWithoutChangingTheTakesEnd) {
  openEditorWithVideo(0, QColor(), 8);
  confirmTake(3, take(3, Qt::blue, 8));
  // Swiping left by 2.5 cells moves the playhead from 0 to about 2.5 s. The trim label shows
  // tenths, the preview bar whole seconds, so the same time reads 00:02.5 and 00:02.
  const double pointsPerSecond = trimmer().getCellSize();
  ASSERT_TRUE(driver.swipe(trimmer().videoFrameCollectionView(), {-2.5 * pointsPerSecond, 0}));
  EXPECT_NEAR(trimmer().seekTimeValue(), 2.5, 0.05);
  EXPECT_DOUBLE_EQ(trimmer().stopTimeValue(), 8);
  EXPECT_EQ(presentedAlert(), nullptr);
  EXPECT_FALSE(editorController->isPlaying()) << "the preview stays paused after a scrub";
  EXPECT_EQ(editorController->trimMenu().seekTimeLabel().text(), "00:02.5");
  EXPECT_EQ(editorController->mainEditorView().previewBar().currentTimeLabel().text(), "00:02");
}

// A style menu opened over the take under review builds the review's preview again when it closes; the end the person
// trimmed the take to stays, and Accept keeps the take up to it.
TEST_F(SBVocalyneEditorControllerTrimTest, ATrimSurvivesTheStyleMenusOpenedInItsReviewAndAcceptKeepsIt) {
  using Editor = SBVocalyneEditorController;
  openEditorWithVideo(1, Qt::red, 8);
  confirmTake(3, take(3, Qt::blue, 8));
  dragTakeEndTo(6.5);
  ASSERT_NEAR(trimmer().stopTimeValue(), 6.5, 0.02);
  // The drag lands within 0.02 of 6.5, so the value really reached is kept and later checks
  // compare against it rather than against 6.5.
  const double trimmed = trimmer().stopTimeValue();
  const struct {
    const char* button;
    int mode;
    const char* close;
  } menus[] = {
      {"Video Filters", Editor::FiltersMode, "Close Menu"},
      {"Border Style", Editor::StyleMode, "Close Menu"},
  };
  const auto takesInput = [] { return !Application::shared().isIgnoringInteractionEvents(); };
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.button);
    ASSERT_TRUE(driver.tap(QString::fromLatin1(menu.button)));
    // Waits for the mode and for input to be accepted again, so that the next tap is not sent
    // while interaction events are ignored.
    ASSERT_TRUE(driver.waitFor([&] { return takesInput() && editorController->currentMode() == menu.mode; }));
    driver.finishAnimations();
    ASSERT_TRUE(driver.tap(QString::fromLatin1(menu.close)));
    // Playback is part of the condition because closing the menu should bring back a running
    // review, not just the mode.
    ASSERT_TRUE(driver.waitFor([&] {
      return takesInput() && editorController->currentMode() == Editor::RecordConfirmationMode &&
             editorController->isPlaying();
    }));
    driver.finishAnimations();
    EXPECT_DOUBLE_EQ(trimmer().stopTimeValue(), trimmed);
    EXPECT_EQ(editorController->trimMenu().endTimeLabel().text(), "Trim Video: 00:06.5");
  }

  editorController->didPressRecordGood();
  const auto metadata = editorController->metaRecordingData();
  ASSERT_TRUE(metadata);
  // The stored range has to start at 0 and last as long as the trimmed stop, about 6.5 s of the 8
  // s take.
  const auto kept = platform::media::timeRangeFromVariant(metadata->value(SBVocalyneAssetMerge::gridTimeRangeKey));
  ASSERT_TRUE(kept);
  EXPECT_DOUBLE_EQ(kept->start.seconds(), 0);
  EXPECT_NEAR(kept->duration.seconds(), trimmed, 1e-6);
  // Accepting starts work that can outlast the call, so the test waits for input to return, with a
  // raised limit, before it ends.
  EXPECT_TRUE(driver.waitFor(takesInput, 120));
  driver.finishAnimations();
}

// Leaving the editor while a take waits for confirmation lets the editor's views go.
TEST_F(SBVocalyneEditorControllerTrimTest, LeavingDuringTheConfirmationLetsTheEditorsViewsGo) {
  openEditorWithVideo(0, QColor(), 8);
  confirmTake(3, take(3, Qt::blue, 8));
  // A weak pointer watches the view without keeping it alive. The window's root, the navigation
  // and the controller are then released, and pending animations are finished before the check,
  // since they could still hold views.
  const std::weak_ptr<platform::ui::View> editorView = editorController->mainEditorView().shared_from_this();
  editorController->handlePreviewClose();
  window->setRootViewController(nullptr);
  navigation.reset();
  editorController.reset();
  driver.finishAnimations();
  EXPECT_TRUE(editorView.expired());
}

}  // namespace
