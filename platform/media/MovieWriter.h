#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AudioFormat.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform::media {

enum class MovieFileType { MPEG4, QuickTimeMovie };

// H.264 through libx264.
struct VideoEncoderSettings {
  QSize size;                                // pixels of the stored picture; frames of another size are scaled to it
  long long averageBitRate = 0;              // bits per second; 0 encodes at a constant quality instead
  QString profile = QStringLiteral("main");  // "baseline", "main" or "high"
  QString encoderPreset = QStringLiteral("veryfast");  // libx264's speed against size trade
  int maxKeyFrameInterval = 0;                         // frames; 0 puts a key frame every two seconds
  // Ticks per second of the stored times; 0: the frame rate. Files encoded with equal
  // settings, this included, have equal stream descriptions and can be joined unchanged.
  int timescale = 0;
  // How the stored picture's colours are to be read, by FFmpeg's names: the stream is
  // tagged with them and RGB frames are converted with the named matrix. A name that is
  // empty or not FFmpeg's stands for BT.709; "unknown" leaves the tag out.
  ColorAttachments colorAttachments{};
  // Threads the encoder runs on; 0: libx264's own choice, one and a half per core.
  int threadCount = 0;
};

struct MovieWriterSettings {
  MovieFileType fileType = MovieFileType::MPEG4;
  MediaTime frameDuration = MediaTime(1, 30);  // the video's frame rate
  std::optional<VideoEncoderSettings> video;
  // The format video frames mostly come in: 4:2:0 frames of the settings' size reach the encoder without conversion.
  PixelFormat videoInputFormat = PixelFormat::BGRA32;
  std::optional<AudioWriterSettings> audio;  // AAC only; its file type is not used
  // Puts the movie header before the media data, so a player can start before the whole file has arrived.
  bool shouldOptimizeForNetworkUse = false;
  // In seconds: above 0 the movie is written in place as fragments of this length,
  // so that everything up to the last fragment survives a crash.
  double movieFragmentInterval = 0;
  // Container tags, name to text, stored under their own names so that any name reads back (movieTags).
  QVariantMap metadata;
};

// Encodes video frames and PCM audio into an MPEG-4 or QuickTime movie. The two
// inputs are fed by one thread; each says when it wants more so that neither
// runs far ahead of the other and the interleaving stays small. The file
// appears at the path only when `finish` succeeds; nothing is left there when
// writing fails or is cancelled (a fragmented movie grows there from the start, and
// one whose contents cannot be synced as it finishes stays, the doubt logged).
class MovieWriter {
 public:
  // `audioInput`: the format appendAudio takes (interleaved), when the settings have audio.
  static std::unique_ptr<MovieWriter> create(const QString& path, const MovieWriterSettings& settings,
                                             const PcmFormat& audioInput, foundation::Error* error);

  virtual ~MovieWriter() = default;

  // One frame at `presentationTime` from the file's start, later than the last one. A
  // 4:2:0 frame of the encoder's size goes to the encoder as it is, held and read-locked
  // until the encoder has taken its picture; others are converted into the writer's own.
  virtual bool appendVideo(const std::shared_ptr<PixelBuffer>& frame, const MediaTime& presentationTime) = 0;
  virtual bool appendAudio(const void* interleaved, int frames) = 0;
  virtual bool isReadyForMoreVideo() const = 0;
  virtual bool isReadyForMoreAudio() const = 0;
  // No more media of that kind will come: the other input stops waiting for it.
  virtual void markVideoFinished() = 0;
  virtual void markAudioFinished() = 0;

  // Flushes the encoders, closes the file and puts it on disk, contents and name; false
  // when that fails, and then the file is removed.
  virtual bool finish() = 0;
  // Stops and removes the file.
  virtual void cancel() = 0;
  virtual const foundation::Error& error() const = 0;
};

}  // namespace platform::media
