/*
 * Drives the screen that holds the metronome, guide-song and settings panes, through its segments,
 * its switch and its navigation bar button. One double takes the song pane's place and counts
 * pauses, another is the delegate and counts closes. open() builds a new screen around the
 * fixture's metronome and song, so a setting meant to decide the first pane has to be written
 * before it.
 */
#include "studio/common/SBSongAudioPane.h"
#include "studio/common/SBViewController.h"
#include "studio/recording/SBCameraRecordSettingsSwitchCell.h"
#include "studio/recording/SBMetronome.h"
#include "studio/recording/SBMetronomeController.h"
#include "studio/recording/SBMetronomeSongController.h"
#include "tests/studio/recording/SettingsScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Stands where the guide-song pane goes and counts the pauses it is sent.
class SongPlace : public SBViewController, public SBSongAudioPane {
 public:
  int pauses = 0;
  void pause() override { ++pauses; }
};

class Closer : public SBMetronomeSongControllerDelegate {
 public:
  int closes = 0;
  void sbMetronomeSongControllerDidCancel(SBMetronomeSongController&) override { ++closes; }
};

class SBMetronomeSongControllerTest : public settingstest::SettingsScreenTest {
 protected:
  std::shared_ptr<SBMetronome> metronome = std::make_shared<SBMetronome>();
  std::shared_ptr<SBMetronomeSongController> screen;
  std::shared_ptr<SongPlace> song = std::make_shared<SongPlace>();

  void open() {
    // The pane factory is installed before the screen is created, so that the screen finds it.
    // Each open() hands out the same song, so its pause count runs on across screens.
    SBHostServices::install({.guideSongPane = [this] { return song; }});
    screen = SBMetronomeSongController::create();
    screen->setMetronome(metronome);
    show(screen);
  }
  SBMetronomeSongView& view() { return screen->metronomeSongView(); }
  int shownPane() {
    // Stays -1 when no pane is visible; if several were, the highest mode would be returned.
    int shown = -1;
    for (int mode = 0; mode < 3; ++mode)
      if (view().paneOfMode(mode).alpha() > 0) shown = mode;
    return shown;
  }
  void choose(int segment) {
    view().soundRecordOptions().setSelectedSegmentIndex(segment);
    // Setting the index in code is not a user's choice, so the action that a tap would cause is
    // sent by hand.
    view().soundRecordOptions().sendActions(ValueChanged);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
};

}  // namespace

TEST_F(SBMetronomeSongControllerTest, OpensOnTheMetronomeOrOnTheSongWhenTheSongPlaysWhileRecording) {
  open();
  EXPECT_EQ(shownPane(), SBMetronomeSongView::metronomeMode);
  EXPECT_EQ(screen->title(), "METRONOME");
  EXPECT_EQ(screen->songController(), song.get());
  settings.setMusicPlayOnRecord(true);
  // The setting decides the pane at opening, hence a new screen.
  open();
  EXPECT_EQ(shownPane(), SBMetronomeSongView::songMode);
  EXPECT_EQ(view().soundRecordOptions().selectedSegmentIndex(), SBMetronomeSongView::songMode);
}

TEST_F(SBMetronomeSongControllerTest, LeavingAPaneStopsItsPreview) {
  open();
  metronome->playBeat();
  choose(SBMetronomeSongView::songMode);
  EXPECT_EQ(shownPane(), SBMetronomeSongView::songMode);
  EXPECT_FALSE(metronome->isPlaying());
  EXPECT_EQ(song->pauses, 0);
  choose(SBMetronomeSongView::metronomeMode);
  EXPECT_EQ(song->pauses, 1);
  metronome->playBeat();
  choose(SBMetronomeSongView::settingsMode);
  EXPECT_EQ(shownPane(), SBMetronomeSongView::settingsMode);
  // Opening the settings pauses the song too, although the pane being left is the metronome's. The
  // earlier move from metronome to song sent it no pause.
  EXPECT_EQ(song->pauses, 2);
  EXPECT_FALSE(metronome->isPlaying());
  // Showing the pane already shown changes nothing, not even the segment.
  view().soundRecordOptions().setSelectedSegmentIndex(SBMetronomeSongView::metronomeMode);
  view().showViewWithMode(SBMetronomeSongView::settingsMode, false);
  EXPECT_EQ(view().soundRecordOptions().selectedSegmentIndex(), SBMetronomeSongView::metronomeMode);
}

TEST_F(SBMetronomeSongControllerTest, TheCountDownSwitchWritesItsSettingAtOnce) {
  open();
  choose(SBMetronomeSongView::settingsMode);
  auto* row = dynamic_cast<SBCameraRecordSettingsSwitchCell*>(view().settingsTableView().cellForRow({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->infoSwitch().accessibilityLabel(), SBCameraRecordSettingsSwitchCell::text);
  EXPECT_TRUE(row->infoSwitch().isOn());
  ASSERT_TRUE(driver.tap(row->infoSwitch()));
  EXPECT_FALSE(settings.useCountDownTimerForRecord());
  // Reloading fills the row from the setting again, so the off state checked below comes from what
  // was written and not from the switch just tapped. The row is looked up anew because the old
  // pointer may no longer be the one shown.
  view().settingsTableView().reloadData();
  view().settingsTableView().layoutIfNeeded();
  row = dynamic_cast<SBCameraRecordSettingsSwitchCell*>(view().settingsTableView().cellForRow({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->infoSwitch().isOn());
  ASSERT_TRUE(driver.tap(row->infoSwitch()));
  EXPECT_TRUE(settings.useCountDownTimerForRecord());
}

TEST_F(SBMetronomeSongControllerTest, CloseReportsToTheDelegateAndTheMetronomeIsHeldWeakly) {
  Closer closer;
  open();
  screen->setMetronomeSongDelegate(&closer);
  screen->navigationItem().leftBarButtonItem()->trigger();
  EXPECT_EQ(closer.closes, 1);
  // The fixture holds the only owning reference, so this destroys the metronome and both getters
  // below have to give null.
  metronome.reset();
  EXPECT_EQ(screen->metronome(), nullptr);
  EXPECT_EQ(screen->metronomeController()->metronomePlayer(), nullptr);
  // The panes' controls do nothing without the camera screen's metronome.
  ASSERT_TRUE(driver.tap(screen->metronomeController()->metronomeView().plusBPMButton()));
  // 100 is the tempo the settings start with, so the tap on plus wrote nothing.
  EXPECT_EQ(settings.metronomeBPM(), 100);
}
