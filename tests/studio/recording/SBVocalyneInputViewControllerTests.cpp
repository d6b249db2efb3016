/*
 * Drives the input/output settings screen through its table rows and checks what the user sees
 * against what reaches the settings, the audio session and the analytics events. A test first
 * arranges the simulated device and the settings, then opens a new screen on a camera view, finds
 * rows by section and taps or slides their controls. The device must be arranged before the screen
 * opens unless the change itself is under test, as when headphones come and go. The last test
 * works on bare cells, with no screen or device.
 */
#include "platform/ui/controllers/AlertController.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBVocalyneInputAudioBufferCell.h"
#include "studio/recording/SBVocalyneInputAudioChannelCell.h"
#include "studio/recording/SBVocalyneInputGainLevelCell.h"
#include "studio/recording/SBVocalyneInputMonitorCell.h"
#include "studio/recording/SBVocalyneInputOutputLatencyWarnCell.h"
#include "studio/recording/SBVocalyneInputOutputSoundHeaderCell.h"
#include "studio/recording/SBVocalyneInputSoundOutputCell.h"
#include "studio/recording/SBVocalyneInputViewController.h"
#include "tests/studio/recording/SettingsScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::audio::AudioPortType;
using testsupport::port;
using Screen = SBVocalyneInputViewController;

namespace {

// Counts the calls, so that a second close of the same screen would show up as 2.
class InputViewControllerCloser : public SBVocalyneInputViewControllerDelegate {
 public:
  int closes = 0;
  void sbInputLevelControllerDidCancel(SBVocalyneInputViewController&) override { ++closes; }
};

// Owns the camera view and the screen under test. Tests may call open() several times; each call
// replaces the screen with one that meets the device and settings as they are then.
class SBVocalyneInputViewControllerTest : public settingstest::SettingsScreenTest {
 protected:
  std::shared_ptr<SBCameraView> camera;
  std::shared_ptr<Screen> screen;

  // The base class comes first because it prepares what the rest uses; the audio session is then
  // set up before the camera view is created.
  void SetUp() override {
    SettingsScreenTest::SetUp();
    SBCameraView::setupAudioSession();
    camera = std::make_shared<SBCameraView>();
  }
  // Undoes the set-up in reverse: the window lets go of the screen, the screen is released before
  // the camera view it was given, and the base class goes last.
  void TearDown() override {
    window->setRootViewController(nullptr);
    screen.reset();
    camera.reset();
    SettingsScreenTest::TearDown();
  }
  // Plugs in one input as the sole one available. The session is set up again afterwards so that
  // it takes the new port into account; call this before open(), which reads the channel layout
  // from the camera view.
  void useInput(AudioPortType type, const QString& name, int channels) {
    device->setAvailableInputs({port(type, name, channels)});
    SBCameraView::setupAudioSession();
  }
  // Opens the screen as the camera screen does.
  void open() {
    // The camera view and its channel layout are handed over before the screen is shown, so that
    // its rows can be built from them.
    screen = Screen::create();
    screen->setCameraView(camera);
    screen->setActiveChannelLayout(camera->activeChannelLayout());
    show(screen);
  }
  TableView& table() { return screen->inputView().inputTableView(); }
  // Lays the table out first, so that a pending change of rows is counted.
  int rowsIn(int section) {
    table().layoutIfNeeded();
    return table().numberOfRows(section);
  }
  // Scrolls the row to the middle and lays the table out before asking for its cell, since a table
  // keeps cells for rows in view. Gives null when there is no cell or it is of another type. The
  // table owns the cell, so fetch it again after anything that may rebuild the rows.
  template <typename Row>
  Row* row(int section, int index = 0) {
    table().scrollToRow({section, index}, TableView::ScrollPosition::Middle, false);
    table().layoutIfNeeded();
    return dynamic_cast<Row*>(table().cellForRow({section, index}));
  }
  // For header sections only: the first row must be a sound header, as the result of row() is used
  // directly.
  QString latencyOf(int section) {
    return row<SBVocalyneInputOutputSoundHeaderCell>(section)->audioLatencyLabel().text();
  }
  // Acts as a drag by the user: the value is set first, so that the handlers of ValueChanged read
  // the new one.
  void slide(Slider& slider, double value) {
    slider.setValue(value);
    slider.sendActions(ValueChanged);
  }
};

}  // namespace

