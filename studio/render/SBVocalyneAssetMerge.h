#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaTime.h"
#include "platform/media/MovieWriter.h"
#include "studio/recording/SBOtherCellsTiming.h"
#include "studio/render/SBAcceptPlan.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBClipAsset;
class SBCompositeCells;
class SBGridMergeCompositionInstruction;
class SBVocalyneAsset;

namespace platform::media {
class Asset;
struct AssetTrack;
class Composition;
struct VideoComposition;
}  // namespace platform::media

// Makes an accepted take part of its project: a new composite grid video, a
// trimmed audio file for the take's cell, and the stored attributes of the
// project and the clip; also discards rejected takes. One merge of a project
// runs at a time: a second one is refused with SBRenderErrorCode::MergeInProgress.
//
// Everything is called and answers on the main thread; exports and the audio
// copy run on worker threads. Each running operation keeps this object alive
// until its last answer. Operations given no completion do nothing.
class SBVocalyneAssetMerge : public std::enable_shared_from_this<SBVocalyneAssetMerge> {
 public:
  using Error = platform::foundation::Error;
  // Key the editor adds to the recording metadata: the take's span on the project timeline.
  static inline const QString gridTimeRangeKey = QStringLiteral("gridTimeRange");
  // The grid of the composites a merge renders: a frame every `frameDuration` from zero.
  static constexpr platform::media::MediaTime frameDuration{1, 30};

  // (none, empty, fraction) while merging; at the end (none, empty, 1) on success or
  // (error, "merge video error <code> <description>", 1).
  using MergeCompletion =
      std::function<void(const std::optional<Error>& error, const QString& message, double progress)>;
  // (none, null, none, fraction) while rendering; at the end (file, poster, none, 1) or (none, null, error, 1).
  using MergeHandler =
      std::function<void(const QUrl& video, const QImage& poster, const std::optional<Error>& error, double progress)>;
  // The same without a poster.
  using FillHandler = std::function<void(const QUrl& video, const std::optional<Error>& error, double progress)>;
  // (file, first frame, none), or (none, null, error) when the copy failed.
  using VideoTrimCompletion =
      std::function<void(const QUrl& video, const QImage& firstFrame, const std::optional<Error>& error)>;
  // (trimmed file, none); the source itself when it cannot be read or no output can be
  // made; (none, error) when writing failed, with nothing left of the output.
  using AudioTrimCompletion = std::function<void(const QUrl& audio, const std::optional<Error>& error)>;
  // (file, poster, 1) or (none, null, 1) on failure; fractions before.
  using FilteredVideoCompletion = std::function<void(const QUrl& video, const QImage& poster, double progress)>;

  static std::shared_ptr<SBVocalyneAssetMerge> create(std::shared_ptr<SBVocalyneAsset> project);

  // Merges and stores the take the recording metadata describes. Nothing is stored
  // before the video and the audio are both written; a failure leaves the project,
  // the clip and the take's files as they were. The project is saved at once, the
  // take no longer pending, and only then are the files it replaced deleted, the
  // take's own included.
  void applyRecordingMetadata(const QVariantMap& metadata, MergeCompletion completion);
  // Deletes the take's camera and microphone files; nothing else changes.
  static void discardRecordingMetadata(const QVariantMap& metadata);

  // Cuts the camera file when it already holds whole grid frames (and the project
  // has no permanent filter, and the other cells kept time in it as the take's recording
  // measured), else composites the take into its cell.
  void renderMergeVideoFast(bool fast, const QUrl& video, const platform::media::MediaTime& startTime,
                            const platform::media::MediaTimeRange& timeRange, const std::shared_ptr<SBClipAsset>& clip,
                            MergeHandler handler);
  void renderMergeVideo(const QUrl& video, const platform::media::MediaTime& startTime,
                        const platform::media::MediaTimeRange& timeRange, const std::shared_ptr<SBClipAsset>& clip,
                        MergeHandler handler);
  // The composite from `time` to `end` (none: its end) with the clip's cell shown black,
  // its stream tagged with `colours` (empty fields: the compositor's own).
  void renderFillVideo(const platform::media::MediaTime& time, const std::optional<platform::media::MediaTime>& end,
                       const std::shared_ptr<SBClipAsset>& clip, const platform::media::ColorAttachments& colours,
                       FillHandler handler);
  // Copies `timeRange` of the file into a new movie of the project without re-encoding.
  void trimVideo(const QUrl& video, const platform::media::MediaTimeRange& timeRange, VideoTrimCompletion completion);
  // Cuts an audio file frame-accurately into a new file of the same format; the source
  // file stays. A range that holds the whole file gives it a second name unchanged.
  void trimAudio(const QUrl& audio, const platform::media::MediaTimeRange& timeRange, AudioTrimCompletion completion);
  // Re-renders a full-frame video with the project's permanent filter inside the clip's cell only.
  void renderFilteredVideo(const QUrl& video, const std::shared_ptr<SBClipAsset>& clip,
                           FilteredVideoCompletion completion);

