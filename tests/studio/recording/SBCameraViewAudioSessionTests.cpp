/*
 * Checks how the camera view sets up the audio session and answers questions about the input, on a
 * simulated device whose ports, gain and outputs each test chooses. Most tests run a table of
 * cases: they change the device or the shared settings, call the view, then read the session back.
 * Device, session and settings live on from one case to the next, so each case sets what it
 * depends on. Route changes arrive through the run loop and have to be waited for; the permission
 * test swaps the system's prompt for one that answers by itself.
 */
#include "platform/capture/CaptureAuthorization.h"
#include "studio/audio/SBInputMonitor.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBInputChannelLayout.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using platform::audio::AudioPortDescription;
using platform::audio::AudioPortType;
using testsupport::port;

namespace {

class SBCameraViewAudioTest : public testsupport::NullAudioSessionTest {
 protected:
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
};

}  // namespace

// The ranking the cases pin down is USB, line in, headset, built-in microphone, then anything
// else. The first two cases hold the same ports in opposite order, so taking simply the first or
// the last port would fail one of them.
TEST_F(SBCameraViewAudioTest, SetUpPrefersTheBestKindOfInputWhateverTheOrder) {
  const auto usb = port(AudioPortType::USBAudio, "USB");
  const auto line = port(AudioPortType::LineIn, "Line");
  const auto headset = port(AudioPortType::HeadsetMic, "Headset");
  const auto builtIn = port(AudioPortType::BuiltInMic, "Built-in");
  const auto other = port(AudioPortType::BluetoothHFP, "Bluetooth");
  struct Case {
    std::vector<AudioPortDescription> inputs;
    QString preferred;
  };
  for (const Case& c : {Case{{builtIn, usb}, "USB"}, Case{{usb, builtIn}, "USB"}, Case{{builtIn, line, usb}, "USB"},
                        Case{{builtIn, headset}, "Headset"}, Case{{headset, line}, "Line"},
                        Case{{other, builtIn}, "Built-in"}, Case{{other}, "Bluetooth"}}) {
    device->setAvailableInputs(c.inputs);
    SBCameraView::setupAudioSession();
    // Stops the test here if no input was chosen, as the next line reads through the optional.
    ASSERT_TRUE(session().preferredInput());
    EXPECT_EQ(session().preferredInput()->portName, c.preferred);
  }
  EXPECT_EQ(session().category(), platform::audio::AudioSession::Category::PlayAndRecord);
  EXPECT_EQ(session().categoryOptions(), 0x24u);
  EXPECT_EQ(session().mode(), platform::audio::AudioSession::Mode::VideoRecording);
  EXPECT_TRUE(session().isActive());
}

TEST_F(SBCameraViewAudioTest, SetUpAsksForTheRecordingRateAndA1024FrameBuffer) {
  for (bool fortyEight : {false, true}) {
    settings.setInputRecordFortyEightkHz(fortyEight);
    SBCameraView::setupAudioSession();
    const double rate = fortyEight ? 48000 : 44100;
    EXPECT_EQ(session().preferredSampleRate(), rate);
    // The buffer is fixed in frames but the session takes seconds, so the duration depends on the
    // rate: 1024 frames last about 23.2 ms at 44100 Hz and 21.3 ms at 48000 Hz.
    EXPECT_DOUBLE_EQ(session().preferredIOBufferDuration(), 1024 / rate);
    EXPECT_EQ(session().sampleRate(), rate);
  }
}

TEST_F(SBCameraViewAudioTest, CameraLoadSizesTheBufferForTheInput) {
  // Fixes the rate at 48000 Hz, which the expected durations below divide by.
  settings.setInputRecordFortyEightkHz(true);
  SBCameraView::setupAudioSession();
  SBCameraView view;
  struct Case {
    AudioPortDescription input;
    qint64 storedBufferSize;
    int frames;
  };
  // A USB input uses the stored size but no less than 256 frames: 128 becomes 256 and 512 stays.
  // The built-in microphone gets 1024 frames although 128 is stored.
  for (const Case& c : {Case{port(AudioPortType::USBAudio, "Interface", 2), 128, 256},
                        Case{port(AudioPortType::USBAudio, "Interface", 2), 512, 512},
                        Case{port(AudioPortType::BuiltInMic, "Microphone", 2), 128, 1024}}) {
    device->setAvailableInputs({c.input});
    settings.setAudioBufferSize(c.storedBufferSize);
    view.setPreferredIOBufferSize();
    EXPECT_DOUBLE_EQ(session().ioBufferDuration(), c.frames / 48000.0)
        << c.input.portName.toStdString() << c.storedBufferSize;
  }
  // The last case left the buffer at 1024 frames, so asking again for the same input must change
  // nothing and add no event.
  const auto recorded = events("loadWithPreview").size();
  view.setPreferredIOBufferSize();
  EXPECT_EQ(events("loadWithPreview").size(), recorded) << "nothing to change, nothing recorded";
  EXPECT_EQ(events("loadWithPreview").back().value("new").toDouble(), 1024 / 48000.0);
}

