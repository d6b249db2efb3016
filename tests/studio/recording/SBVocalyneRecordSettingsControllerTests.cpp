/*
 * Drives the microphone settings screen through real taps and checks what they leave behind in the
 * settings, in the loop file on disk and in the application's touch state. Each test prepares its
 * files, settings or inputs first and then calls open(), which installs the overlay before it
 * creates and shows the screen. A rate tap blocks touches and shows the overlay until the change
 * ends, so those tests wait for touches to return before they look at the results.
 */
#include "platform/foundation/StandardPaths.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppSettingsCardCell.h"
#include "studio/common/SBProgressOverlayView.h"
#include "studio/recording/SBVocalyneRecordSettingsController.h"
#include "studio/recording/SBVocalyneRecordSettingsFrequencyCell.h"
#include "studio/recording/SBVocalyneRecordSettingsMonoMicrophoneCell.h"
#include "tests/studio/recording/SettingsScreenTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform::ui;
using RecordSettingsControllerScreen = SBVocalyneRecordSettingsController;

namespace {

// The loading overlay, recording what it was told.
class Overlay : public SBProgressOverlayView {
 public:
  QString text;
  bool animating = false;
  void setProgressText(const QString& value) override { text = value; }
  void setProgress(double) override {}
  void startAnimating() override { animating = true; }
  void stopAnimating() override { animating = false; }
};

class SBVocalyneRecordSettingsControllerTest : public settingstest::SettingsScreenTest {
 protected:
  std::shared_ptr<Overlay> overlay = std::make_shared<Overlay>();
  std::shared_ptr<RecordSettingsControllerScreen> screen;
  QString loop = platform::foundation::StandardPaths::documents() + "/SBMetronomeAudioBeat.caf";

  void open() {
    // The callback captures the fixture; the base TearDown installs empty services, so it is gone
    // before the fixture is destroyed.
    SBHostServices::install({.progressOverlayView = [this] { return overlay; }});
    screen = RecordSettingsControllerScreen::create();
    show(screen);
  }
  TableView& table() { return screen->recordSettingsView().recordSettingsTableView(); }
  // Null when the section's first row is missing or is another kind of cell, so callers check
  // before use.
  SBVocalyneRecordSettingsMonoMicrophoneCell* switchRow(int section) {
    return dynamic_cast<SBVocalyneRecordSettingsMonoMicrophoneCell*>(table().cellForRow({section, 0}));
  }
  SBVocalyneRecordSettingsFrequencyCell* frequencyRow() {
    // Pending layout is done before the lookup, and callers fetch the row again after a rate
    // change instead of keeping the pointer.
    table().layoutIfNeeded();
    return dynamic_cast<SBVocalyneRecordSettingsFrequencyCell*>(
        table().cellForRow({RecordSettingsControllerScreen::frequencySection, 0}));
  }
  // Taps a rate and waits until the app takes touches again.
  void chooseRate(const QString& title) {
    // A failed ASSERT ends only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(driver.tap(title));
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_EQ(overlay->text, "Loading...");
    ASSERT_TRUE(driver.waitFor([] { return !Application::shared().isIgnoringInteractionEvents(); }));
    // Touches can return while the overlay is still animating out, so the animations are finished
    // before its hidden state is checked.
    driver.finishAnimations();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(overlay->animating);
  }
};

}  // namespace

TEST_F(SBVocalyneRecordSettingsControllerTest, FirstStartShowsTheDefaultsAndEachSwitchWritesItsOwnSetting) {
  open();
  EXPECT_EQ(screen->title(), "MICROPHONE SETTINGS");
  struct Case {
    int section;
    QString title;
    bool initially;
    // A function rather than a value, so the setting is read after the tap and not when the table
    // is built.
    std::function<bool()> stored;
  };
  const Case cases[] = {
      {RecordSettingsControllerScreen::monoSection, "Split mono audio input to stereo", false,
       [&] { return settings.inputMonoRecordOn(); }},
      {RecordSettingsControllerScreen::speakerSection,
       "Play audio through the speaker while recording without headphones", false,
       [&] { return settings.inputWithoutHeadphonesRecordOn(); }},
      {RecordSettingsControllerScreen::fasterPathSection, "Enable faster recording", true,
       [&] { return settings.useFasterRecordPath(); }},
  };
  for (const Case& c : cases) {
    auto* row = switchRow(c.section);
    ASSERT_NE(row, nullptr) << c.section;
    EXPECT_EQ(row->monoRecordLabel().text(), c.title);
    EXPECT_EQ(row->monoRecordSwitch().accessibilityLabel(), c.title);
    EXPECT_EQ(row->monoRecordSwitch().isOn(), c.initially) << c.section;
    ASSERT_TRUE(driver.tap(row->monoRecordSwitch()));
    // One tap must flip the row's own setting: faster recording starts true and must read false. A
    // switch wired to another row's setting would leave this one unchanged and fail here.
    EXPECT_EQ(c.stored(), !c.initially) << c.section;
  }
  EXPECT_TRUE(
      dynamic_cast<SBAppSettingsCardCell*>(table().cellForRow({RecordSettingsControllerScreen::monoSection, 1})));
  auto* rates = frequencyRow();
  ASSERT_NE(rates, nullptr);
  // Red marks the chosen rate. At first start that is the second button, 48kHz; the first is
  // 44.1kHz.
  EXPECT_EQ(rates->frequencyButton2().backgroundColor(), sbAppRedColor());
  EXPECT_EQ(rates->frequencyButton1().backgroundColor(), sbAppDarkControlBackgroundColor());
}

