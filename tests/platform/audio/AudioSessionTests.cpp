/*
 * Checks how the audio session applies preferences and chooses its input, and how the null device
 * runs streams without hardware. The tests share a fixture that supplies `session()` and `device`.
 * Streams are opened on the device itself, and `advance()` moves its clock and runs their
 * callbacks, so cycle counts and times can be compared exactly without waiting. What a stream
 * played is then read back through `playedOutput()`.
 */
#include "platform/audio/AudioError.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using platform::audio::AudioPortType;
using platform::audio::AudioSession;
using testsupport::port;

using AudioSessionTest = testsupport::NullAudioSessionTest;

TEST_F(AudioSessionTest, ActivationPutsThePreferredRateAndBufferInForce) {
  EXPECT_EQ(session().sampleRate(), 48000);
  EXPECT_EQ(session().framesPerBuffer(), 1024);
  ASSERT_TRUE(session().setPreferredSampleRate(44100, nullptr));
  ASSERT_TRUE(session().setPreferredIOBufferDuration(256 / 44100.0, nullptr));
  // A preference is only stored at first: the old rate stays in force until `setActive` applies
  // it.
  EXPECT_EQ(session().sampleRate(), 48000);
  ASSERT_TRUE(session().setActive(true, nullptr));
  EXPECT_EQ(session().sampleRate(), 44100);
  // The duration asked for, 256 / 44100 s or about 5.8 ms, comes back as 256 frames at the new
  // rate.
  EXPECT_EQ(session().framesPerBuffer(), 256);
  EXPECT_DOUBLE_EQ(session().ioBufferDuration(), 256 / 44100.0);
  platform::foundation::Error error;
  EXPECT_FALSE(session().setPreferredSampleRate(0, &error));
  EXPECT_EQ(error.domain, platform::audio::audioErrorDomain);
}

TEST_F(AudioSessionTest, RouteFollowsThePreferredInputAndPostsChanges) {
  std::vector<int> reasons;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      AudioSession::routeChangeNotification, &session(), nullptr, [&](const platform::foundation::Notification& n) {
        reasons.push_back(n.userInfo.value(AudioSession::routeChangeReasonKey).toInt());
      });
  const auto usb = port(AudioPortType::USBAudio, "Interface", 4);
  device->setAvailableInputs({port(AudioPortType::BuiltInMic, "Microphone"), usb});
  // With no preference set, the route takes the microphone, which is listed first.
  EXPECT_EQ(session().currentRoute().inputs.front().portName, "Microphone");
  ASSERT_TRUE(session().setPreferredInput(usb, nullptr));
  EXPECT_EQ(session().currentRoute().inputs.front().channelCount(), 4);

  // Unplugged: the route falls back and forgets the preference.
  device->setAvailableInputs({port(AudioPortType::BuiltInMic, "Microphone")});
  EXPECT_EQ(session().currentRoute().inputs.front().portName, "Microphone");
  EXPECT_FALSE(session().preferredInput());
  EXPECT_FALSE(session().setPreferredInput(usb, nullptr));
  // The three accepted changes above account for three posts, in this order; the refused
  // preference for the unplugged input must add none.
  EXPECT_EQ(reasons, (std::vector<int>{1, 0, 2}));
}

TEST_F(AudioSessionTest, TheNullDeviceRunsStreamsOnItsVirtualClock) {
  // Channel 0 peaks at 0.25 and channel 1 at 0.5, so the two can be told apart after the swap. At
  // 48 kHz a 500 Hz period is 96 frames, which puts a sample right on each peak.
  device->feedSignal([](int channel, long long frame, double rate) {
    return float((channel + 1) * 0.25 * std::sin(2 * std::numbers::pi * 500 * frame / rate));
  });
  platform::audio::AudioStreamConfiguration configuration;
  configuration.sampleRate = 48000;
  configuration.framesPerBuffer = 480;
  configuration.inputChannels = 2;
  configuration.outputChannels = 2;
  std::vector<double> hostTimes;
  auto stream = device->openStream(
      configuration,
      [&](const platform::audio::AudioIOCycle& cycle) {
        hostTimes.push_back(cycle.hostTime);
        // Crossed over: input channel 1 to output channel 0 and back.
        std::copy_n(cycle.input[1], cycle.frames, cycle.output[0]);
        std::copy_n(cycle.input[0], cycle.frames, cycle.output[1]);
      },
      nullptr);
  ASSERT_TRUE(stream);
  device->advance(0.1);
  EXPECT_DOUBLE_EQ(device->currentTime(), 0.1);
  // 0.1 s at 48 kHz is 4800 frames, or ten cycles of 480. Each lasts 10 ms and is stamped with its
  // start, so the last one reads 0.09.
  ASSERT_EQ(hostTimes.size(), 10u);
  EXPECT_DOUBLE_EQ(hostTimes[9], 0.09);
  const auto played = device->playedOutput();
  ASSERT_EQ(played[0].size(), 4800u);
  EXPECT_NEAR(*std::max_element(played[0].begin(), played[0].end()), 0.5, 1e-3);
  EXPECT_NEAR(*std::max_element(played[1].begin(), played[1].end()), 0.25, 1e-3);

  stream.reset();
  // The clock moves on, but a closed stream gets no more cycles.
  device->advance(0.1);
  EXPECT_EQ(hostTimes.size(), 10u);
}