TEST_F(SBVocalyneInputViewControllerTest, LatencyFiguresAddOneIOBufferToThePortLatency) {
  struct Case {
    AudioPortType type;
    int channels;
    // The size in the settings before the screen opens, which need not be the size the figures are
    // based on.
    qint64 storedBuffer;
    QString input;
    QString output;
  };
  device->setLatencies(0.005, 0.010);
  // At 48 kHz the built-in microphone counts 1024 frames whatever is stored: 5 + 21.33 = 26.33 ms
  // in, 10 + 21.33 = 31.33 ms out. The interface with 128 stored gets the same figures as with
  // 256, whose buffer lasts 5.33 ms: 10.33 and 15.33 ms.
  for (const Case& c : {Case{AudioPortType::BuiltInMic, 1, 4096, "Audio Latency: 26.33ms", "Audio Latency: 31.33ms"},
                        Case{AudioPortType::USBAudio, 2, 128, "Audio Latency: 10.33ms", "Audio Latency: 15.33ms"},
                        Case{AudioPortType::USBAudio, 2, 256, "Audio Latency: 10.33ms", "Audio Latency: 15.33ms"}}) {
    settings.setAudioBufferSize(c.storedBuffer);
    useInput(c.type, "Interface", c.channels);
    open();
    EXPECT_EQ(latencyOf(Screen::inputHeaderSection), c.input) << c.channels << " " << c.storedBuffer;
    EXPECT_EQ(latencyOf(Screen::outputHeaderSection), c.output) << c.channels << " " << c.storedBuffer;
  }
  auto* header = row<SBVocalyneInputOutputSoundHeaderCell>(Screen::inputHeaderSection);
  EXPECT_EQ(header->nameOfOutputLabel().text(), "Microphone Input: Interface");
  EXPECT_EQ(header->accessibilityLabel(), "Microphone Input: Interface, Audio Latency: 10.33ms");

  // Choosing a size updates the microphone's figure at once.
  auto* buffer = row<SBVocalyneInputAudioBufferCell>(Screen::bufferSection);
  ASSERT_NE(buffer, nullptr);
  // The loop's last case leaves 256 stored, which is the first button; the second stands for 512,
  // so the input figure becomes 5 + 10.67 = 15.67 ms.
  EXPECT_TRUE(buffer->optionButton(0).isSelected());
  ASSERT_TRUE(driver.tap(buffer->optionButton(1)));
  EXPECT_EQ(settings.audioBufferSize(), 512);
  EXPECT_EQ(latencyOf(Screen::inputHeaderSection), "Audio Latency: 15.67ms");
  buffer = row<SBVocalyneInputAudioBufferCell>(Screen::bufferSection);
  EXPECT_TRUE(buffer->optionButton(1).isSelected());
  EXPECT_FALSE(buffer->optionButton(0).isSelected());
}