TEST_F(SBVocalyneRecordSettingsControllerTest, ChoosingARateConvertsTheLoopBehindTheOverlay) {
  // One second at 48000 Hz, so the 44100 read back later can only come from a conversion.
  testsupport::writeAudioFile(loop, testsupport::sine(1000, 0.5, 1.0, 48000), 48000);
  settings.setMetronomeAudioURL(QUrl::fromLocalFile(loop));
  open();
  chooseRate("44.1kHz");
  EXPECT_FALSE(settings.inputRecordFortyEightkHz());
  // Read from the same path: the converted audio takes the place of the original file.
  EXPECT_EQ(testsupport::readAudioFile(loop).sampleRate, 44100);
  ASSERT_NE(frequencyRow(), nullptr);
  EXPECT_EQ(frequencyRow()->frequencyButton1().backgroundColor(), sbAppRedColor());

  // The rate already chosen still runs the change, which leaves the file alone.
  const QByteArray converted = [&] {
    QFile file(loop);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  chooseRate("44.1kHz");
  QFile file(loop);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Bytes are compared because a needless second conversion would also report 44100.
  EXPECT_EQ(file.readAll(), converted);
}

TEST_F(SBVocalyneRecordSettingsControllerTest, AFailedConversionKeepsTheOriginalAndGivesTouchesBack) {
  const QByteArray damaged("not audio at all");
  testsupport::writeBytes(loop, damaged);
  settings.setMetronomeAudioURL(QUrl::fromLocalFile(loop));
  open();
  // Also proves that a failure hides the overlay and returns touches, since chooseRate checks
  // both.
  chooseRate("44.1kHz");
  QFile file(loop);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), damaged);
  // The original must be the only file left, so a failed conversion may not leave partial output
  // beside it.
  EXPECT_EQ(QDir(platform::foundation::StandardPaths::documents()).entryList(QDir::Files),
            QStringList({"SBMetronomeAudioBeat.caf"}));
}

TEST_F(SBVocalyneRecordSettingsControllerTest, TouchesComeBackEvenWhenTheScreenIsGoneFirst) {
  open();
  // 48kHz is already the chosen rate, yet the tap still blocks touches.
  ASSERT_TRUE(driver.tap("48kHz"));
  ASSERT_TRUE(Application::shared().isIgnoringInteractionEvents());
  // The window, the navigation controller and the fixture each hold on to the screen, so all three
  // let go before the wait begins.
  window->setRootViewController(nullptr);
  navigation.reset();
  screen.reset();
  EXPECT_TRUE(driver.waitFor([] { return !Application::shared().isIgnoringInteractionEvents(); }));
}

// The first input row names the input the desktop records from, as the sound server last
// said, and follows it when the server names another.
TEST_F(SBVocalyneRecordSettingsControllerTest, TheDefaultInputRowNamesTheDesktopsDefault) {
  using platform::audio::AudioPortType;
  auto microphone = testsupport::port(AudioPortType::BuiltInMic, "Microphone");
  auto interface = testsupport::port(AudioPortType::USBAudio, "Interface", 2);
  microphone.isDefault = true;
  device->setAvailableInputs({microphone, interface});
  open();
  // Asks the screen for the row on every call, so the waits below see the current label.
  const auto defaultRowLabel = [&] {
    return screen->cellForRow(table(), {RecordSettingsControllerScreen::inputSection, 0})->accessibilityLabel();
  };
  EXPECT_EQ(defaultRowLabel(), "The desktop's default input: Microphone");

  // The device was given copies, so changing the flags here has no effect until the list is set
  // again.
  microphone.isDefault = false;
  interface.isDefault = true;
  device->setAvailableInputs({microphone, interface});
  EXPECT_TRUE(driver.waitFor([&] { return defaultRowLabel() == "The desktop's default input: Interface"; }))
      << defaultRowLabel().toStdString();

  // The microphone's flag is still false, so no input is the default and the label ends without a
  // name.
  device->setAvailableInputs({microphone});
  EXPECT_TRUE(driver.waitFor([&] { return defaultRowLabel() == "The desktop's default input"; }))
      << defaultRowLabel().toStdString();
}
