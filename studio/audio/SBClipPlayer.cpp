/*
 * Reads a clip's file format before building its player, so an unreadable file yields no player,
 * and lets a preferred description override the base player's choice.
 */
#include "studio/audio/SBClipPlayer.h"

std::shared_ptr<SBClipPlayer> SBClipPlayer::create(const QString& path, platform::foundation::Error* error) {
  platform::media::PcmFormat format;
  if (!readFileFormat(path, &format, error)) return nullptr;
  return std::make_shared<SBClipPlayer>(path, format);
}

platform::media::PcmFormat SBClipPlayer::audioDescription(const platform::media::PcmFormat& controllerFormat) const {
  return preferred_.value_or(AudioFilePlayer::audioDescription(controllerFormat));
}
