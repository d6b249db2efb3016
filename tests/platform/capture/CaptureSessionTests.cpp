/*
 * Runs a whole capture session on synthetic devices and a null audio device whose time the tests
 * advance themselves. The fixture feeds a known tone to the microphone, joins camera and
 * microphone to a video and an audio output, and collects what both deliver in one recorder. Since
 * signal and clock offset are known, the tests can work out the timestamp of every audio buffer
 * and the spacing of the video frames. Others cover disabled connections, the limits on inputs and
 * outputs, and the notifications.
 */
#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/MediaClock.h"
#include "platform/media/PixelBuffer.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>

using namespace platform::capture;
using platform::foundation::DispatchQueue;
using platform::media::MediaTime;

namespace {

constexpr double rate = 48000;
// Seconds added to the capture clock, large enough that a timestamp made without the offset stands
// out at once.
constexpr double offset = 500;

// Keeps what the outputs deliver, in order.
class Recorder final : public CaptureOutputDelegate {
 public:
  // Video and audio arrive on two different queues, so calls can overlap and the lock guards both
  // vectors. A buffer without an audio part is filed as video.
  void captureOutput(CaptureOutput&, const CaptureSampleBuffer& buffer, CaptureConnection&) override {
    std::lock_guard lock(mutex);
    (buffer.audioBuffer ? audio : video).push_back(buffer);
  }
  std::mutex mutex;
  std::vector<CaptureSampleBuffer> audio;
  std::vector<CaptureSampleBuffer> video;
};

// Depends on the frame number alone, so a test can recompute the sample expected at any position.
double tone(long long frame) { return 0.5 * std::sin(2 * std::numbers::pi * 440 * frame / rate); }

class CaptureSessionTest : public testsupport::NullAudioSessionTest {
 protected:
  // The order matters: the synthetic source is chosen before any device is looked up, and the
  // inputs and outputs are in place before the delegates are set. No test data flows until a test
  // calls `startRunning`.
  void SetUp() override {
    session().setPreferredSampleRate(rate, nullptr);
    // 1024 frames at 48000 Hz are about 21.3 ms per buffer.
    session().setPreferredIOBufferDuration(1024 / rate, nullptr);
    session().setActive(true, nullptr);
    device->feedSignal([](int, long long frame, double) { return static_cast<float>(tone(frame)); });
    CaptureDeviceDiscovery::setSource(CaptureDeviceDiscovery::Source::Synthetic);
    CaptureSession::setClockOffset(offset);
    capture = CaptureSession::create();
    camera = CaptureDeviceInput::create(
        CaptureDeviceDiscovery::deviceWithMediaType(CaptureMediaType::Video, CameraPosition::Back), nullptr);
    microphone = CaptureDeviceInput::create(CaptureDeviceDiscovery::defaultDeviceWithMediaType(CaptureMediaType::Audio),
                                            nullptr);
    capture->beginConfiguration();
    capture->addInput(camera);
    capture->addInput(microphone);
    capture->addOutput(video);
    capture->addOutput(audio);
    capture->commitConfiguration();
    video->setSampleBufferDelegate(recorder, videoQueue);
    audio->setSampleBufferDelegate(recorder, audioQueue);
  }
  void TearDown() override {
    capture->stopRunning();
    // The offset is static and would otherwise carry over into tests that run later in the same
    // process.
    CaptureSession::setClockOffset(0);
  }

