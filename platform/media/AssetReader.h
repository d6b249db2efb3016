#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioFormat.h"

#include <QString>

#include <memory>

namespace platform::media {

// Decodes the first audio track of a media file to linear PCM in the format
// asked for (resampled and remixed as needed).
class AssetReader {
 public:
  // Null with `error` filled when the file cannot be opened or has no audio.
  static std::unique_ptr<AssetReader> openAudio(const QString& path, const PcmFormat& output, foundation::Error* error);
  // The same for one audio track, by its id in `Asset::tracks()` (ids count from 1).
  static std::unique_ptr<AssetReader> openAudioTrack(const QString& path, int trackId, const PcmFormat& output,
                                                     foundation::Error* error);

  virtual ~AssetReader() = default;

  // The output format, with rate and channel count filled in.
  virtual const PcmFormat& format() const = 0;
  // Length in output frames, as far as the container tells it. Reading to the
  // end yields exactly the source's decoded length scaled to the output rate.
  virtual long long frameCount() const = 0;
  // Fills up to `maxFrames` frames of interleaved output (float, double or int16 as the
  // format says); returns the frames written, 0 at the end, -1 on a decode error
  // (see `error`).
  virtual int read(void* interleaved, int maxFrames) = 0;
  // Moves to an output frame; false when the file cannot seek there.
  virtual bool seekToFrame(long long frame) = 0;
  virtual const foundation::Error& error() const = 0;
};

}  // namespace platform::media