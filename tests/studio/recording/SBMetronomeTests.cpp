/*
 * Checks the metronome, which keeps its tempo within 60 to 180 and its signature within 1 to 4,
 * and the pane that controls it. The settings are the state they share: the metronome writes its
 * changes there and reads them back when it is constructed. open() makes a new metronome and a new
 * screen, so whatever a test stores first is what they start from. Tests that set the tempo in
 * code call setupMetronomeDisplay() before they go on to the controls.
 */
#include "platform/foundation/NotificationCenter.h"
#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBSongAudioPane.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBMetronome.h"
#include "studio/recording/SBMetronomeController.h"
#include "studio/recording/SBMetronomeSongController.h"
#include "tests/studio/recording/SettingsScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class SBMetronomeTest : public settingstest::SettingsScreenTest {
 protected:
  std::shared_ptr<SBMetronome> metronome;
  std::shared_ptr<SBMetronomeSongController> screen;

  void open() {
    // The screen does not keep the metronome alive, so the fixture has to own it for as long as
    // the pane is used.
    metronome = std::make_shared<SBMetronome>();
    screen = SBMetronomeSongController::create();
    screen->setMetronome(metronome);
    show(screen);
  }
  SBMetronomeController& pane() { return *screen->metronomeController(); }
  SBMetronomeView& view() { return pane().metronomeView(); }
  // Types into the tempo entry as the user would: tap the tempo, clear it, type, Done.
  void enterTempo(const QString& typed) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(driver.tap(view().bpmTextField()));
    TextField& entry = view().bpmInputField();
    ASSERT_TRUE(entry.isEditing());
    while (!entry.text().isEmpty()) entry.deleteBackward();
    ASSERT_TRUE(driver.type(typed));
    // The Done button is in the bar only while a tempo is being entered, so it is checked before
    // it is triggered.
    ASSERT_NE(screen->navigationItem().rightBarButtonItem(), nullptr);
    screen->navigationItem().rightBarButtonItem()->trigger();
    driver.finishAnimations();
  }
};

}  // namespace

TEST_F(SBMetronomeTest, TempoAndSignatureAreHeldToTheirRangesAndKeptInTheSettings) {
  struct Case {
    long long bpm;
    long long expectedBPM;
    long long signature;
    long long expectedSignature;
  };
  // Hides the fixture's pointer, which stays null here: this test needs no screen.
  SBMetronome metronome;
  EXPECT_EQ(metronome.currentBPM(), 100);
  EXPECT_EQ(metronome.currentSignature(), 1);
  EXPECT_FALSE(metronome.playDuringRecord());
  // The cases run on one metronome and their order matters: -5 is ignored and leaves the 120 of
  // the case before. 0 and 45 are raised to 60 and 250 is cut to 180. Signatures are held to the
  // nearest bound, so 7 gives 4, and 0 and -2 give 1.
  for (const Case& c :
       {Case{120, 120, 3, 3}, Case{-5, 120, 0, 1}, Case{45, 60, 7, 4}, Case{250, 180, -2, 1}, Case{0, 60, 4, 4}}) {
    metronome.setBeatsPerMinute(c.bpm);
    metronome.setTimeSignature(c.signature);
    EXPECT_EQ(metronome.currentBPM(), c.expectedBPM) << c.bpm;
    EXPECT_EQ(settings.metronomeBPM(), c.expectedBPM) << c.bpm;
    EXPECT_EQ(metronome.metronomePlayer().bpm(), unsigned(c.expectedBPM)) << c.bpm;
    EXPECT_EQ(metronome.currentSignature(), c.expectedSignature) << c.signature;
    EXPECT_EQ(settings.metronomeSignature(), c.expectedSignature) << c.signature;
    EXPECT_EQ(metronome.metronomePlayer().timeSignature(), c.expectedSignature) << c.signature;
  }
  // Values stored out of range by hand are held too when read back.
  settings.setMetronomeBPM(900);
  settings.setMetronomeSignature(9);
  settings.setMetronomePlayOnRecord(true);
  const SBMetronome reread;
  EXPECT_EQ(reread.currentBPM(), 180);
  EXPECT_EQ(reread.currentSignature(), 4);
  EXPECT_TRUE(reread.playDuringRecord());
}

TEST_F(SBMetronomeTest, StepButtonsStopAtTheBoundsAndTheSliderNeverLeavesThem) {
  // One above the lower bound, so a single tap reaches it and has to disable the minus button.
  settings.setMetronomeBPM(61);
  open();
  EXPECT_EQ(view().bpmSlider().minimumValue(), 60);
  EXPECT_EQ(view().bpmSlider().maximumValue(), 180);
  ASSERT_TRUE(driver.tap(view().minusBPMButton()));
  EXPECT_EQ(metronome->currentBPM(), 60);
  EXPECT_EQ(view().bpmTextField().text(), "60");
  EXPECT_FALSE(view().minusBPMButton().isEnabled());
  EXPECT_TRUE(view().plusBPMButton().isEnabled());
  metronome->setBeatsPerMinute(179);
  // The tempo was set on the metronome and not through the pane, so the pane is refreshed before
  // its button is used.
  pane().setupMetronomeDisplay();
  ASSERT_TRUE(driver.tap(view().plusBPMButton()));
  EXPECT_EQ(metronome->currentBPM(), 180);
  EXPECT_FALSE(view().plusBPMButton().isEnabled());
  EXPECT_EQ(view().bpmSlider().accessibilityValue(), "180 Beats per minute");
}

