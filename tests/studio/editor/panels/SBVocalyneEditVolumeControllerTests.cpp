/*
 * Opens an editor with generated takes, shows the sound panel and checks its controls by what is
 * heard, stored and shown. listen() returns one list of samples per output channel, which the
 * tests judge by level in decibels and by measured frequency. Choosing a clip or toggling mute
 * holds input back for a while, so the helpers and tests call waitForInput() before they go on.
 * The last test needs no editor and lays out the panel's view alone in a window.
 */
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBVocalyneVolumeCell.h"
#include "studio/editor/panels/SBVocalyneVolumeSliderCell.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "tests/studio/editor/SoundPanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform::ui;
using testsupport::measuredFrequency;
using testsupport::rmsDb;

namespace {

using Heard = std::vector<std::vector<float>>;

// The helpers reach rows of section 0 on whichever page is showing, so a test switches the tab
// before it asks for a row of another page.
class SBVocalyneEditVolumeControllerTest : public editortest::SoundPanelTest {
 protected:
  // Row `row` of the panel's page table, scrolled on screen.
  TableViewCell& row(SBVocalyneEditVolumeController& panel, int index) {
    TableView& table = panel.volumeView().volumeTableView();
    // Scrolling and layout come first so that the table has a cell for the row. Each lookup may
    // therefore move the table.
    table.scrollToRow({0, index}, TableView::ScrollPosition::Top, false);
    table.layoutIfNeeded();
    TableViewCell* cell = table.cellForRow({0, index});
    EXPECT_NE(cell, nullptr) << index;
    return *cell;
  }
  Slider& slider(SBVocalyneEditVolumeController& panel, int index) {
    // A cast to a reference throws std::bad_cast when the row is not a slider row, so a wrong
    // index stops the test at this point.
    return dynamic_cast<SBVocalyneVolumeSliderCell&>(row(panel, index)).controlSlider();
  }
  // The index counts the grid's cells and matches the panel's selectedClipIndex(). The wait is
  // part of the helper because the choice blocks input until it is done.
  void tapCell(int index) {
    const auto cells = editorController->recordingVideoViews();
    ASSERT_TRUE(driver.tap(*cells[size_t(index)]));
    waitForInput();
  }
  // The page constants double as item positions in the tab strip, so a page number picks its tab
  // directly.
  void tapTab(SBVocalyneEditVolumeController& panel, int page) {
    CollectionView& tabs = panel.volumeView().volumeModeCollectionView();
    ASSERT_TRUE(driver.tap(*tabs.cellForItem({0, page})));
    driver.finishAnimations();
  }
  Button& muteButton() { return editorController->mainEditorView().mediaMuteButton(); }
};

TEST_F(SBVocalyneEditVolumeControllerTest, ASliderIsHeardWhileItMovesStoredWhenReleasedAndResetPutsItBack) {
  openEditorWithTakes({{0, {440}}});
  auto& panel = openSoundPanel();
  // Time is moved past the delay before first play, so that the baseline below is taken from sound
  // and not from silence.
  advance(SBVideoPreviewView::firstPlayDelay);
  const Heard plain = listen();
  const double plainLevel = rmsDb(plain[0]);
  ASSERT_GT(plainLevel, -25);
  ASSERT_NEAR(measuredFrequency(plain[0], rate), 440, 4);
  const auto clip = project->sortedClips()[0];

  // One slider under test: its row, the value it is moved to, how to read the stored value back,
  // and what the output must sound like meanwhile.
  struct Case {
    int row;
    double value;
    std::function<double(SBClipAsset&)> stored;
    std::function<void(const Heard&)> expectHeard;
  };
  // The limits follow from the values. A volume of 0.25 is 20 * log10(0.25), about -12 dB. A pan
  // of -1 must leave the right channel at least 20 dB under the left. A pitch of 0.5 means 1200
  // cents, one octave, so 440 Hz becomes 880 Hz.
  const Case cases[] = {
      {0, 0.25, [](SBClipAsset& c) { return c.volume(); },
       [&](const Heard& heard) { EXPECT_NEAR(rmsDb(heard[0]), plainLevel - 12, 1.5) << "a quarter of the level"; }},
      {1, -1, [](SBClipAsset& c) { return c.pan(); },
       [&](const Heard& heard) { EXPECT_LT(rmsDb(heard[1]), rmsDb(heard[0]) - 20) << "panned to the left"; }},
      {3, 0.5, [](SBClipAsset& c) { return c.pitch(); },
       [&](const Heard& heard) { EXPECT_NEAR(measuredFrequency(heard[0], rate), 880, 9) << "up 1200 cents"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const double storedBefore = c.stored(*clip);
    Slider& moved = slider(panel, c.row);
    moved.setValue(c.value);
    // The actions are sent by hand in the order a drag produces them: value changes first, the
    // release last. Listening between the two shows that the live path works before anything is
    // stored.
    moved.sendActions(ValueChanged);
    c.expectHeard(listen());
    EXPECT_EQ(c.stored(*clip), storedBefore) << "nothing is stored while the finger moves";
    moved.sendActions(TouchUpInside);
    EXPECT_DOUBLE_EQ(c.stored(*clip), c.value);

    // Resetting inside the loop gives each case the same neutral start. The slider is looked up
    // again on the next pass, since this call scrolls the table to row 5.
    ASSERT_TRUE(driver.tap(dynamic_cast<SBVocalyneVolumeCell&>(row(panel, 5)).resetButton()));
    const Heard again = listen();
    EXPECT_NEAR(rmsDb(again[0]), plainLevel, 1);
    EXPECT_NEAR(rmsDb(again[1]), plainLevel, 1);
    EXPECT_NEAR(measuredFrequency(again[0], rate), 440, 4);
    // All three values are checked whichever slider was moved, so a reset that disturbs another
    // value is noticed too.
    EXPECT_EQ(clip->volume(), 1);
    EXPECT_EQ(clip->pan(), 0);
    EXPECT_EQ(clip->pitch(), 0);
  }
}

TEST_F(SBVocalyneEditVolumeControllerTest, TheResetRowIsWhollyShownAndTakesATapOnAPhoneInPortrait) {
  // The positions checked below matter only at phone size, so another window size ends the test
  // here.
  ASSERT_EQ(window->bounds().size(), Window::phoneSize);
  openEditorWithTakes({{0, {440}}});
  auto& panel = openSoundPanel();
  const auto clip = project->sortedClips()[0];
  Slider& volume = slider(panel, 0);
  volume.setValue(0.25);
  // The release alone stores the value, without a ValueChanged before it. This gives the reset
  // button something to undo.
  volume.sendActions(TouchUpInside);
  ASSERT_EQ(clip->volume(), 0.25);

  TableView& table = panel.volumeView().volumeTableView();
  table.scrollToRow({0, 5}, TableView::ScrollPosition::Bottom, false);
  window->layoutIfNeeded();
  auto* resetRow = dynamic_cast<SBVocalyneVolumeCell*>(table.cellForRow({0, 5}));
  ASSERT_NE(resetRow, nullptr);
  // A null target view converts to window coordinates, which lets frames from different branches
  // of the view tree be compared.
  const auto inWindow = [](const View& view) { return view.convertRect(view.bounds(), nullptr); };
  const QRectF shown = inWindow(*resetRow);
  SBVocalyneEditorView& host = editorController->mainEditorView();
  EXPECT_TRUE(inWindow(table).contains(shown));
  EXPECT_TRUE(window->bounds().contains(shown));
  EXPECT_FALSE(inWindow(host.previewBar()).intersects(shown));
  EXPECT_FALSE(inWindow(host.editorToolbar()).intersects(shown));
  Button& reset = resetRow->resetButton();
  const QRectF button = inWindow(reset);
  // Besides the centre, two opposite corners are probed one point inside the button, so a view
  // that covers only an edge of it is found as well.
  for (const QPointF& point :
       {button.center(), button.topLeft() + QPointF(1, 1), button.bottomRight() - QPointF(1, 1)}) {
    EXPECT_EQ(window->hitTest(point), &reset) << point.x() << "," << point.y();
  }
  ASSERT_TRUE(driver.tap(reset));
  EXPECT_EQ(clip->volume(), 1);
}

TEST_F(SBVocalyneEditVolumeControllerTest, TheMuteButtonSolosTheChosenTakeAndTheProcessorPageSolosToo) {
  // Take 0 sounds only in the left channel and take 1 only in the right, so the level of a channel
  // tells whether its take is heard.
  openEditorWithTakes({{0, {440, true, false}}, {1, {660, false, true}}});
  auto& panel = openSoundPanel();
  EXPECT_EQ(panel.selectedClipIndex(), 0);
  // Take 1 is chosen so that muting the others must silence take 0, which was the choice on
  // opening.
  tapCell(1);
  EXPECT_EQ(panel.selectedClipIndex(), 1);
  advance(SBVideoPreviewView::firstPlayDelay);
  const auto bothHeard = [&](const char* when) {
    const Heard heard = listen();
    EXPECT_GT(rmsDb(heard[0]), -25) << when;
    EXPECT_GT(rmsDb(heard[1]), -25) << when;
  };
  const auto onlyTakeOneHeard = [&](const char* when) {
    const Heard heard = listen();
    EXPECT_LT(rmsDb(heard[0]), -60) << when;
    EXPECT_GT(rmsDb(heard[1]), -25) << when;
  };
  bothHeard("at first");

  ASSERT_TRUE(driver.tap(muteButton()));
  waitForInput();
  onlyTakeOneHeard("muted");
  EXPECT_TRUE(muteButton().isSelected());
  // The label names what the next tap will do, not the present state, so it reads the opposite way
  // once the button is selected.
  EXPECT_EQ(muteButton().accessibilityLabel(), "Play all clips together");
  ASSERT_TRUE(driver.tap(muteButton()));
  waitForInput();
  bothHeard("unmuted");
  EXPECT_EQ(muteButton().accessibilityLabel(), "Mute other recorded clips");

  // No tap on the mute button comes before this, so the page by itself must silence the other
  // take.
  tapTab(panel, SBVocalyneEditVolumeController::processorSoundPage);
  onlyTakeOneHeard("on the Processor page");
  // The second tap on the same tab is deliberate: the event list below must hold two entries for
  // three taps.
  tapTab(panel, SBVocalyneEditVolumeController::processorSoundPage);
  tapTab(panel, SBVocalyneEditVolumeController::customSoundPage);
  bothHeard("back on the Custom page");
  EXPECT_FALSE(muteButton().isSelected());

  std::vector<QString> modes;
  for (const auto& record : events(SBVocalyneEditVolumeController::volumeMenuModeEvent))
    modes.push_back(record.properties.value("menuMode").toString());
  EXPECT_EQ(modes, (std::vector<QString>{"Processor", "Custom"})) << "the page already shown sends nothing";
}

TEST_F(SBVocalyneEditVolumeControllerTest, TheNoiseGateIsStoredOnEveryMove) {
  openEditorWithTakes({{0, {440}}});
  auto& panel = openSoundPanel();
  tapTab(panel, SBVocalyneEditVolumeController::processorSoundPage);
  auto& gate = dynamic_cast<SBVocalyneVolumeSliderCell&>(row(panel, 0));
  EXPECT_EQ(gate.sliderTypeLabel().text(), "Noise Gate: -100db");
  EXPECT_FALSE(gate.customEditButton().isHidden());
  gate.controlSlider().setValue(-40.7);
  // Only ValueChanged is sent and no release follows, yet the clip must already hold the value.
  // The Custom page's sliders store on release instead.
  gate.controlSlider().sendActions(ValueChanged);
  EXPECT_FLOAT_EQ(project->sortedClips()[0]->noiseExpansionThreshold(), -40.7f);
  // The label drops the fraction instead of rounding: -40.7 reads as -40, where rounding would
  // give -41.
  EXPECT_EQ(gate.sliderTypeLabel().text(), "Noise Gate: -40db");
}

TEST_F(SBVocalyneEditVolumeControllerTest, TheFirstRecordedClipIsChosenThenTheTappedOne) {
  // The only take sits in cell 2, so a panel that simply chose the first cell would report 0 and
  // fail.
  openEditorWithTakes({{2, {440}}});
  auto& panel = openSoundPanel();
  EXPECT_EQ(panel.selectedClipIndex(), 2);
  const auto cells = editorController->recordingVideoViews();
  EXPECT_EQ(panel.recordingViewForAsset(*project->sortedClips()[3]), cells[3]);

  // Leaving the Custom page first makes the return to it visible when the empty cell is tapped.
  tapTab(panel, SBVocalyneEditVolumeController::equalizerSoundPage);
  tapCell(3);
  EXPECT_EQ(panel.selectedClipIndex(), 3);
  EXPECT_EQ(panel.currentSoundUIAdjustMode(), SBVocalyneEditVolumeController::customSoundPage)
      << "a clip without sound shows the Custom page";
  EXPECT_FALSE(panel.volumeView().volumeModeCollectionView().allowsSelection());
  EXPECT_EQ(slider(panel, 0).value(), 0) << "an empty cell shows neutral values";
  EXPECT_FALSE(dynamic_cast<SBVocalyneVolumeCell&>(row(panel, 5)).resetButton().isEnabled());

  panel.handleTapGesture({-10, -10});
  waitForInput();
  EXPECT_EQ(panel.selectedClipIndex(), 3) << "a tap outside every cell keeps the choice";
  // Going back to the recorded clip must unlock the tabs, which shows that the lock follows the
  // chosen clip and does not stick.
  tapCell(2);
  EXPECT_TRUE(panel.volumeView().volumeModeCollectionView().allowsSelection());
}

// Input is switched off for the whole application during these waits, so each way of cutting one
// short must switch it on again. Three are tried: the preview is torn down, the panel closes
// during a choice, and the panel closes during a mute toggle.
TEST_F(SBVocalyneEditVolumeControllerTest, InputComesBackWhenAClipChoiceOrAMuteToggleIsCutShort) {
  openEditorWithTakes({{0, {440}}});
  const auto& application = Application::shared();

  editorController->showVolumeMenu(true);
  driver.finishAnimations();
  {
    auto gone = loopingPreview();
    soundPanel().setVideoPreviewView(gone);
    // Checked before the teardown to make sure the choice is still pending; otherwise the rest
    // would pass without an interruption.
    EXPECT_TRUE(application.isIgnoringInteractionEvents());
    gone->teardown();
  }
  waitForInput();
  EXPECT_FALSE(application.isIgnoringInteractionEvents()) << "the preview went away";
  EXPECT_TRUE(editorController->mainEditorView().loadingView().isHidden());

  // The earlier preview was torn down, so a new one is installed. The fixture's member holds it
  // beyond this step.
  preview = loopingPreview();
  soundPanel().setVideoPreviewView(preview);
  // The panel closes with no wait after the preview is set, so the choice is still under way.
  editorController->showVolumeMenu(false);
  waitForInput();
  EXPECT_FALSE(application.isIgnoringInteractionEvents()) << "the panel closed during the choice";

  openSoundPanel();
  ASSERT_TRUE(driver.tap(muteButton()));
  editorController->showVolumeMenu(false);
  waitForInput();
  EXPECT_FALSE(application.isIgnoringInteractionEvents()) << "the panel closed during the mute toggle";
}

// With compact height the line is one point wide and runs down the left edge, 204 points long.
// With regular height it is one point high and spans the 320 points of the top edge. Both passes
// use the same view, so the frame must be replaced on each layout, and the line stays hidden in
// both.
TEST(SBVocalyneVolumeViewTest, TheRedLineRunsAlongTheEdgeThatMeetsTheGrid) {
  Window window;
  auto view = std::make_shared<SBVocalyneVolumeView>();
  view->setFrame({0, 0, 320, 204});
  window.addSubview(view);
  for (const bool compact : {true, false}) {
    TraitCollection traits = TraitCollection::phone();
    traits.verticalSizeClass = compact ? SizeClass::Compact : SizeClass::Regular;
    window.setTraitCollection(traits);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->lineLayer().frame(), compact ? QRectF(0, 0, 1, 204) : QRectF(0, 0, 320, 1)) << compact;
    EXPECT_TRUE(view->lineLayer().isHidden());
  }
}

}  // namespace
