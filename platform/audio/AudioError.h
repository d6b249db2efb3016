#pragma once

#include "platform/foundation/Error.h"

namespace platform::audio {

// Errors of the audio layer: the session and the sound hardware.
inline constexpr const char* audioErrorDomain = "PlatformAudioErrorDomain";

enum class AudioErrorCode {
  UnsupportedFormat = 1,
  DeviceUnavailable = 2,
  InputGainNotSettable = 3,
  UnknownPort = 4,
};

inline foundation::Error audioError(AudioErrorCode code, const QString& description) {
  return foundation::Error::make(QString::fromLatin1(audioErrorDomain), static_cast<int>(code), description);
}

}  // namespace platform::audio
