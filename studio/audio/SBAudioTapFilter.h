#pragma once

#include "platform/media/AudioProcessingTap.h"

#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class SBAudioUnitTapStereoMixer;
class SBAudioUnitTapEchoFilter;
class SBAudioUnitTapPitchFilter;
class SBAudioUnitTapReverbFilter;
class SBAudioUnitTapNoiseGateFilter;
class SBAudioUnitTapCompressionFilter;
class SBAudioUnitTapChannelEQFilter;

// The effect chain of one tapped track. The audio runs source → reverb → pitch
// → echo → equaliser → compressor → noise gate → mixer (volume and pan), in
// place in the tap's buffers; every stage whose settings do nothing is skipped.
// Values are already scaled: echo decay in ms, pitch in cents, reverb in percent.
// A chain whose input is silent and whose tail has rung out renders nothing at
// all until sound comes in again or a setting changes.
class SBAudioTapFilter {
 public:
  SBAudioTapFilter();
  virtual ~SBAudioTapFilter();
  SBAudioTapFilter(const SBAudioTapFilter&) = delete;
  SBAudioTapFilter& operator=(const SBAudioTapFilter&) = delete;

  double volume() const;
  void setVolume(double volume);
  double pan() const;
  void setPan(double pan);
  double echo() const;
  void setEcho(double echo);
  double pitch() const;
  void setPitch(double pitch);
  double reverb() const;
  void setReverb(double reverb);

  // None restores the gate's initial values, which leave it off.
  void setNoiseGate(const std::optional<QVariantMap>& noiseGate);
  // None restores the compressor's initial values, which leave it off.
  void setCompression(const std::optional<QVariantMap>& compression);
  void setEq(const std::optional<QVariantMap>& eq);
  std::optional<QVariantMap> noiseGate() const;
  std::optional<QVariantMap> compression() const;
  std::optional<QVariantMap> eq() const;

  void loadInitialFormat(const platform::media::TapFormat& format, int maxFrames);
  void unload();
  void renderAudio(float* const* channels, int frames);
  // For a block the chain does not render: every unit starts afresh at the next
  // render. Audio thread.
  void bypassAudio();
  // How far the next render's output lags its input (the pitch shifter's
  // look-ahead). Audio thread.
  int latencyFrames();

  SBAudioUnitTapStereoMixer* stereoMixer() const { return stereoMixer_.get(); }
  SBAudioUnitTapEchoFilter* echoFilter() const { return echoFilter_.get(); }
  SBAudioUnitTapPitchFilter* pitchFilter() const { return pitchFilter_.get(); }
  SBAudioUnitTapReverbFilter* reverbFilter() const { return reverbFilter_.get(); }
  SBAudioUnitTapNoiseGateFilter* noiseGateFilter() const { return noiseGateFilter_.get(); }
  SBAudioUnitTapCompressionFilter* compressionFilter() const { return compressionFilter_.get(); }
  SBAudioUnitTapChannelEQFilter* channelEQFilter() const { return channelEQFilter_.get(); }

 protected:
  // The chain reduced to the mixer, for taps that need volume and pan only.
  struct MixerOnly {};
  explicit SBAudioTapFilter(MixerOnly);

 private:
  template <typename Action>
  void forEachFilter(Action action);
  // Every setting passes here, so that a chain at rest renders again after any change.
  void settingsChanged() { settingsGeneration_.fetch_add(1, std::memory_order_release); }

  std::shared_ptr<SBAudioUnitTapStereoMixer> stereoMixer_;
  std::shared_ptr<SBAudioUnitTapEchoFilter> echoFilter_;
  std::shared_ptr<SBAudioUnitTapPitchFilter> pitchFilter_;
  std::shared_ptr<SBAudioUnitTapReverbFilter> reverbFilter_;
  std::shared_ptr<SBAudioUnitTapNoiseGateFilter> noiseGateFilter_;
  std::shared_ptr<SBAudioUnitTapCompressionFilter> compressionFilter_;
  std::shared_ptr<SBAudioUnitTapChannelEQFilter> channelEQFilter_;

  mutable std::mutex mutex_;
  std::optional<QVariantMap> noiseGate_;
  std::optional<QVariantMap> compression_;

  std::atomic<unsigned> settingsGeneration_ = 0;
  // The audio thread's: the format's channels, and how long the chain's input
  // has been silent and its output quiet, against how long that takes to ring out.
  int channelCount_ = 0;
  long long quietFrames_ = 0;
  long long ringOutFrames_ = 0;
  unsigned settingsSeen_ = 0;
};
