/*
 * Exercises the forms where a take's equalizer, gate and compressor values are set by slider or
 * typed in, over a looping 100 Hz tone. A slider acts at once on the sound or the text and is
 * stored on release; a typed value goes through an input overlay that checks it when Done is
 * pressed. The tests therefore compare three places: what the form shows, what the clip holds and,
 * for the equalizer, what is heard on the null device.
 */
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerCustomCell.h"
#include "studio/editor/panels/SBVocalyneSoundProcessorCustomCell.h"
#include "studio/editor/panels/SBVocalyneSoundValueInputView.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "tests/studio/editor/SoundPanelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::ui;

namespace {

// Adds to the tone fixture the steps for opening a form, reaching its rows and typing into the
// overlay. Rows are looked up afresh on each call, since the table may scroll or reload in
// between.
class SBVocalyneEditVolumeControllerCustomValuesTest : public editortest::TonePanelTest {
 protected:
  // A bell at the tone's frequency, so that its gain is heard one for one.
  void useBellAtTheTone() {
    // One band with gain 0 leaves the tone as it was, so the level measured first can serve as the
    // reference.
    clip->setAudioEQ(
        {{"identifier", "test.bell"},
         {"masterGain", 0.0},
         {"bands", QVariantList{QVariantMap{{"type", 2}, {"frequency", toneFrequency}, {"gain", 0.0}, {"q", 1.0}}}}});
    // The preview is already playing, so it is given the stored curve as well; clip and sound then
    // start out equal.
    panel->videoPreviewView()->clipAudio().setEQ(clip->audioEQ(), 0);
  }
  // The button's tag tells the panel what is being edited, so a temporary button with the right
  // tag replaces a press on a preset row.
  void openForm(int page, qint64 editTag) {
    showPage(page);
    Button edit;
    edit.setTag(editTag);
    panel->didPressEditPreset(edit);
    window->layoutIfNeeded();
  }
  SBVocalyneSoundEqualizerCustomCell& band(int row) {
    // Band rows may be taller than the table: their top, with the frequency, is shown.
    customValues().scrollToRow({1, row}, TableView::ScrollPosition::Top, false);
    window->layoutIfNeeded();
    auto* cell = dynamic_cast<SBVocalyneSoundEqualizerCustomCell*>(customValues().cellForRow({1, row}));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  // Section 0 holds the single-value rows: the master gain in the equalizer form and the
  // parameters in the dynamics form.
  SBVocalyneSoundProcessorCustomCell& valueRow(int section, int row) {
    customValues().scrollToRow({section, row}, TableView::ScrollPosition::None, false);
    window->layoutIfNeeded();
    auto* cell = dynamic_cast<SBVocalyneSoundProcessorCustomCell*>(customValues().cellForRow({section, row}));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  // Missing bands or keys read as 0 here, so an expected 0 does not by itself show that the value
  // is present.
  double storedBandValue(const QString& key) const {
    return clip->audioEQ().value("bands").toList().value(0).toMap().value(key).toDouble();
  }
  SBVocalyneSoundValueInputView& overlay() { return panel->soundInputView(); }
  // The overlay counts as gone when it has been taken out of its superview or has faded out;
  // either is enough.
  bool overlayShown() { return overlay().superview() != nullptr && overlay().alpha() > 0; }
  // Done is the return key. The layout and animations are finished so that the next check sees the
  // overlay's settled state.
  void pressDone() {
    driver.type("\n");
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  // The old text is cleared directly, because typing adds to what is there. Passing an empty
  // string leaves the field empty.
  void retype(const QString& text) {
    overlay().inputTextField().setText({});
    driver.type(text);
  }
};

TEST_F(SBVocalyneEditVolumeControllerCustomValuesTest, ABandSliderIsHeardWhileMovingAndStoredOnRelease) {
  useBellAtTheTone();
  openForm(SBVocalyneEditVolumeController::equalizerSoundPage, 0);
  ASSERT_EQ(customValues().numberOfRows(1), 1);
  const double plain = heardLevel();

  Slider& gain = band(0).gainSlider();
  gain.setValue(-20);
  // Setting the value alone does not stand for a finger; the action sent here is what makes the
  // panel react.
  gain.sendActions(ValueChanged);
  // The bell is centred on the tone, so -20 dB of gain lowers the heard level by about 20 dB.
  EXPECT_NEAR(heardLevel(), plain - 20, 2);
  EXPECT_EQ(band(0).gainTextField().text(), "-20.00");
  EXPECT_EQ(storedBandValue("gain"), 0) << "nothing is stored while the finger is down";

  gain.sendActions(TouchUpInside);
  EXPECT_EQ(storedBandValue("gain"), -20);
  // Storing a band must keep the rest of the curve, such as its identifier.
  EXPECT_EQ(clip->audioEQ().value("identifier"), "test.bell");

  // The frequency slider is in octaves above 20 Hz.
  Slider& frequency = band(0).frequencySlider();
  // The slider's value for 1000 Hz is log2(50), about 5.64, and 20 * 2^5.64 leads back to 1000.
  frequency.setValue(std::log2(1000 / 20.0));
  // Lifting the finger outside the slider has to store the value just as lifting it inside does.
  frequency.sendActions(TouchUpOutside);
  EXPECT_NEAR(storedBandValue("frequency"), 1000, 0.01);
  EXPECT_GT(heardLevel(), plain - 3) << "the cut has moved away from the tone";
}

TEST_F(SBVocalyneEditVolumeControllerCustomValuesTest, TypedValuesAreCheckedOnDoneAndOnlyValidOnesStored) {
  useBellAtTheTone();
  openForm(SBVocalyneEditVolumeController::equalizerSoundPage, 0);
  // Remembered because the bar button is removed while the overlay is up, and the same object has
  // to come back.
  const std::shared_ptr<BarButtonItem> right = editorController->navigationItem().rightBarButtonItem();

  ASSERT_TRUE(driver.tap(band(0).frequencyTextField()));
  driver.finishAnimations();
  ASSERT_TRUE(overlayShown());
  EXPECT_EQ(overlay().titleLabel().text(), "Frequency (20Hz - 20KHz)");
  EXPECT_EQ(editorController->navigationItem().rightBarButtonItem(), nullptr);
  retype("25000");
  pressDone();
  // The first Done only corrects: 25000 becomes the upper bound, the overlay stays and the clip
  // keeps 100 Hz. The second Done accepts the corrected value and closes.
  EXPECT_EQ(overlay().inputTextField().text(), "20000.00");
  EXPECT_TRUE(overlayShown());
  EXPECT_EQ(storedBandValue("frequency"), toneFrequency);
  pressDone();
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(storedBandValue("frequency"), 20000);
  // 20000 Hz is log2(20000 / 20), about 9.97 octaves above the slider's origin.
  EXPECT_NEAR(band(0).frequencySlider().value(), std::log2(1000.0), 1e-6);
  EXPECT_EQ(band(0).frequencyTextField().text(), "20000.00");
  EXPECT_EQ(editorController->navigationItem().rightBarButtonItem(), right);

  // A gain field takes one leading minus; an empty entry stores 0.
  ASSERT_TRUE(driver.tap(valueRow(0, 0).textFieldValue()));
  driver.finishAnimations();
  ASSERT_TRUE(overlayShown());
  EXPECT_EQ(overlay().inputTextField().text(), "0.00");
  retype("-");
  // The second minus is refused and the 5 accepted, so the field reads -5 and not --5.
  driver.type("-5");
  EXPECT_EQ(overlay().inputTextField().text(), "-5");
  pressDone();
  EXPECT_EQ(clip->audioEQ().value("masterGain").toDouble(), -5);
  ASSERT_TRUE(driver.tap(valueRow(0, 0).textFieldValue()));
  driver.finishAnimations();
  retype("");
  pressDone();
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(clip->audioEQ().value("masterGain").toDouble(), 0);
  ASSERT_TRUE(driver.tap(valueRow(0, 0).textFieldValue()));
  driver.finishAnimations();
  retype("-12.5");
  pressDone();
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(clip->audioEQ().value("masterGain").toDouble(), -12.5);
  EXPECT_EQ(valueRow(0, 0).textFieldValue().text(), "-12.50");

  // The close button leaves without storing.
  ASSERT_TRUE(driver.tap(valueRow(0, 0).textFieldValue()));
  driver.finishAnimations();
  retype("7");
  // While the overlay is up, the left bar button closes it, and the typed 7 is dropped in favour
  // of the stored -12.5.
  editorController->navigationItem().leftBarButtonItem()->trigger();
  driver.finishAnimations();
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(clip->audioEQ().value("masterGain").toDouble(), -12.5);
  EXPECT_EQ(editorController->navigationItem().rightBarButtonItem(), right);
}

TEST_F(SBVocalyneEditVolumeControllerCustomValuesTest, TheDynamicsFormEditsTheGateOrTheCompressorItWasOpenedFor) {
  // The largest tag value opens the gate form; a compression preset's tag, as used at the end,
  // opens the compressor.
  openForm(SBVocalyneEditVolumeController::processorSoundPage, std::numeric_limits<qint64>::max());
  EXPECT_EQ(panel->processorModeType(), 0);
  ASSERT_EQ(customValues().numberOfRows(0), 5);
  // A gate never set shows its defaults.
  const char* gateTexts[] = {"-100.0", "50.0", "0.050", "0.05", "0.00"};
  // The number of decimals differs from row to row, so the texts are compared exactly.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(valueRow(0, row).textFieldValue().text(), gateTexts[row]) << row;

  Slider& ratio = valueRow(0, 1).processorSlider();
  ratio.setValue(10);
  ratio.sendActions(ValueChanged);
  EXPECT_EQ(valueRow(0, 1).textFieldValue().text(), "10.0");
  EXPECT_EQ(clip->noiseExpansionRatio(), 50) << "stored only when the finger lifts";
  ratio.sendActions(TouchUpInside);
  EXPECT_EQ(clip->noiseExpansionRatio(), 10);

  ASSERT_TRUE(driver.tap(valueRow(0, 0).textFieldValue()));
  driver.finishAnimations();
  retype("-120");
  pressDone();
  // -120 is below the range and is replaced by -100.0 with the overlay still open. -30 is within
  // it, so one Done then stores it.
  EXPECT_EQ(overlay().inputTextField().text(), "-100.0");
  retype("-30");
  pressDone();
  EXPECT_EQ(clip->noiseExpansionThreshold(), -30);
  EXPECT_EQ(valueRow(0, 0).processorSlider().value(), -30);

  // An empty ratio is below the range: Done shows its lower bound.
  ASSERT_TRUE(driver.tap(valueRow(0, 1).textFieldValue()));
  driver.finishAnimations();
  retype("");
  pressDone();
  // Unlike the gain above, where an empty entry stored 0, a ratio cannot be 0 here. The clip keeps
  // 10 until a second Done accepts the 1.
  EXPECT_EQ(overlay().inputTextField().text(), "1");
  EXPECT_EQ(clip->noiseExpansionRatio(), 10);
  pressDone();
  EXPECT_EQ(clip->noiseExpansionRatio(), 1);

  // A compression preset's Edit button switches the same form to the compressor.
  panel->didPressDonePreset();
  openForm(SBVocalyneEditVolumeController::processorSoundPage, 2);
  EXPECT_EQ(panel->processorModeType(), 1);
  EXPECT_EQ(valueRow(0, 0).titleLabel().text(), "Threshold (-100.0dB to 20.0dB)");
  // The field shows 0.0 while the slider rests at 1, so the slider's position does not tell what
  // the text says.
  EXPECT_EQ(valueRow(0, 1).textFieldValue().text(), "0.0");
  EXPECT_EQ(valueRow(0, 1).processorSlider().value(), 1);
}

}  // namespace