  // Whether a merge of the project runs now.
  static bool isMerging(const SBVocalyneAsset& project);
  // "merge video error <code> <description>", the message a failed merge ends with.
  static QString mergeErrorMessage(const Error& error);

  const std::shared_ptr<SBVocalyneAsset>& project() const { return project_; }

  // How a new composite's frames were made: copied from the pieces the plan names (the
  // bridge rendered), or every one rendered on the frame grid.
  enum class Frames { Copied, Rendered };
  // Why the new composite `merged` is not what `plan` makes: its length or its number of
  // frames off by more than a frame; none when it is. Read from the containers, nothing
  // decoded. `video`, `startTime`: the take's camera file and where the take starts in it.
  std::optional<QString> shortfall(const SBAcceptPlan& plan, Frames frames, const QUrl& video,
                                   const platform::media::MediaTime& startTime, const QUrl& merged);

 private:
  using ExportHandler = std::function<void(const QUrl& video, const std::optional<Error>& error, double progress)>;
  // (file, none), or (none, error) when the copy failed.
  using CopyCompletion = std::function<void(const QUrl& video, const std::optional<Error>& error)>;

  explicit SBVocalyneAssetMerge(std::shared_ptr<SBVocalyneAsset> project) : project_(std::move(project)) {}
  void finishMerge(const QVariantMap& metadata, const std::shared_ptr<SBClipAsset>& clip,
                   const platform::media::MediaTimeRange& span, const QUrl& video, const QImage& poster,
                   MergeCompletion completion);
  void storeTake(const QVariantMap& metadata, const std::shared_ptr<SBClipAsset>& clip,
                 const platform::media::MediaTimeRange& span, const QUrl& video, const QImage& poster,
                 const QUrl& audio);
  // How a take recorded for the fast path (`fast`) or not goes into the composite.
  SBAcceptPlan planAccept(bool fast, const platform::media::MediaTimeRange& timeRange, const SBClipAsset& clip);
  // Why the camera file of the take over `timeRange` cannot stand for the other cells of
  // the new composite; none when it shows every one of their frames as the merge draws them.
  std::optional<QString> whyTheCameraCannotStandForOtherCells(const platform::media::MediaTimeRange& timeRange);
  // The plan that renders the other cells from their takes over the take's span, for `reason`.
  SBAcceptPlan planRenderSpan(const platform::media::MediaTimeRange& timeRange, const SBClipAsset& clip,
                              const QString& reason);
  // Where a composite made over `composite` with the take over `timeRange` ends.
  platform::media::MediaTime endAfterTake(const platform::media::MediaTimeRange& timeRange,
                                          const platform::media::AssetTrack& composite) const;
  // Whether a cell other than the clip's holds a take.
  bool othersRecorded(const SBClipAsset& clip) const;
  // The plan of a take merged into the whole composite, for `reason`.
  SBAcceptPlan planFullMerge(const platform::media::MediaTimeRange& timeRange, const SBClipAsset& clip,
                             const QString& reason);
  // Where the composite's frames stop changing after a take into the clip's cell that ends
  // at `takeEnd`: its first key frame from there on; none when no key frame follows or
  // what the composite shows in the cell is unknown.
  std::optional<platform::media::MediaTime> firstUnchangedKeyFrame(const SBClipAsset& clip,
                                                                   const platform::media::MediaTime& takeEnd);
  // The project's composite, opened once for the take being merged: the fast path reads it
  // at several steps, and each opening decodes frames to probe the streams. Null when it
  // cannot be opened.
  std::shared_ptr<platform::media::Asset> openComposite(Error* error = nullptr);
  // The camera file cut to the plan's span, its pictures held up to the span's end.
  void cutCamera(const QUrl& video, const SBAcceptPlan& plan, const std::shared_ptr<SBClipAsset>& clip,
                 MergeHandler handler);
  // The take followed by the composite's frames after it with the clip's cell black: those
  // of the plan's bridge rendered, its kept ones copied unchanged.
  void renderBridgeAndJoin(const QUrl& video, const platform::media::MediaTime& startTime, const SBAcceptPlan& plan,
                           const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler);
  // `fill`: the bridge as renderFillVideo made it; empty when the plan's bridge is.
  void joinTakeWithBridge(const QUrl& video, const platform::media::MediaTime& startTime, const SBAcceptPlan& plan,
                          const std::shared_ptr<SBClipAsset>& clip, const QUrl& fill, MergeHandler handler);
  // The plan's rendered span of the full merge, then the composite's kept frames copied after it.
  void renderSpanAndJoin(const QUrl& video, const platform::media::MediaTime& startTime, const SBAcceptPlan& plan,
                         const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler);
  // `span`: the plan's rendered span as renderSpanAndJoin made it.
  void joinRenderedSpan(const QUrl& video, const platform::media::MediaTime& startTime, const SBAcceptPlan& plan,
                        const std::shared_ptr<SBClipAsset>& clip, const QUrl& span, MergeHandler handler);
  void renderFullMerge(const QUrl& video, const platform::media::MediaTime& startTime, const SBAcceptPlan& plan,
                       const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler);
  // A new movie of the project copied from `composition` over `timeRange` without re-encoding.
  void copyMovie(std::shared_ptr<platform::media::Composition> composition,
                 const platform::media::MediaTimeRange& timeRange, const QVariantMap& tags, CopyCompletion completion);
  // Exports into a new movie of the project with the preset (or the explicit encoder settings),
  // reporting progress every 0.1 s capped at `cap`; `tags`: the movie's container tags.
  void exportMovie(std::shared_ptr<platform::media::Composition> composition,
                   std::shared_ptr<platform::media::VideoComposition> videoComposition, const QString& preset,
                   const platform::media::MediaTimeRange& timeRange, double cap, ExportHandler handler,
                   const std::optional<platform::media::VideoEncoderSettings>& video = std::nullopt,
                   const QVariantMap& tags = {});
  // The take's segment and the fill in one track, encoded once more at the take's size:
  // for a fill whose stream cannot follow the take's unchanged.
  void encodeTakeWithFill(std::shared_ptr<platform::media::Composition> composition, int track,
                          const SBAcceptPlan& plan, QSizeF takeSize, QSizeF fillSize, const QUrl& fill,
                          ExportHandler handler);
  // Hands the new composite over with its poster once it is what the plan makes. One that is
  // not goes: a fast path's is replaced by the full merge's, the full merge's ends in an error.
  void handOverChecked(const SBAcceptPlan& plan, Frames frames, const QUrl& video,
                       const platform::media::MediaTime& startTime, const std::shared_ptr<SBClipAsset>& clip,
                       const QUrl& merged, MergeHandler handler);
  // The tags of the composite a take into the clip's cell until `takeEnd` makes: the cell
  // shows the take until then, the others what the project's composite says they show now
  // (`keepsOtherCells`: unknown where it does not say) or nothing.
  QVariantMap compositeTagsAfterTake(const SBClipAsset& clip, const platform::media::MediaTime& takeEnd,
                                     bool keepsOtherCells) const;
  // What each cell of the project's composite shows, as far as it is known.
  SBCompositeCells compositeCells() const;

