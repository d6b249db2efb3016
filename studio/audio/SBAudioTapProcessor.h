#pragma once

#include "platform/media/Asset.h"
#include "platform/media/AudioMix.h"
#include "platform/media/AudioProcessingTap.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::foundation {
class DispatchQueue;
}

class SBAudioTapFilter;

// The processor behind one tapped track of a player or an export: configures
// its effect chain from the clip effect metadata when the tap is prepared,
// renders every buffer through it, or instead silences the track, passes it
// through with the loudness gain, or adds the metronome's constant offset.
// Setters take the stored fractions and scale them for the chain; they change a
// running chain from the next buffer on. Create processors with make_shared.
class SBAudioTapProcessor : public std::enable_shared_from_this<SBAudioTapProcessor> {
 public:
  static inline const QString tapFinalizedNotification = QStringLiteral("SBAudioTapFinalizedNotification");
  static inline const QString tapCounterQueueLabel = QStringLiteral("co.sonbrix.tapCounterQueue");
  // Added to every sample of a metronome track.
  static constexpr float metronomeOffset = 2.0e-7f;

  SBAudioTapProcessor();
  ~SBAudioTapProcessor();

  double replayGainScale() const;

  // The chain's values; 0 without a chain. Setters do nothing without one.
  double volume() const;
  void setVolume(double volume);
  double pan() const;
  void setPan(double pan);
  // Answers the chain's decay in ms; the setter takes the fraction (× 50).
  double echo() const;
  void setEcho(double echo);
  // Answers the chain's cents; the setter takes the fraction (× 2400).
  double pitch() const;
  void setPitch(double pitch);
  // Answers the chain's percent; the setter takes the fraction (× 100).
  double reverb() const;
  void setReverb(double reverb);
  std::optional<QVariantMap> noiseGate() const;
  void setNoiseGate(const std::optional<QVariantMap>& noiseGate);
  std::optional<QVariantMap> compression() const;
  void setCompression(const std::optional<QVariantMap>& compression);
  std::optional<QVariantMap> eq() const;
  void setEq(const std::optional<QVariantMap>& eq);

  // Loads the chain for the tap's format and applies the metadata to it.
  void loadInitialFormat(const platform::media::TapFormat& format, int maxFrames);
  void unload();

  // Keeps the metadata and, unless `volumeOnly`, gives the processor a new full
  // chain; answers the track's mix parameters with a tap of this processor.
  // None without a track.
  std::optional<platform::media::AudioMixInputParameters> audioMixInputParametersForTrack(
      const platform::media::AssetTrack* track, const QVariantMap& metadata);
  // The same with the processor's present chain (or none) and metadata.
  std::optional<platform::media::AudioMixInputParameters> audioMixInputParametersForTrack(
      const platform::media::AssetTrack* track);

  bool applyReplayGain() const { return applyReplayGain_; }
  void setApplyReplayGain(bool apply) { applyReplayGain_ = apply; }
  bool mute() const { return mute_; }
  void setMute(bool mute) { mute_ = mute; }
  bool volumeOnly() const { return volumeOnly_; }
  void setVolumeOnly(bool volumeOnly) { volumeOnly_ = volumeOnly; }
  bool isMetronome() const { return isMetronome_; }
  void setIsMetronome(bool isMetronome) { isMetronome_ = isMetronome; }
  double replayGain() const { return replayGain_; }
  void setReplayGain(double decibels) { replayGain_ = decibels; }

  std::shared_ptr<SBAudioTapFilter> audioFilter() const;
  // Takes effect from the tap's next prepare.
  void setAudioFilter(std::shared_ptr<SBAudioTapFilter> filter);
  QVariantMap metadata() const;
  void setMetadata(const QVariantMap& metadata);
  QUrl clipURL() const;
  void setClipURL(const QUrl& url);
  platform::media::TapFormat format() const;

  // The process-wide count of live taps, kept on the serial queue "co.sonbrix.tapCounterQueue".
  static platform::foundation::DispatchQueue& tapCounterQueue();
  static int tapCounter();
  static void tapCounterPlus();
  // Lowers the count, never below 0; when it was 1 or less, posts
  // "SBAudioTapFinalizedNotification" with the new count (0) from inside the
  // queue's block, so observers must take it on a queue of their own.
  static void tapCounterMinus();

 private:
  class Tap;

  void process(SBAudioTapFilter* filter, float* const* channels, int channelCount, int frames);

  mutable std::mutex mutex_;
  std::shared_ptr<SBAudioTapFilter> audioFilter_;
  QVariantMap metadata_;
  QUrl clipURL_;
  platform::media::TapFormat format_;

  std::atomic<bool> applyReplayGain_ = false;
  std::atomic<bool> mute_ = false;
  std::atomic<bool> volumeOnly_ = false;
  std::atomic<bool> isMetronome_ = false;
  std::atomic<double> replayGain_ = 0;
};
