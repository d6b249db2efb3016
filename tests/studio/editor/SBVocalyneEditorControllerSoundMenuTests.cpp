/*
 * Tests the sound panel from the editor's side: opening it, the several ways of closing it, and
 * accepting a change so that it is written into the take's audio. Opening adds the panel as a
 * child controller and puts its tap recogniser on the grid, and closing has to undo both. The
 * accepting test goes through the panel's own slider and then measures the pitch of the resulting
 * file. Baking blocks input while it runs, so its results are read after that block ends.
 */
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/editor/panels/SBVocalyneVolumeSliderCell.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "tests/studio/editor/SoundPanelTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerSoundMenuTest : public editortest::SoundPanelTest {
 protected:
  // Compares recognisers by identity: true only if one on the grid is the very object that a child
  // sound panel owns. Other recognisers on the grid do not count, and a panel without one is
  // skipped.
  bool gridHasPanelTap() {
    const auto& recognizers = editorController->gridView().gestureRecognizers();
    for (const auto& child : editorController->childViewControllers()) {
      auto* panel = dynamic_cast<SBVocalyneEditVolumeController*>(child.get());
      if (panel && panel->tapGestureSelect() &&
          std::find_if(recognizers.begin(), recognizers.end(),
                       [&](const auto& r) { return r.get() == panel->tapGestureSelect(); }) != recognizers.end())
        return true;
    }
    return false;
  }
};

TEST_F(SBVocalyneEditorControllerSoundMenuTest, TheSoundButtonOpensThePanelAndEveryCloseRemovesIt) {
  openEditor(1);
  SBVocalyneEditorView& host = editorController->mainEditorView();
  // The first way presses the button that opened the panel, so that button works as a toggle.
  const std::function<void()> closes[] = {
      [&] { host.volumeBarButton().trigger(); },
      [&] { editorController->didPressCloseVolume(); },
      [&] { editorController->handleScrollViewTapGesture(); },
  };
  for (size_t i = 0; i < std::size(closes); ++i) {
    SCOPED_TRACE(i);
    // Each pass after the first starts from the closed state left by the one before, which also
    // shows that the panel can be opened again.
    host.volumeBarButton().trigger();
    driver.finishAnimations();
    EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::SoundMode);
    ASSERT_EQ(editorController->childViewControllers().size(), 1u);
    auto& panel = dynamic_cast<SBVocalyneEditVolumeController&>(*editorController->childViewControllers().front());
    EXPECT_EQ(host.volumeSoundMenu(), &panel.view());
    EXPECT_TRUE(gridHasPanelTap());
    EXPECT_FALSE(host.mediaMuteButton().isHidden());
    EXPECT_EQ(host.mediaMuteButton().alpha(), 1);

    closes[i]();
    driver.finishAnimations();
    EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
    EXPECT_TRUE(editorController->childViewControllers().empty());
    EXPECT_EQ(host.volumeSoundMenu(), nullptr);
    EXPECT_FALSE(gridHasPanelTap());
    EXPECT_TRUE(host.mediaMuteButton().isHidden());
  }
}

TEST_F(SBVocalyneEditorControllerSoundMenuTest, AcceptingBakesTheChangedSoundIntoTheTakeAndCloses) {
  openEditorWithTakes({{0, {440}}});
  auto& panel = openSoundPanel();
  EXPECT_EQ(panel.videoPreviewView().get(), editorController->videoPreviewView());
  EXPECT_TRUE(editorController->isPlaying());
  EXPECT_EQ(editorController->mainEditorView().previewBar().playButton().accessibilityLabel(), "Pause");
  for (const auto& cell : editorController->recordingVideoViews())
    EXPECT_FALSE(cell->isUserInteractionEnabled()) << "a tap on a cell chooses the clip to edit";
  TableView& table = panel.volumeView().volumeTableView();
  // The cell of row 3 is dereferenced below, so the row is first scrolled into view and laid out
  // to have a cell.
  table.scrollToRow({0, 3}, TableView::ScrollPosition::Top, false);
  table.layoutIfNeeded();
  Slider& pitch = dynamic_cast<SBVocalyneVolumeSliderCell&>(*table.cellForRow({0, 3})).controlSlider();
  pitch.setValue(0.5);
  // The actions are sent by hand in the order of a drag: the value changes, then the finger lifts.
  pitch.sendActions(ValueChanged);
  pitch.sendActions(TouchUpInside);

  editorController->navigationItem().rightBarButtonItem()->trigger();
  // Read straight after the press, while the work is still running; the block is what
  // waitForInput() then waits out.
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  waitForInput();
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_TRUE(editorController->childViewControllers().empty());
  EXPECT_EQ(editorController->videoPreviewView(), nullptr);
  for (const auto& cell : editorController->recordingVideoViews()) EXPECT_TRUE(cell->isUserInteractionEnabled());

  const QUrl baked = project->sortedClips()[0]->filteredAudioURL();
  ASSERT_FALSE(baked.isEmpty());
  const auto file = testsupport::readAudioFile(baked.toLocalFile());
  ASSERT_FALSE(file.signal.channels.empty());
  // A pitch value of 0.5 raises the tone by an octave, so the take's 440 Hz must come out at 880
  // Hz, give or take 9. The range is given in samples, hence the multiples of the sample rate.
  EXPECT_NEAR(testsupport::measuredFrequency(file.signal.channels[0], file.sampleRate, int(file.sampleRate),
                                             int(2 * file.sampleRate)),
              880, 9);
}

TEST_F(SBVocalyneEditorControllerSoundMenuTest, TheAudioButtonOfTheSoundModeOffersTheAudioFileFormats) {
  openEditor(1);
  editorController->mainEditorView().volumeBarButton().trigger();
  driver.finishAnimations();
  const auto audio = editorController->navigationItem().leftBarButtonItem();
  ASSERT_NE(audio, nullptr);
  audio->trigger();
  driver.finishAnimations();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), QStringLiteral("Choose Format"));
}

}  // namespace