// A stream its owner closes late, after the session moved to another device, closes
// on the device it was opened on.
TEST_F(AudioSessionTest, AnOpenStreamKeepsTheNullDeviceItWasOpenedOn) {
  platform::audio::AudioStreamConfiguration configuration;
  configuration.outputChannels = 1;
  auto stream = device->openStream(
      configuration, [](const platform::audio::AudioIOCycle&) {}, nullptr);
  ASSERT_TRUE(stream);
  // A weak pointer, so that the test itself does not keep the old device alive. Once the fixture
  // and the session have both moved to the new device, the open stream must be what still holds
  // it.
  const std::weak_ptr<platform::audio::NullAudioDevice> opened = device;
  device = std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  AudioSession::setDevice(device);
  ASSERT_FALSE(opened.expired());
  EXPECT_EQ(opened.lock()->openStreamCount(), 1);

  stream.reset();
  // Closing the stream lets go of the last reference, and the old device goes with it.
  EXPECT_TRUE(opened.expired());
}

// Without a sound server the program plays into a null device for as long as it
// runs: ten minutes of sound must leave nothing behind.
TEST_F(AudioSessionTest, TheNullDeviceKeepsNothingOfWhatItPlaysUnlessAskedTo) {
  // Made without `Output::Kept`, unlike the replacement device in the test above.
  const auto silent = std::make_shared<platform::audio::NullAudioDevice>();
  platform::audio::AudioStreamConfiguration configuration;
  configuration.outputChannels = 2;
  auto stream = silent->openStream(
      configuration,
      [](const platform::audio::AudioIOCycle& cycle) {
        for (int c = 0; c < cycle.outputChannels; ++c) std::fill_n(cycle.output[c], cycle.frames, 0.5f);
      },
      nullptr);
  ASSERT_TRUE(stream);
  // Taken after the stream is open, so that its own buffers do not count as growth.
  const qint64 before = testsupport::heapBytesInUse();
  silent->advance(600);
  // Ten minutes of stereo floats at 48 kHz would take about 230 MB (600 x 48000 x 2 x 4 bytes),
  // far beyond this 1 MiB limit.
  EXPECT_LT(testsupport::heapBytesInUse() - before, 1024 * 1024);
  EXPECT_TRUE(silent->playedOutput().empty());
}

TEST_F(AudioSessionTest, TheNullDevicesMicrophoneCanPlayAFile) {
  const QString path = home.path() + "/voice.wav";
  // The file lasts 0.05 s, or 2400 frames, half of what is played below. The first half of the
  // output must therefore be the tone and the second half silence.
  testsupport::writeAudioFile(path, testsupport::sine(300, 0.5, 0.05, 48000, 1), 48000);
  ASSERT_TRUE(device->feedFile(path, nullptr));
  platform::audio::AudioStreamConfiguration configuration;
  configuration.inputChannels = 1;
  configuration.outputChannels = 1;
  auto stream = device->openStream(
      configuration,
      [](const platform::audio::AudioIOCycle& cycle) { std::copy_n(cycle.input[0], cycle.frames, cycle.output[0]); },
      nullptr);
  device->advance(0.1);
  const auto played = device->playedOutput()[0];
  EXPECT_NEAR(testsupport::measuredFrequency(played, 48000, 0, 2400), 300, 1);
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about -9.03 dB, so the file must arrive
  // at its own level.
  EXPECT_NEAR(testsupport::rmsDb(played, 0, 2400), 20 * std::log10(0.5 / std::sqrt(2)), 0.05);
  EXPECT_EQ(testsupport::energy(played, 2400), 0) << "silence after the file's end";
  EXPECT_FALSE(device->feedFile(home.path() + "/missing.wav", nullptr));
}
