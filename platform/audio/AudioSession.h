#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioPort.h"
#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::media {
class Clock;
}

namespace platform::audio {

// The one audio session of the process: how the app means to use sound
// (category, options, mode), the rate and buffer size it prefers, which input
// it prefers, and the resulting route, levels and latencies of the sound
// hardware. Route changes are posted on the default notification centre as
// `routeChangeNotification`, sender the session, with the reason (an integer of
// `AudioDevice::RouteChangeReason`) under `routeChangeReasonKey` and the port types
// (integers of `AudioPortType`) the outputs had before under
// `routeChangePreviousOutputTypesKey`; interruptions (another program takes the
// sound, a call) as `interruptionNotification`; a change of the
// hardware's configuration that stopped its streams is posted as
// `configurationChangeNotification`, sender the session. Used from the main thread.
class AudioSession {
 public:
  enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };
  enum CategoryOption : unsigned {
    MixWithOthers = 0x1,
    DuckOthers = 0x2,
    AllowBluetooth = 0x4,
    DefaultToSpeaker = 0x8,
    AllowBluetoothA2DP = 0x20,
  };
  enum class Mode { Default, VideoRecording, Measurement };
  enum class PortOverride { None, Speaker };
  enum class InterruptionType { Ended = 0, Began = 1 };

  static inline const QString routeChangeNotification = QStringLiteral("AudioSessionRouteChangeNotification");
  static inline const QString routeChangeReasonKey = QStringLiteral("AudioSessionRouteChangeReasonKey");
  static inline const QString routeChangePreviousOutputTypesKey =
      QStringLiteral("AudioSessionRouteChangePreviousOutputTypesKey");
  static inline const QString interruptionNotification = QStringLiteral("AudioSessionInterruptionNotification");
  // An integer of `InterruptionType`.
  static inline const QString interruptionTypeKey = QStringLiteral("AudioSessionInterruptionTypeKey");
  // With an ended interruption: an integer, 1 when the sound may resume.
  static inline const QString interruptionOptionKey = QStringLiteral("AudioSessionInterruptionOptionKey");
  static inline const QString configurationChangeNotification =
      QStringLiteral("AudioEngineConfigurationChangeNotification");
  static constexpr double defaultSampleRate = 48000;
  static constexpr int defaultFramesPerBuffer = 1024;

  static AudioSession& sharedInstance();
  // Installs the hardware the session speaks to and resets the session to its
  // first state. Without one the session uses the system's sound hardware, or the
  // null device where the system lists none.
  static void setDevice(std::shared_ptr<AudioDevice> device);

  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;

  std::shared_ptr<AudioDevice> device() const;
  // The host clock every media clock of the process stands on: the clock of the
  // session's device, whichever device that is at the moment it is read. Shared.
  static std::shared_ptr<media::Clock> hostClock();

  bool setCategory(Category category, unsigned options, foundation::Error* error);
  Category category() const;
  unsigned categoryOptions() const;
  bool setMode(Mode mode, foundation::Error* error);
  Mode mode() const;
  bool overrideOutputAudioPort(PortOverride portOverride, foundation::Error* error);

  // Preferences take effect when the session is next activated.
  bool setPreferredSampleRate(double sampleRate, foundation::Error* error);
  double preferredSampleRate() const;  // 0 until set
  bool setPreferredIOBufferDuration(double seconds, foundation::Error* error);
  double preferredIOBufferDuration() const;  // 0 until set
  bool setActive(bool active, foundation::Error* error);
  bool isActive() const;

  // The rate and buffer in force: the preferred ones from the last activation.
  double sampleRate() const;
  double ioBufferDuration() const;  // seconds
  int framesPerBuffer() const;

  std::vector<AudioPortDescription> availableInputs() const;
  // Must be one of the available inputs; it becomes the route's input.
  bool setPreferredInput(const AudioPortDescription& input, foundation::Error* error);
  std::optional<AudioPortDescription> preferredInput() const;
  AudioRoute currentRoute() const;
  // The microphones of the route's input; empty when it has one only.
  std::vector<AudioDataSourceDescription> inputDataSources() const;
  // The one chosen among them; none until one is chosen for this input.
  std::optional<AudioDataSourceDescription> inputDataSource() const;
  // Must be one of `inputDataSources`.
  bool setInputDataSource(const AudioDataSourceDescription& source, foundation::Error* error);

  float inputGain() const;
  bool isInputGainSettable() const;
  bool setInputGain(float gain, foundation::Error* error);
  double inputLatency() const;
  double outputLatency() const;
  float outputVolume() const;

  // Tells the program that its sound was interrupted or may go on; the desktop's
  // sound server (or a test) reports it here.
  void postInterruption(InterruptionType type, bool shouldResume);

 private:
  explicit AudioSession(std::shared_ptr<AudioDevice> device);
  void reset(std::shared_ptr<AudioDevice> device);
  void postRouteChange(AudioDevice::RouteChangeReason reason);

  mutable std::mutex mutex_;
  std::shared_ptr<AudioDevice> device_;
  Category category_ = Category::SoloAmbient;
  unsigned options_ = 0;
  Mode mode_ = Mode::Default;
  PortOverride portOverride_ = PortOverride::None;
  double preferredSampleRate_ = 0;
  double preferredIOBufferDuration_ = 0;
  bool active_ = false;
  double sampleRate_ = defaultSampleRate;
  int framesPerBuffer_ = defaultFramesPerBuffer;
  std::optional<AudioPortDescription> preferredInput_;
  QString inputDataSourceID_;
  QVariantList outputTypes_;  // the outputs' port types at the last route change
};

}  // namespace platform::audio
