#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::audio {

enum class AudioPortType {
  BuiltInMic,
  HeadsetMic,
  LineIn,
  USBAudio,
  BluetoothHFP,
  BuiltInReceiver,
  BuiltInSpeaker,
  Headphones,
  BluetoothA2DP,
  LineOut,
  Other,
};

// The port type as text, for logs and analytics ("MicrophoneBuiltIn", "USBAudio", ...).
QString audioPortTypeName(AudioPortType type);

// One of several microphones behind one input port (a phone's front, back and
// bottom microphones), named by where it sits.
struct AudioDataSourceDescription {
  QString dataSourceID;
  QString dataSourceName;

  bool operator==(const AudioDataSourceDescription& other) const { return dataSourceID == other.dataSourceID; }
};

// One input or output of the sound hardware.
struct AudioPortDescription {
  AudioPortType portType = AudioPortType::Other;
  QString portName;
  QString uid;                                          // stable identity of the port while it is attached
  QStringList channelNames;                             // one per channel; names may be empty
  std::vector<AudioDataSourceDescription> dataSources;  // empty for a port with one microphone
  bool silent = false;     // a stand-in that records silence: the system has no sound input
  bool isDefault = false;  // the desktop's default input, which its own settings choose

  int channelCount() const { return static_cast<int>(channelNames.size()); }
  bool operator==(const AudioPortDescription& other) const { return uid == other.uid; }
};

// The ports sound goes through right now.
struct AudioRoute {
  std::vector<AudioPortDescription> inputs;
  std::vector<AudioPortDescription> outputs;
};

}  // namespace platform::audio