TEST_F(SBVocalyneInputViewControllerTest, APortLatencyOf21WholeMillisecondsIsWarnedAbout) {
  struct Case {
    double input;
    double output;
    bool inputWarning;
    bool outputWarning;
  };
  // The limit applies to the port latency alone, without the buffer. 20.9 ms must stay below it,
  // which rounding to 21 would break, and input and output are judged separately.
  for (const Case& c :
       {Case{0.0209, 0.005, false, false}, Case{0.021, 0.0209, true, false}, Case{0.002, 0.030, false, true}}) {
    device->setLatencies(c.input, c.output);
    open();
    EXPECT_EQ(rowsIn(Screen::inputWarningSection), c.inputWarning ? 1 : 0) << c.input;
    EXPECT_EQ(rowsIn(Screen::outputWarningSection), c.outputWarning ? 1 : 0) << c.output;
  }
  // The screen of the last case is still open, with 30 ms on the output, so its warning row is
  // there.
  auto* warning = row<SBVocalyneInputOutputLatencyWarnCell>(Screen::outputWarningSection);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->warningLabel().attributedText().string(),
            "The output audio has significant latency. This could cause audio delays when playing touch instruments "
            "or playing back your video.  Learn More");
  // Its icon is drawn: a red triangle on the panel's light ground.
  const QImage shot = driver.screenshot();
  // The screenshot is in pixels and the views in points, so the window position is multiplied by
  // the pixels per point.
  const double scale = double(shot.width()) / window->bounds().width();
  const QPointF inTriangle = warning->warningImageView().convertPoint({7, 18}, nullptr) * scale;
  const QColor shown = shot.pixelColor(inTriangle.toPoint());
  EXPECT_TRUE(shown.red() > 200 && shown.green() < 80) << shown.name().toStdString();
}

TEST_F(SBVocalyneInputViewControllerTest, OnlyLearnMoreOpensTheHelpPage) {
  device->setLatencies(0.030, 0.005);
  open();
  auto* warning = row<SBVocalyneInputOutputLatencyWarnCell>(Screen::inputWarningSection);
  ASSERT_NE(warning, nullptr);
  const Label& label = warning->warningLabel();
  // The link is the last 10 characters of the text, the length of "Learn More".
  const int linkStart = int(label.attributedText().string().size()) - 10;
  std::optional<QPointF> onMessage;
  std::optional<QPointF> onLink;
  // Probes the label on a 2-point grid for one point on the first five characters and one on the
  // link, so the test doesn't depend on how the text wraps. A negative index means no character
  // and is passed over.
  for (double y = 1; y < label.bounds().height(); y += 2) {
    for (double x = 1; x < label.bounds().width(); x += 2) {
      const int index = label.characterIndexAtPoint({x, y});
      if (index >= 0 && index < 5 && !onMessage) onMessage = QPointF(x, y);
      if (index >= linkStart && !onLink) onLink = QPointF(x, y);
    }
  }
  ASSERT_TRUE(onMessage && onLink);
  // The message must be pressed first: once the link has opened the page, a wrong reaction to the
  // message could no longer be told apart.
  screen->didPressWarningDetails(*warning, *onMessage);
  EXPECT_EQ(presented<ViewController>(), nullptr);
  screen->didPressWarningDetails(*warning, *onLink);
  auto* stack = presented<NavigationController>();
  ASSERT_NE(stack, nullptr);
  auto* page = dynamic_cast<SBWebBrowserController*>(stack->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->title(), "HELP CENTER");
  EXPECT_EQ(page->urlString(), settings.audioLatencyHelpURL().toString());
  EXPECT_TRUE(page->showDismissButton());
}

