/*
 * Maps each port type to a fixed text, which need not match the enumerator: `HeadsetMic` becomes
 * "MicrophoneWired".
 */
#include "platform/audio/AudioPort.h"

namespace platform::audio {

QString audioPortTypeName(AudioPortType type) {
  switch (type) {
    case AudioPortType::BuiltInMic:
      return QStringLiteral("MicrophoneBuiltIn");
    case AudioPortType::HeadsetMic:
      return QStringLiteral("MicrophoneWired");
    case AudioPortType::LineIn:
      return QStringLiteral("LineIn");
    case AudioPortType::USBAudio:
      return QStringLiteral("USBAudio");
    case AudioPortType::BluetoothHFP:
      return QStringLiteral("BluetoothHFP");
    case AudioPortType::BuiltInReceiver:
      return QStringLiteral("Receiver");
    case AudioPortType::BuiltInSpeaker:
      return QStringLiteral("Speaker");
    case AudioPortType::Headphones:
      return QStringLiteral("Headphones");
    case AudioPortType::BluetoothA2DP:
      return QStringLiteral("BluetoothA2DPOutput");
    case AudioPortType::LineOut:
      return QStringLiteral("LineOut");
    // Shares the return below with values outside the enum; with no `default` here, compilers can
    // warn when a new type has no case.
    case AudioPortType::Other:
      break;
  }
  return QStringLiteral("Other");
}

}  // namespace platform::audio