  // The take composited into the composite as the full merge draws them, and how far it goes.
  struct FullMergeRender {
    std::shared_ptr<platform::media::Composition> composition;
    std::shared_ptr<platform::media::VideoComposition> videoComposition;
    std::shared_ptr<SBGridMergeCompositionInstruction> instruction;  // torn down once the render ends
    QSizeF renderSize;
    platform::media::MediaTime length;
  };
  // Null with `error` filled when the files cannot be read.
  std::optional<FullMergeRender> composeFullMerge(const QUrl& video, const platform::media::MediaTime& startTime,
                                                  const platform::media::MediaTimeRange& timeRange,
                                                  const std::shared_ptr<SBClipAsset>& clip, Error& error);
  // The cell mask, grid rectangle, captured-frame meta and black background of a merge
  // into a video of `videoSize` pixels.
  void describeCell(SBGridMergeCompositionInstruction& instruction, const SBClipAsset& clip, QSizeF videoSize) const;
  // The clip's cell in the pixels of a video of `videoSize`, with the origin at the bottom left.
  QRectF gridRectOf(const SBClipAsset& clip, QSizeF videoSize) const;
  // The movie just made for the take, opened once: its poster and then its duration are
  // read from it. Null when it cannot be opened.
  std::shared_ptr<platform::media::Asset> openMerged(const QUrl& video);
  // The picture at time zero of the movie just made, upright; null when none can be decoded.
  QImage posterOf(const QUrl& video);
  // The same picture of the new composite `merged` that `plan` made: the camera's poster
  // where the composite's first frame is the camera file's first one, copied unchanged,
  // else decoded from `merged`. `video`, `startTime`: the camera file and where the take starts in it.
  QImage compositePoster(const SBAcceptPlan& plan, Frames frames, const QUrl& video,
                         const platform::media::MediaTime& startTime, const QUrl& merged);

  std::shared_ptr<SBVocalyneAsset> project_;
  std::shared_ptr<platform::media::Asset> composite_;  // see openComposite
  std::shared_ptr<platform::media::Asset> merged_;     // see openMerged
  // How well the other cells kept time in the camera file of the take being merged; none
  // when its recording did not say.
  std::optional<SBOtherCellsTiming> otherCellsTiming_;
  // The first picture of the camera file of the take being merged, as the camera screen
  // decoded it when it saved the take; null when it handed none over.
  QImage cameraPoster_;
};