TEST_F(SBMetronomeTest, ATypedTempoOutsideTheRangeKeepsTheTempo) {
  struct Case {
    QString typed;
    long long tempo;
  };
  open();
  // A fourth digit is refused, so "1209" ends as 120.
  for (const Case& c : {Case{"45", 100}, Case{"250", 100}, Case{"120", 120}, Case{"1209", 120}}) {
    // Back to 100 for each case, so that a kept tempo can be told from a new one. Without this,
    // "1209" would pass on the 120 left by the case before.
    metronome->setBeatsPerMinute(100);
    pane().setupMetronomeDisplay();
    enterTempo(c.typed);
    EXPECT_EQ(metronome->currentBPM(), c.tempo) << c.typed.toStdString();
    EXPECT_EQ(settings.metronomeBPM(), c.tempo) << c.typed.toStdString();
    EXPECT_EQ(view().bpmTextField().text(), QString::number(c.tempo)) << c.typed.toStdString();
    // Done closes the entry whether the number was taken or dropped: the input view is hidden, the
    // button is gone and the left button works again.
    EXPECT_TRUE(view().bpmInputView().isHidden());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_TRUE(screen->navigationItem().leftBarButtonItem()->isEnabled());
  }
}

TEST_F(SBMetronomeTest, ANewSignatureOrTempoIsHeardAtOnceAndSwitchingOffStopsThePreview) {
  open();
  EXPECT_TRUE(view().oneFourthButton().isSelected());
  ASSERT_FALSE(metronome->isPlaying());
  // Nothing is playing yet, so choosing a signature has to start the preview as well as store the
  // value.
  ASSERT_TRUE(driver.tap(view().threeFourthButton()));
  EXPECT_EQ(settings.metronomeSignature(), 3);
  EXPECT_TRUE(view().threeFourthButton().isSelected());
  EXPECT_FALSE(view().oneFourthButton().isSelected());
  EXPECT_TRUE(metronome->isPlaying());
  EXPECT_EQ(view().playMetronomeButton().accessibilityLabel(), "Pause");
  // Two bars with a clear gap between them while it plays, a solid triangle when stopped.
  const auto shownCentreAlpha = [&] {
    const QImage shown = view().playMetronomeButton().imageForState(platform::ui::StateNormal);
    // The centre pixel tells the icons apart: 0 is the gap between the bars, 255 the solid
    // triangle. A missing image gives -1, so it cannot pass for the gap.
    return shown.isNull() ? -1 : qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2));
  };
  EXPECT_EQ(shownCentreAlpha(), 0);
  ASSERT_TRUE(driver.tap(view().playMetronomeButton()));
  EXPECT_FALSE(metronome->isPlaying());
  EXPECT_EQ(shownCentreAlpha(), 255);
  // The preview was just stopped, so it is the change of tempo that starts it again.
  ASSERT_TRUE(driver.tap(view().plusBPMButton()));
  EXPECT_TRUE(metronome->isPlaying());

  ASSERT_TRUE(driver.tap(view().metronomeOnSwitch()));
  EXPECT_TRUE(settings.metronomePlayOnRecord());
  // Switching on leaves the running preview alone; switching off below is what stops it.
  EXPECT_TRUE(metronome->isPlaying());
  ASSERT_TRUE(driver.tap(view().metronomeOnSwitch()));
  EXPECT_FALSE(settings.metronomePlayOnRecord());
  EXPECT_FALSE(metronome->isPlaying());
  EXPECT_EQ(view().playMetronomeButton().accessibilityLabel(), "Preview");
}

TEST_F(SBMetronomeTest, PlayingWhileRecordingIsExclusiveWithTheGuideSong) {
  int metronomeNotices = 0;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBSongAudioPane::metronomePlayStatusNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification&) { ++metronomeNotices; });
  open();
  ASSERT_TRUE(driver.tap(view().metronomeOnSwitch()));
  EXPECT_EQ(metronomeNotices, 1);
  // The song pane turned its own switch on.
  settings.setMusicPlayOnRecord(true);
  // The song pane's part is played by hand, setting first and then the notification, on which the
  // metronome pane turns its switch off and clears its own setting.
  platform::foundation::NotificationCenter::defaultCenter().post(SBSongAudioPane::songPlayStatusNotification);
  EXPECT_FALSE(view().metronomeOnSwitch().isOn());
  EXPECT_FALSE(metronome->playDuringRecord());
  EXPECT_FALSE(settings.metronomePlayOnRecord());
}

TEST_F(SBMetronomeTest, TheProjectTempoLineShowsOnlyAPlausibleTempo) {
  struct Case {
    qint64 bpm;
    qint64 signature;
    QString line;
  };
  const auto project = createProject();
  // Both values have to be in range for the line to show: 181 is one past the highest tempo, and
  // 90 is a good tempo spoilt by signature 5. A project with zeros gives an empty line too.
  for (const Case& c :
       {Case{0, 0, ""}, Case{120, 3, "*Current Project: 120(BPM) 3/4"}, Case{181, 4, ""}, Case{90, 5, ""}}) {
    project->setMetronomeBPM(c.bpm);
    project->setMetronomeSignature(c.signature);
    // Opened after the project is changed, so that the label is filled from this case's values.
    open();
    EXPECT_EQ(view().metronomeInfoLabel().text(), c.line) << c.bpm;
    EXPECT_EQ(view().metronomeInfoLabel().alpha(), c.line.isEmpty() ? 0 : 1) << c.bpm;
  }
}
