#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioMix.h"
#include "platform/media/AudioPace.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"

#include <memory>

namespace platform::media {

// Reads the audio tracks of a composition over a time range, mixed into one
// stream of interleaved 32-bit float PCM: each track decoded at the output
// format, passed through its tap, scaled by its volume as the audio mix says,
// and summed; a tap that reports a lag is fed its track that far ahead, so the
// track's sound keeps its place. Empty spans and the time after a track's end
// are silent. A span whose source is scaled plays at its own speed, cut or
// padded with silence to its place. Tracks are read and processed side by side
// on the cores the process may use, and summed in track order, so the mix does
// not depend on which core did what. One reader serves one thread at a time.
class AudioMixReader {
 public:
  static constexpr int maximumFramesPerRead = 4096;

  // Who takes the mix's taps into use and lets them go: the reader (init and
  // prepare at creation, unprepare and finalize when it goes), or its caller,
  // which keeps them prepared across readers (a player that seeks).
  enum class TapUse { ByReader, ByCaller };

  // `sampleRate` and `channelCount` of the output. The range is cut to the
  // composition's length. `pace` says whether a sound device waits for the mix
  // (its tracks are then processed on raised threads). Null with `error` filled
  // for an invalid format.
  static std::unique_ptr<AudioMixReader> create(std::shared_ptr<const Composition> composition, const AudioMix& mix,
                                                const MediaTimeRange& timeRange, double sampleRate, int channelCount,
                                                foundation::Error* error, TapUse tapUse = TapUse::ByReader,
                                                AudioPace pace = AudioPace::Offline);
  virtual ~AudioMixReader() = default;

  virtual double sampleRate() const = 0;
  virtual int channelCount() const = 0;
  // Frames from the range start to its end.
  virtual long long frameCount() const = 0;
  // Up to `maxFrames` (at most maximumFramesPerRead) mixed frames into
  // `interleaved`; 0 at the end, -1 when a source cannot be read (see `error`).
  virtual int read(float* interleaved, int maxFrames) = 0;
  virtual const foundation::Error& error() const = 0;
};

}  // namespace platform::media
