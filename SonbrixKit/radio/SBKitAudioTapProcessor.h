#pragma once

#include "platform/media/AudioMix.h"

#include <atomic>
#include <memory>
#include <optional>

// Levels one track of an audio mix by a post's replay gain: a processing tap made
// for the track scales its samples by `replayGainScale`. The peak is kept, not
// applied. The gain may change from the main thread while the tap runs.
class SBKitAudioTapProcessor : public std::enable_shared_from_this<SBKitAudioTapProcessor> {
 public:
  SBKitAudioTapProcessor(double replayGain, double replayPeak) : replayGain_(replayGain), replayPeak_(replayPeak) {}

  double replayGain() const { return replayGain_.load(); }
  void setReplayGain(double decibels) { replayGain_.store(decibels); }
  double replayPeak() const { return replayPeak_; }
  // 10^(gain / 20) with the gain bounded as the stream player bounds it.
  double replayGainScale() const;
  // The format the tap was last prepared with.
  const platform::media::TapFormat& format() const { return format_; }

  // The parameters that put a tap bound to this processor on track `trackId`;
  // none without a track.
  std::optional<platform::media::AudioMixInputParameters> audioMixInputParametersForTrack(int trackId);

 private:
  friend class SBKitAudioTap;
  std::atomic<double> replayGain_;
  double replayPeak_;
  platform::media::TapFormat format_;
};