TEST_F(SBVocalyneInputViewControllerTest, SlidersStoreTheirShareOfTheMaximum) {
  // The monitor volume row exists only while monitoring is on, and monitoring needs headphones, so
  // both are arranged before the screen opens.
  plugHeadphones();
  settings.setInputMonitorOn(true);
  open();
  auto* gain = row<SBVocalyneInputGainLevelCell>(Screen::gainSection);
  ASSERT_NE(gain, nullptr);
  EXPECT_TRUE(gain->inputLevelSlider().isEnabled());
  EXPECT_TRUE(gain->featureNotAvailableLabel().isHidden());
  // Half way along a slider that ends at 4, so 2 / 4 = 0.5 is stored and passed on to the audio
  // session too.
  slide(gain->inputLevelSlider(), 2);
  EXPECT_DOUBLE_EQ(settings.audioInputGain(), 0.5);
  EXPECT_FLOAT_EQ(platform::audio::AudioSession::sharedInstance().inputGain(), 0.5f);
  struct Case {
    int section;
    double value;
    double stored;
  };
  // The monitor volume is stored as the slider has it, 4 as 4.0, while the other two are stored as
  // a share: 4 / 4 = 1.0 and 2 / 4 = 0.5.
  for (const Case& c : {Case{Screen::monitorVolumeSection, 4, 4.0}, Case{Screen::metronomeVolumeSection, 4, 1.0},
                        Case{Screen::videoVolumeSection, 2, 0.5}}) {
    auto* volume = row<SBVocalyneInputSoundOutputCell>(c.section);
    ASSERT_NE(volume, nullptr) << c.section;
    slide(volume->outputSlider(), c.value);
  }
  EXPECT_DOUBLE_EQ(settings.audioInputMultiplier(), 4.0);
  EXPECT_DOUBLE_EQ(settings.audioMonitorMetronomeVolume(), 1.0);
  EXPECT_DOUBLE_EQ(settings.audioMonitorRecordedClipVolume(), 0.5);

  auto* metronome = row<SBVocalyneInputSoundOutputCell>(Screen::metronomeVolumeSection);
  EXPECT_EQ(metronome->outputLabel().text(), "Metronome/Guide Music Volume:");
  EXPECT_TRUE(metronome->bothEarsOutputButton().isSelected());
  ASSERT_TRUE(driver.tap(metronome->leftEarOutputButton()));
  // Pan is -1 for left, 0 for both ears and 1 for right. The recorded clip's pan must stay at 0,
  // as each volume row has its own.
  EXPECT_EQ(settings.audioMonitorMetronomePan(), -1);
  EXPECT_TRUE(metronome->leftEarOutputButton().isSelected());
  EXPECT_FALSE(metronome->bothEarsOutputButton().isSelected());
  EXPECT_EQ(settings.audioMonitorRecordedClipPan(), 0);
}

TEST_F(SBVocalyneInputViewControllerTest, GainThatCannotBeSetIsShownAsNotAvailable) {
  device->setInputGainSettable(false);
  open();
  auto* gain = row<SBVocalyneInputGainLevelCell>(Screen::gainSection);
  ASSERT_NE(gain, nullptr);
  EXPECT_FALSE(gain->inputLevelSlider().isEnabled());
  EXPECT_FALSE(gain->featureNotAvailableLabel().isHidden());
  EXPECT_NEAR(gain->inputProgressView().alpha(), 0.1, 1e-6);
}

TEST_F(SBVocalyneInputViewControllerTest, MonitoringNeedsHeadphones) {
  open();
  ASSERT_TRUE(SBCameraView::isSpeakerOutput());
  auto* monitor = row<SBVocalyneInputMonitorCell>(Screen::monitorSection);
  ASSERT_NE(monitor, nullptr);
  ASSERT_TRUE(driver.tap(monitor->monitorSwitch()));
  auto* alert = presented<AlertController>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Headphones Required");
  EXPECT_EQ(alert->message(), "Monitor function is only available with wired headphones attached");
  // The refusal must leave the setting alone and also turn the switch back, which the tap had
  // already moved.
  EXPECT_FALSE(settings.inputMonitorOn());
  ASSERT_TRUE(driver.tap("OK"));
  driver.finishAnimations();
  EXPECT_FALSE(monitor->monitorSwitch().isOn());
  EXPECT_EQ(rowsIn(Screen::monitorVolumeSection), 0);

  plugHeadphones();
  monitor = row<SBVocalyneInputMonitorCell>(Screen::monitorSection);
  ASSERT_TRUE(driver.tap(monitor->monitorSwitch()));
  EXPECT_TRUE(settings.inputMonitorOn());
  EXPECT_EQ(rowsIn(Screen::monitorVolumeSection), 1);
  EXPECT_FALSE(row<SBVocalyneInputMonitorCell>(Screen::monitorSection)->lineDivider().isHidden());

  // Back on the speaker, monitoring is switched off and the user told why.
  device->setOutputs({port(AudioPortType::BuiltInSpeaker, "Speaker")});
  // Gives the run loop a turn so that the change of output reaches the open screen, which isn't
  // reopened here.
  testsupport::runLoopFor(0.01);
  EXPECT_FALSE(settings.inputMonitorOn());
  EXPECT_NE(presented<AlertController>(), nullptr);
  EXPECT_EQ(rowsIn(Screen::monitorVolumeSection), 0);
}

