#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundServerDefaults.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

class QMediaDevices;

namespace platform::audio {

// The system's sound hardware through Qt Multimedia: the inputs Qt lists, the
// default output, and streams that pull the microphone through an audio source
// and render into an audio sink; where the server has no microphone (only its
// outputs' monitors), a microphone stream records silence on the device's clock.
// The render callback runs on a thread of the stream's own, raised above ordinary
// work where the system allows. Qt cannot read the hardware's input gain, so it is
// applied as the source's volume.
class QtAudioDevice final : public AudioDevice, public std::enable_shared_from_this<QtAudioDevice> {
 public:
  // Null when Qt lists neither inputs nor outputs (no sound server).
  static std::shared_ptr<QtAudioDevice> createIfAvailable();
  QtAudioDevice();
  ~QtAudioDevice() override;

  std::vector<AudioPortDescription> availableInputs() const override;
  std::vector<AudioPortDescription> outputs() const override;
  double inputLatency() const override;
  double outputLatency() const override;
  float outputVolume() const override;
  bool isInputGainSettable() const override;
  float inputGain() const override;
  bool setInputGain(float gain) override;
  double currentTime() const override;
  std::unique_ptr<AudioStream> openStream(const AudioStreamConfiguration& configuration, AudioRenderCallback callback,
                                          foundation::Error* error) override;

 private:
  class Stream;

  QByteArray defaultInputID() const;
  // The server's default, or Qt's where the server gave none.
  static QByteArray defaultInputOf(const QString& serverDefault);

  std::unique_ptr<QMediaDevices> mediaDevices_;
  mutable SoundServerDefaults soundServer_;  // ports may be asked for from any thread
  QElapsedTimer clock_;
  std::atomic<float> inputGain_ = 1.0f;
  std::atomic<double> bufferLatency_ = 0;
};

}  // namespace platform::audio
