#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/LazyImage.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBVideoExportSession;
class SBVocalyneAsset;

namespace platform::media {
class Composition;
struct AudioMix;
}  // namespace platform::media

// The renders of the working project that the project video view runs: videos at
// several sizes, the Instagram cut, the mixed audio, the zipped takes and the post
// package. One render runs at a time; its export, progress timer and thumbnail live
// in `exportSession` until it ends or is cancelled.
//
// A watermark is handed in with each video render that may draw one: the picture at
// its place in the project's points, read with the origin at the top left and y
// growing downwards; none draws no watermark.
//
// Called on the main thread; every completion runs on the main thread. Progress
// ticks stay below 1 (at most 0.99); exactly one call carries 1, at the end, with
// the result or the error. Operations given no completion do nothing.
class SBVocalyneRenderer : public std::enable_shared_from_this<SBVocalyneRenderer> {
 public:
  using Error = platform::foundation::Error;
  // (none, fraction) while running; (none, 1) on success or (error, 1).
  using ProgressCompletion = std::function<void(const std::optional<Error>& error, double progress)>;
  // (null, none, fraction) while running; (thumbnail, none, 1) on success or (null, error, 1).
  using ThumbnailCompletion =
      std::function<void(const QImage& thumbnail, const std::optional<Error>& error, double progress)>;
  // Fractions with the rest empty; at the end (thumbnail, metadata, levels {"avg", "peak"}, none, 1),
  // the same without levels when only the loudness could not be measured, or (null, none, none, error, 1).
  using PostCompletion =
      std::function<void(const QImage& thumbnail, const std::optional<QVariantMap>& metadata,
                         const std::optional<QVariantMap>& levels, const std::optional<Error>& error, double progress)>;

  static std::shared_ptr<SBVocalyneRenderer> create();
  ~SBVocalyneRenderer();

  // H.264 Main at 2.5 Mbit/s and AAC 44.1 kHz stereo at 128 kbit/s, sized by the
  // project's aspect; from `source` with its own sound when given, else from the
  // composite with the audible clips mixed by volume.
  void renderVideoAtURL(const QUrl& output, const std::optional<platform::image::LazyImage>& watermark,
                        const std::optional<QUrl>& source, ThumbnailCompletion completion);
  // The composite and the clips through one of the platform presets.
  void renderHDVideoAtURL(const QUrl& output, const QString& preset,
                          const std::optional<platform::image::LazyImage>& watermark, ProgressCompletion completion);
  // A rendered video's frames again at 1280x720, with the clips' sound laid under them.
  void renderHDVideoAtURLFromRenderVideoURL(const QUrl& output, const QUrl& rendered, ProgressCompletion completion);
  // A rendered video levelled to its replay gain, at most 60 s, as a QuickTime movie.
  void renderIGVideoAtURL(const QUrl& output, const QUrl& source, ThumbnailCompletion completion);
  // Stops the running render; its completion then ends with the render error.
  void cancelRenderVideo();

  // The audible clips mixed: AAC 44.1 kHz, or lossless ALAC at the takes' own rate.
  void renderAudioToURL(const QUrl& output, bool lossless, ProgressCompletion completion);
  // Every distinct recorded take file, unchanged, as "clip1.m4a", "clip2.m4a", ... in the clips' order.
  void renderMultiTrackAudioToURL(const QUrl& output, ProgressCompletion completion);
  // The shareable video, the collaboration metadata with its audio data file, and the video's loudness.
  void renderVideoToURL(const QUrl& output, const std::optional<QUrl>& source, const QUrl& audioData,
                        const std::optional<platform::image::LazyImage>& watermark, PostCompletion completion);
  // Brings the clips' processed audio up to date after sound changes.
  static void applyAudioChangesWithCompletion(std::function<void(double progress)> completion);

  const std::shared_ptr<SBVideoExportSession>& exportSession() const { return exportSession_; }

 private:
  struct ClipAudio;
  class ThumbnailCapture;
  using End = std::function<void(const QImage& thumbnail, const std::optional<Error>& error)>;

  SBVocalyneRenderer() = default;
  static std::vector<ClipAudio> clipAudioEntries(const SBVocalyneAsset& project);
  // The clips' audio tracks, mixed by volume, and (when `video` is given) its last video track, all from zero.
  static std::shared_ptr<platform::media::Composition> compositionWithClips(const std::vector<ClipAudio>& clips,
                                                                            const QString& video,
                                                                            platform::media::AudioMix* mix);
  // Starts the holder's export with a progress timer and a background task; `end` runs
  // once, when the app is active, after the holder has been dropped.
  void runJob(const std::shared_ptr<SBVideoExportSession>& holder, double tick, bool audioOnly,
              std::function<void(double)> onTick, End end);
  void finishJob(const std::shared_ptr<SBVideoExportSession>& holder, const End& end);

  std::shared_ptr<SBVideoExportSession> exportSession_;
};