TEST_F(SBVocalyneInputViewControllerTest, AFourChannelInterfaceRecordsItsFirstTwoChannelsLeftAndRight) {
  useInput(AudioPortType::USBAudio, "Quad", 4);
  open();
  ASSERT_EQ(rowsIn(Screen::channelSection), 4);
  EXPECT_EQ(row<SBVocalyneInputOutputSoundHeaderCell>(Screen::channelHeaderSection)->audioLatencyLabel().text(),
            "Channel Count: 4");
  struct Case {
    bool on;
    // Index of the selected ear button: 0 left, 1 both, 2 right.
    int marked;  // -1: none, all disabled
  };
  const Case cases[] = {{true, 0}, {true, 2}, {false, -1}, {false, -1}};
  for (int channel = 0; channel < 4; ++channel) {
    auto* line = row<SBVocalyneInputAudioChannelCell>(Screen::channelSection, channel);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->outputLabel().text(), QStringLiteral("Input Channel %1").arg(channel + 1));
    EXPECT_EQ(line->outputSwitch().isOn(), cases[channel].on) << channel;
    for (int ear = 0; ear < 3; ++ear) {
      EXPECT_EQ(line->earButtons()[ear]->isSelected(), ear == cases[channel].marked) << channel << ear;
      EXPECT_EQ(line->earButtons()[ear]->isEnabled(), cases[channel].on) << channel << ear;
    }
  }
  EXPECT_EQ(row<SBVocalyneInputAudioChannelCell>(Screen::channelSection, 2)->leftEarOutputButton().accessibilityLabel(),
            "Input Channel 3, Hear channel on left ear");

  // A channel switched on starts on both ears and is then moved to the right; the first is
  // switched off. The second keeps the right ear it had by default, so the stored layout reads
  // inactive, 1, 1, inactive.
  auto* third = row<SBVocalyneInputAudioChannelCell>(Screen::channelSection, 2);
  ASSERT_TRUE(driver.tap(third->outputSwitch()));
  EXPECT_TRUE(third->bothEarsOutputButton().isSelected());
  ASSERT_TRUE(driver.tap(third->rightEarOutputButton()));
  auto* first = row<SBVocalyneInputAudioChannelCell>(Screen::channelSection, 0);
  ASSERT_TRUE(driver.tap(first->outputSwitch()));
  // The layout is kept under the port's name, so it is read back with the name given to
  // useInput().
  const SBInputChannelLayout stored(settings.channelLayoutForInputPortName("Quad"));
  EXPECT_EQ(stored.panningForChannelIndex(0), SBInputChannelLayout::inactivePanning);
  EXPECT_EQ(stored.panningForChannelIndex(1), 1);
  EXPECT_EQ(stored.panningForChannelIndex(2), 1);
  EXPECT_EQ(stored.panningForChannelIndex(3), SBInputChannelLayout::inactivePanning);
}

TEST_F(SBVocalyneInputViewControllerTest, ABuiltInMicrophoneHasNoChannelRows) {
  open();
  for (int section : {Screen::channelHeaderSection, Screen::bufferSection, Screen::channelSection})
    EXPECT_EQ(rowsIn(section), 0) << section;
}

