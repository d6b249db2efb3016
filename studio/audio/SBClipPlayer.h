#pragma once

#include "platform/audio/AudioFilePlayer.h"

#include <optional>

// The file player of one clip in the live clip mixer: it delivers its audio in
// the preferred description when one is set (the controller's rate and sample
// format with the file's own channel count).
class SBClipPlayer : public platform::audio::AudioFilePlayer {
 public:
  // Null with `error` when the file cannot be opened.
  static std::shared_ptr<SBClipPlayer> create(const QString& path, platform::foundation::Error* error);
  using AudioFilePlayer::AudioFilePlayer;

  // Set before the player is added to a controller.
  void setPreferredAudioDescription(const platform::media::PcmFormat& description) { preferred_ = description; }
  std::optional<platform::media::PcmFormat> preferredAudioDescription() const { return preferred_; }
  platform::media::PcmFormat audioDescription(const platform::media::PcmFormat& controllerFormat) const override;

 private:
  std::optional<platform::media::PcmFormat> preferred_;
};