TEST_F(SBCameraViewAudioTest, AMultiChannelPortGetsTheDefaultLayoutWhenFirstAskedFor) {
  SBCameraView view;
  device->setAvailableInputs({port(AudioPortType::USBAudio, "Interface", 2)});
  EXPECT_EQ(view.inputPortName(), "Interface");
  // The warning shows as long as the port has no stored layout. Asking for the layout on the next
  // line creates and stores the default one, so the order of these calls matters.
  EXPECT_TRUE(view.showMultiChannelInputWarning());
  const auto layout = view.activeChannelLayout();
  ASSERT_TRUE(layout);
  EXPECT_FALSE(view.showMultiChannelInputWarning());
  EXPECT_EQ(settings.channelLayoutForInputPortName("Interface"),
            (QVariantMap{{"availableChannelCount", 2},
                         {"channelName", "Interface"},
                         {"activeChannels", QVariantMap{{"0", -1}, {"1", 1}}}}));

  // The layout is edited as a copy and takes effect only when it is handed back to the view; with
  // channel 1 off, one of the two channels stays active.
  SBInputChannelLayout changed = *layout;
  changed.deactivateChannelIndex(1);
  view.setActiveChannelLayout(changed);
  EXPECT_EQ(view.activeChannelLayout()->activeChannelCount(), 1);

  device->setAvailableInputs({port(AudioPortType::BuiltInMic, "Microphone")});
  EXPECT_FALSE(view.activeChannelLayout());
  EXPECT_FALSE(view.showMultiChannelInputWarning());
}

// A device may claim that its gain can be set and still ignore the value. The sign of that is a
// session gain of 0 while a gain above 0 is stored.
TEST_F(SBCameraViewAudioTest, InputGainCountsAsSettableOnlyWhenASetGainTakes) {
  SBCameraView view;
  struct Case {
    bool settable;
    float sessionGain;
    double storedGain;
    bool expected;
  };
  // In turn: 0 although 0.6 was stored, so the gain did not take; 0 as stored, which is fine; 0.3
  // instead of 0.6, which still counts as settable; and a device that says no, whatever its gain.
  for (const Case& c : {Case{true, 0, 0.6, false}, Case{true, 0, 0, true}, Case{true, 0.3f, 0.6, true},
                        Case{false, 0.3f, 0.6, false}}) {
    // Gain is made settable for the write and put to the case's value afterwards, so that the last
    // case can have a gain of 0.3 on a device that refuses changes.
    device->setInputGainSettable(true);
    device->setInputGain(c.sessionGain);
    device->setInputGainSettable(c.settable);
    settings.setAudioInputGain(c.storedGain);
    EXPECT_EQ(view.inputGainSettable(), c.expected) << c.settable << " " << c.sessionGain << " " << c.storedGain;
  }
}

TEST_F(SBCameraViewAudioTest, RouteChangesRestoreGainAndMonitoringAwayFromTheSpeaker) {
  settings.setInputMonitorOn(true);
  settings.setAudioInputGain(0.7);
  SBCameraView view;
  // Observing has to start before the outputs change, or the view would miss the change to
  // headphones.
  view.observeRouteChanges();

  device->setOutputs({port(AudioPortType::Headphones, "Headphones", 2)});
  // The view reacts while the run loop turns, so the test waits for the monitor to appear. The
  // assertion also keeps the next line from using a null monitor.
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return view.inputMonitor() != nullptr; }, testsupport::patientWaitSeconds));
  EXPECT_TRUE(view.inputMonitor()->isRunning());
  EXPECT_FLOAT_EQ(session().inputGain(), 0.7f);
  EXPECT_TRUE(SBCameraView::isHeadphoneAttached());
  EXPECT_FALSE(events(platform::audio::AudioSession::routeChangeNotification).empty());

  device->setOutputs({port(AudioPortType::BuiltInSpeaker, "Speaker", 2)});
  // Back on the speaker the monitor goes away, and the device must have no stream left open, so
  // the monitor has to close its own.
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return view.inputMonitor() == nullptr; }, testsupport::patientWaitSeconds));
  EXPECT_TRUE(SBCameraView::isSpeakerOutput());
  EXPECT_EQ(device->openStreamCount(), 0);
}

