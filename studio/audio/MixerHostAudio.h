#pragma once

#include <QString>
#include <QUrl>
#include <QVariantList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {
class AudioStream;
class MultichannelMixerUnit;
struct AudioIOCycle;
}  // namespace platform::audio

// Mixes any number of audio files, one per mixer input bus, with per-bus enable,
// volume and pan and an output volume, into the sound output at 44.1 kHz. The
// files are decoded whole when loaded, so the render path only copies. Built on
// the main thread; the render runs on the device's audio thread.
class MixerHostAudio {
 public:
  static inline const QString playbackStateDidChangeNotification =
      QStringLiteral("MixerHostAudioObjectPlaybackStateDidChangeNotification");

  // A linear PCM stream description, as the graph's formats are given.
  struct StreamDescription {
    double sampleRate = 0;
    uint32_t formatId = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
  };

  MixerHostAudio();
  ~MixerHostAudio();

  double graphSampleRate() const { return graphSampleRate_; }
  const StreamDescription& stereoStreamFormat() const { return stereoStreamFormat_; }
  const StreamDescription& monoStreamFormat() const { return monoStreamFormat_; }
  bool isPlaying() const { return playing_; }
  bool interruptedDuringPlayback() const { return interruptedDuringPlayback_; }
  int busCount() const { return static_cast<int>(buses_.size()); }

  // Entries with the key "url"; a file that cannot be read ends the loading
  // (the files before it keep their buses).
  void loadAudioFilesIntoMemory(const QVariantList& files);
  void startAUGraph();
  void stopAUGraph();
  void enableMixerInput(uint32_t bus, float on);
  void setMixerInputGain(uint32_t bus, float gain);
  void setMixerInputPan(uint32_t bus, float pan);
  void setMixerOutputGain(float gain);

  void beginInterruption();
  // Acts only with bit 0 (should resume) set.
  void endInterruptionWithFlags(unsigned flags);

  static void printASBD(const StreamDescription& description);
  static void printErrorMessage(const QString& description, int32_t status);

 private:
  struct Bus;

  static StreamDescription floatFormat(double sampleRate, uint32_t channels);
  void render(const platform::audio::AudioIOCycle& cycle);

  double graphSampleRate_ = 44100;
  StreamDescription stereoStreamFormat_;
  StreamDescription monoStreamFormat_;
  std::atomic<bool> playing_ = false;
  bool interruptedDuringPlayback_ = false;
  std::vector<std::unique_ptr<Bus>> buses_;
  std::unique_ptr<platform::audio::MultichannelMixerUnit> output_;
  std::vector<std::vector<float>> busBuffer_;  // the render's scratch, two channels
  std::unique_ptr<platform::audio::AudioStream> stream_;
};
