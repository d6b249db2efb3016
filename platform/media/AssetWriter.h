#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioFormat.h"

#include <QString>

#include <memory>

namespace platform::media {

enum class AudioFileType { M4A, CAF, WAV };
enum class AudioCodec { AAC, ALAC, LinearPCM };

struct AudioWriterSettings {
  AudioFileType fileType = AudioFileType::CAF;
  AudioCodec codec = AudioCodec::LinearPCM;
  double sampleRate = 48000;
  int channelCount = 2;
  int bitRate = 0;  // AAC only; 0 picks the encoder's default for the channel count
  // Linear PCM: 16, 24 or 32 (float); ALAC: 16 or 24. 0 takes 16, or 32 for float PCM input.
  int bitDepth = 0;
  // M4A only, in seconds: above 0 the file is written in place as movie fragments
  // of this length, so that everything up to the last fragment survives a crash.
  double movieFragmentInterval = 0;
};

// Encodes interleaved PCM into an audio file: AAC or ALAC in M4A, ALAC or linear
// PCM in CAF, linear PCM in WAV. Input at another rate or channel count is
// converted. The file appears at the path only when `finish` succeeds (a fragmented
// M4A grows there from the start), and is on disk, contents and name, when it returns
// (a fragmented one whose contents cannot be synced stays, the doubt logged); nothing
// is left there when writing fails or is cancelled.
class AssetWriter {
 public:
  static std::unique_ptr<AssetWriter> createAudio(const QString& path, const AudioWriterSettings& settings,
                                                  const PcmFormat& input, foundation::Error* error);

  virtual ~AssetWriter() = default;

  // Appends `frames` frames of interleaved input; false (see `error`) when writing fails.
  virtual bool append(const void* interleaved, int frames) = 0;
  // Flushes and closes the file; false when that fails, and then the file is removed.
  virtual bool finish() = 0;
  // Stops and removes the file.
  virtual void cancel() = 0;
  virtual const foundation::Error& error() const = 0;
};

}  // namespace platform::media