TEST_F(SBCameraViewAudioTest, MicrophoneInfoDescribesTheRoutesFirstInput) {
  auto interface = port(AudioPortType::USBAudio, "Interface", 3);
  // The unnamed middle channel is left out of the names but still counted, which gives three
  // channels and two names.
  interface.channelNames = {"Vocal", "", "Guitar"};
  device->setAvailableInputs({interface});
  EXPECT_EQ(SBCameraView::microphoneInfo(), (QVariantMap{{"micType", "USBAudio"},
                                                         {"micName", "Interface"},
                                                         {"micChannels", 3},
                                                         {"micChannelNames", QStringList{"Vocal", "Guitar"}}}));
  EXPECT_TRUE(SBCameraView::usingStereoMicrophone());

  // With no input at all the names read "N/A" and the channel count falls back to 1, so the
  // microphone does not count as stereo.
  device->setAvailableInputs({});
  EXPECT_EQ(SBCameraView::microphoneInfo().value("micName"), "N/A");
  SBCameraView view;
  EXPECT_EQ(view.inputPortName(), "N/A");
  EXPECT_EQ(view.inputPortChannelCount(), 1);
  EXPECT_FALSE(SBCameraView::usingStereoMicrophone());
}

TEST_F(SBCameraViewAudioTest, RecordingNeedsBothCameraAndMicrophoneAndAsksForEachOpenRight) {
  using platform::capture::AuthorizationStatus;
  using platform::capture::CaptureMediaType;
  namespace CaptureAuthorization = platform::capture::CaptureAuthorization;
  constexpr auto open = AuthorizationStatus::NotDetermined;
  constexpr auto granted = AuthorizationStatus::Authorized;
  constexpr auto denied = AuthorizationStatus::Denied;
  struct Case {
    AuthorizationStatus camera, microphone;
    bool userSaysYes;
    // The rights the user is asked for, in order: the camera comes before the microphone, and a
    // right already granted or denied is not asked for again.
    std::vector<CaptureMediaType> asked;
    bool answer;
  };
  // In the last case the user grants the camera, but the microphone was denied earlier, so only
  // the camera is asked for and the answer is still no.
  for (const Case& c : {Case{granted, granted, false, {}, true}, Case{granted, denied, true, {}, false},
                        Case{open, granted, true, {CaptureMediaType::Video}, true},
                        Case{granted, open, true, {CaptureMediaType::Audio}, true},
                        Case{open, open, true, {CaptureMediaType::Video, CaptureMediaType::Audio}, true},
                        Case{granted, open, false, {CaptureMediaType::Audio}, false},
                        Case{open, denied, true, {CaptureMediaType::Video}, false}}) {
    CaptureAuthorization::setStatus(CaptureMediaType::Video, c.camera);
    CaptureAuthorization::setStatus(CaptureMediaType::Audio, c.microphone);
    const testsupport::CompletionLog<CaptureMediaType> asked;
    CaptureAuthorization::setPrompt(
        [asked, yes = c.userSaysYes](CaptureMediaType type, std::function<void(bool)> answer) {
          asked.add(type);
          answer(yes);
        });
    const testsupport::CompletionLog<bool> answer;
    // The view is a temporary that is gone at the end of this statement, so an answer that comes
    // later cannot depend on it. The handler keeps its own copy of the log, which shares its
    // entries with the one read below.
    SBCameraView().checkDeviceAuthorizationWithCompletionHandler([answer](bool result) { answer.add(result); });
    ASSERT_TRUE(answer.waitForSize(1));
    EXPECT_EQ(answer.values(), std::vector<bool>{c.answer}) << int(c.camera) << " " << int(c.microphone);
    EXPECT_EQ(asked.values(), c.asked) << int(c.camera) << " " << int(c.microphone);
  }
  // The prompt is shared by the whole process; clearing it keeps this test's answers out of later
  // ones.
  CaptureAuthorization::setPrompt({});

  // A decided right answers at once, on the calling thread.
  CaptureAuthorization::setStatus(CaptureMediaType::Audio, AuthorizationStatus::Denied);
  const testsupport::CompletionLog<bool> microphone;
  SBCameraView::requestCameraMicAuthorizationWithCompletion([microphone](bool result) { microphone.add(result); });
  // Read without waiting, so an answer that came later through a queue would fail here.
  EXPECT_EQ(microphone.values(), std::vector<bool>{false});
  // The loop's last prompt settled the camera and the microphone was set to denied above, so
  // neither right is still open.
  EXPECT_FALSE(SBCameraView::isCameraMicAuthorizationUndetermined());
}