TEST_F(SBVocalyneInputViewControllerTest, ClosingReportsTheMixOnceAndCallsTheDelegateOnce) {
  InputViewControllerCloser closer;
  // The event carries two decimals, cut off and not rounded: 1.239 becomes 1.23 and 0.678 becomes
  // 0.67, where rounding would give 1.24 and 0.68.
  settings.setAudioInputMultiplier(1.239);
  settings.setAudioMonitorMetronomeVolume(0.678);
  settings.setAudioMonitorRecordedClipPan(1);
  open();
  screen->setInputLevelDelegate(&closer);
  EXPECT_EQ(screen->title(), "INPUT/OUTPUT");
  // Triggered twice, as by a quick double tap: both the delegate call and the event must happen
  // once.
  screen->navigationItem().leftBarButtonItem()->trigger();
  screen->navigationItem().leftBarButtonItem()->trigger();
  EXPECT_EQ(closer.closes, 1);
  const auto reported = events(Screen::setupEvent);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_DOUBLE_EQ(reported[0].value("micMonitorVolume").toDouble(), 1.23);
  EXPECT_DOUBLE_EQ(reported[0].value("metronomeVolume").toDouble(), 0.67);
  EXPECT_EQ(reported[0].value("audioMonitorRecordedClipPan").toInt(), 1);
  EXPECT_EQ(reported[0].value("monitorOn").toBool(), false);
}

TEST_F(SBVocalyneInputViewControllerTest, DrawsGreyHeadingsOverDarkRowsWithTheLevelBarGreen) {
  open();
  // Metering is stopped first, or a new level could overwrite the full bar set here before the
  // screenshot. Full progress makes sure the bar's centre, sampled below, is in the filled part.
  screen->inputGain().endAudioMetering();
  row<SBVocalyneInputGainLevelCell>(Screen::gainSection)->inputProgressView().setProgress(1);
  const QImage shot = driver.screenshot();
  const double scale = double(shot.width()) / window->bounds().width();
  // Takes a point in the view's own coordinates, converts it to the window's and scales it to the
  // screenshot's pixels.
  auto colourAt = [&](const View& view, const QPointF& point) {
    const QPointF inWindow = view.convertPoint(point, nullptr);
    return shot.pixelColor(int(inWindow.x() * scale), int(inWindow.y() * scale));
  };
  auto* header = row<SBVocalyneInputOutputSoundHeaderCell>(Screen::outputHeaderSection);
  EXPECT_EQ(colourAt(*header, {4, 4}), QColor(155, 155, 155));
  auto* gain = row<SBVocalyneInputGainLevelCell>(Screen::gainSection);
  EXPECT_EQ(colourAt(*gain, {4, 4}), sbAppDarkControlBackgroundColor());
  const View& bar = gain->inputProgressView();
  EXPECT_EQ(colourAt(bar, bar.bounds().center()), sbAppGreenColor());
}

TEST(SBVocalyneInputRowsTest, EarButtonsMarkOneAndAClearedChannelComesBackEnabled) {
  SBVocalyneInputSoundOutputCell volume;
  // An index past the last button selects the last one, the right ear.
  volume.setButtonSelectedAtIndex(5);
  EXPECT_TRUE(volume.rightEarOutputButton().isSelected());
  EXPECT_FALSE(volume.leftEarOutputButton().isSelected());
  EXPECT_FALSE(volume.bothEarsOutputButton().isSelected());

  SBVocalyneInputAudioChannelCell channel;
  // Clearing a channel also disables its buttons, so selecting an ear must enable all three again,
  // not just the chosen one.
  channel.deselectAllButtons();
  for (const auto& ear : channel.earButtons()) EXPECT_FALSE(ear->isEnabled() || ear->isSelected());
  channel.setButtonSelectedAtIndex(0);
  for (const auto& ear : channel.earButtons()) EXPECT_TRUE(ear->isEnabled());
  EXPECT_TRUE(channel.leftEarOutputButton().isSelected());

  const SBVocalyneInputAudioBufferCell buffer;
  for (size_t i = 0; i < SBVocalyneInputAudioBufferCell::sizes.size(); ++i) {
    // The tag carries the buffer size itself, so buttons and sizes must keep the same order. A new
    // cell starts with the first size selected.
    EXPECT_EQ(buffer.optionButton(i).tag(), SBVocalyneInputAudioBufferCell::sizes[i]);
    EXPECT_EQ(buffer.optionButton(i).isSelected(), i == 0) << i;
  }
}