  // These three stay null until `SetUp` fills them, because they depend on the device source and
  // clock offset set there; the members below are ready from construction.
  std::shared_ptr<CaptureSession> capture;
  std::shared_ptr<CaptureDeviceInput> camera;
  std::shared_ptr<CaptureDeviceInput> microphone;
  std::shared_ptr<CaptureVideoDataOutput> video = CaptureVideoDataOutput::create();
  std::shared_ptr<CaptureAudioDataOutput> audio = CaptureAudioDataOutput::create();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<DispatchQueue> videoQueue = DispatchQueue::serial(QStringLiteral("test.video"));
  std::shared_ptr<DispatchQueue> audioQueue = DispatchQueue::serial(QStringLiteral("test.audio"));
};

TEST_F(CaptureSessionTest, MicrophoneBuffersFollowEachOtherOnTheCaptureClock) {
  // Read before the session starts, because the device's clock need not stand at zero by then.
  const double start = device->currentTime();
  capture->startRunning();
  ASSERT_TRUE(testsupport::advanceCapture(*device, *capture, 1.0));
  // One second holds 48000 / 1024 = 46.875 buffers, hence at least 46.
  ASSERT_GE(recorder->audio.size(), 46u);
  const long long firstFrame = std::llround(start * rate);
  // Runs along as the frame at which the next buffer must begin, so a gap or an overlap between
  // two buffers shows up as a wrong timestamp.
  long long expected = firstFrame;
  for (const auto& sample : recorder->audio) {
    const auto& buffer = *sample.audioBuffer;
    // The offset alone makes 500 * 48000 = 24000000 ticks, to which the running frame is added.
    // Whole ticks allow an exact comparison.
    EXPECT_EQ(buffer.presentationTime(), MediaTime(std::llround(offset * rate) + expected, 48000));
    EXPECT_EQ(buffer.format().sampleFormat, platform::media::SampleFormat::Int16);
    // The null device's microphone counts frames from the stream's start.
    for (int i : {0, 100, buffer.frameCount() - 1})
      EXPECT_NEAR(buffer.sampleAt(0, i), tone(expected - firstFrame + i), 1e-4);
    expected += buffer.frameCount();
  }
  // The buffers together cover exactly the second that was advanced, with no frame lost or
  // repeated.
  EXPECT_EQ(expected - firstFrame, 48000);
}

TEST_F(CaptureSessionTest, CameraFramesComeEveryThirtiethOfASecondOfTheClock) {
  capture->startRunning();
  ASSERT_TRUE(testsupport::advanceCapture(*device, *capture, 1.0));
  // A second holds 30 frame times; one may fall just outside the interval.
  ASSERT_GE(recorder->video.size(), 29u);
  for (std::size_t i = 1; i < recorder->video.size(); ++i) {
    const double gap = (recorder->video[i].presentationTime - recorder->video[i - 1].presentationTime).seconds();
    EXPECT_NEAR(gap, 1.0 / 30, 1e-6);
  }
  // The newest frame may be at most one frame interval away from the current capture time.
  EXPECT_NEAR(recorder->video.back().presentationTime.seconds(), offset + device->currentTime(), 1.0 / 30);
  EXPECT_EQ(video->recommendedVideoSettingsForAssetWriter().value(CaptureVideoDataOutput::widthKey).toInt(),
            camera->device()->activeFormat().dimensions.width());
}

TEST_F(CaptureSessionTest, ADisabledConnectionDeliversNothing) {
  audio->connection().setEnabled(false);
  capture->startRunning();
  ASSERT_TRUE(testsupport::advanceCapture(*device, *capture, 0.3));
  EXPECT_TRUE(recorder->audio.empty());
  // Video still arriving shows that the session ran, so the missing audio is due to the disabled
  // connection.
  EXPECT_FALSE(recorder->video.empty());
}

TEST_F(CaptureSessionTest, OneCameraAndOneMicrophoneAtATime) {
  const auto front = CaptureDeviceInput::create(
      CaptureDeviceDiscovery::deviceWithMediaType(CaptureMediaType::Video, CameraPosition::Front), nullptr);
  // The fixture's back camera already holds the only video place, so another camera is refused,
  // and so is the same input a second time. Removing it frees the place.
  EXPECT_FALSE(capture->canAddInput(front));
  EXPECT_FALSE(capture->canAddInput(camera));
  EXPECT_FALSE(capture->canAddOutput(CaptureAudioDataOutput::create()));
  capture->removeInput(camera);
  EXPECT_TRUE(capture->canAddInput(front));
}

TEST_F(CaptureSessionTest, ErrorsAndInterruptionsArePostedWithTheSession) {
  std::vector<QString> names;
  auto& center = platform::foundation::NotificationCenter::defaultCenter();
  // Declared after `names`, so it is destroyed first, while the vector the callbacks write to
  // still exists.
  std::vector<platform::foundation::Observation> observations;
  for (const QString& name : {CaptureSession::runtimeErrorNotification, CaptureSession::wasInterruptedNotification,
                              CaptureSession::interruptionEndedNotification}) {
    observations.push_back(center.addObserver(
        name, capture.get(), nullptr, [&](const platform::foundation::Notification& n) { names.push_back(n.name); }));
  }
  capture->reportRuntimeError(platform::foundation::Error::make(QStringLiteral("test"), 7, QStringLiteral("broken")));
  capture->reportInterruption(true);
  capture->reportInterruption(false);
  // The run loop is turned until all three have arrived, since they need not be delivered within
  // the reporting calls. The comparison then checks their order as well.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return names.size() == 3; }));
  EXPECT_EQ(names,
            (std::vector<QString>{CaptureSession::runtimeErrorNotification, CaptureSession::wasInterruptedNotification,
                                  CaptureSession::interruptionEndedNotification}));
}

}  // namespace
