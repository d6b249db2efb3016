#pragma once

#include "platform/capture/CaptureDevice.h"
#include "platform/foundation/Error.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {
class AudioStream;
}
namespace platform::foundation {
class DispatchQueue;
}
namespace platform::media {
class MediaClock;
}

namespace platform::capture {

class CaptureDeviceInput;
class CaptureOutput;
class MicrophoneRing;

// Joins at most one camera and one microphone to at most one video and one audio
// data output, and runs them. The microphone is the audio session's input: while
// the session runs with a microphone, it keeps a stream open on the session's
// sound hardware and hands its buffers on; cameras that run on the host clock
// (the synthetic ones) get their frames made as that clock moves. Every sample is
// stamped on `masterClock`, the capture clock. Errors and interruptions are posted
// on the default notification centre, on the main queue, with the session as
// sender. Configured and run from the main thread.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  enum class Preset { InputPriority, High, Size640x480, Size1280x720, Size1920x1080 };

  static inline const QString runtimeErrorNotification = QStringLiteral("CaptureSessionRuntimeErrorNotification");
  static inline const QString wasInterruptedNotification = QStringLiteral("CaptureSessionWasInterruptedNotification");
  static inline const QString interruptionEndedNotification =
      QStringLiteral("CaptureSessionInterruptionEndedNotification");
  // The runtime error's domain, code and description.
  static inline const QString errorKey = QStringLiteral("CaptureSessionErrorKey");

  static std::shared_ptr<CaptureSession> create();
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  // Where the capture clock stands against the host clock, in seconds; 0 unless a
  // test moves it to tell the clocks of a process apart. Read when a session is made.
  static void setClockOffset(double seconds);
  // The capture clock: the sound hardware's clock, moved by the offset.
  const std::shared_ptr<const media::MediaClock>& masterClock() const { return clock_; }

  // Changes between the two take effect together at the commit.
  void beginConfiguration();
  void commitConfiguration();

  // One camera and one microphone at most, each once.
  bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
  void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
  void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;
  // One video and one audio output at most, each once.
  bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
  void addOutput(const std::shared_ptr<CaptureOutput>& output);
  void removeOutput(const std::shared_ptr<CaptureOutput>& output);
  std::vector<std::shared_ptr<CaptureOutput>> outputs() const;

  Preset sessionPreset() const { return preset_; }
  // A size preset needs a camera format at least that large; without a camera any preset is accepted.
  bool canSetSessionPreset(Preset preset) const;
  void setSessionPreset(Preset preset);
  bool usesApplicationAudioSession() const { return usesApplicationAudioSession_; }
  void setUsesApplicationAudioSession(bool uses) { usesApplicationAudioSession_ = uses; }
  bool automaticallyConfiguresApplicationAudioSession() const { return configuresAudioSession_; }
  void setAutomaticallyConfiguresApplicationAudioSession(bool configures) { configuresAudioSession_ = configures; }

  void startRunning();
  void stopRunning();
  bool isRunning() const { return running_; }

  // The running camera's latest frame, for live previews; no picture while no camera runs.
  CapturedFrame currentFrame() const;

  // Everything the devices have produced up to the host clock's present has been
  // handed to the outputs and their delegates have returned. For tests on the virtual clock.
  bool isCaughtUp() const;

  // Called by devices (any thread): posts the notices above.
  void reportRuntimeError(const foundation::Error& error);
  void reportInterruption(bool began);

 private:
  CaptureSession();
  void startSources();
  void stopSources();
  void schedulePoll(std::shared_ptr<std::atomic<bool>> pumping);
  void poll();
  void deliverMicrophone(MicrophoneRing& ring);
  std::shared_ptr<CaptureDeviceInput> inputOf(int mediaType) const;
  std::shared_ptr<CaptureOutput> outputOf(int mediaType) const;

  const std::shared_ptr<const media::MediaClock> clock_;
  const std::shared_ptr<foundation::DispatchQueue> pumpQueue_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
  std::vector<std::shared_ptr<CaptureOutput>> outputs_;
  Preset preset_ = Preset::High;
  bool usesApplicationAudioSession_ = true;
  bool configuresAudioSession_ = true;
  int configurationDepth_ = 0;
  std::atomic<bool> running_ = false;

  // The running sources. The ring is written on the audio thread and read on the pump queue.
  std::shared_ptr<MicrophoneRing> microphone_;
  double microphoneRate_ = 0;
  std::unique_ptr<audio::AudioStream> stream_;
  std::shared_ptr<CaptureDeviceInput> runningCamera_;
  CapturedFrame currentFrame_;
  std::shared_ptr<std::atomic<bool>> pumping_;
  std::atomic<double> polledThrough_ = -1;
  std::atomic<bool> polling_ = false;
};

}  // namespace platform::capture
