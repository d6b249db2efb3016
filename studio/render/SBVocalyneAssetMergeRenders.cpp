/*
 * Renders and copies the movies of an accept: the take merged into the composite, a rendered span
 * of it, a fill for what follows the take, the filtered take and plain trims. A merge first builds
 * a composition and one instruction that tells the compositor which track is which and where the
 * cell lies; exportMovie then encodes it and reports progress, while copyMovie passes packets
 * through unchanged. Both finish on the main queue. Full merges go on to handOverChecked and
 * rendered spans to joinRenderedSpan. The instruction must outlive its export, so the handlers
 * hold it and the merge and fill handlers tear it down at the end.
 */
#include "platform/image/ImageContext.h"
#include "platform/image/LazyImage.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionTrack.h"
#include "platform/media/ExportSession.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/VideoComposition.h"
#include "studio/common/SBAppTimer.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/composition/SBGridFilterCompositionInstruction.h"
#include "studio/composition/SBGridFilterCompositor.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBGridMergeCompositor.h"
#include "studio/composition/SBGridMergeCompositorFiltered.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/render/SBRenderError.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFile>

using platform::foundation::DispatchQueue;
using platform::image::LazyImage;
using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::Composition;
using platform::media::ExportSession;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;
using platform::media::VideoComposition;
namespace ExportPreset = platform::media::ExportPreset;

namespace {

// The highest progress passed on while an export runs; the value 1 is kept for the final call with
// the file or the error.
constexpr double renderProgressCap = 0.95;
constexpr double lastReportOnTheWay = 0.99;  // of an export whose caller gave no lower cap
constexpr double maskBorderWidth = 4.0;
const MediaTime fillerLength(1, 2);  // of the black movie, stretched over the whole composition

// An empty URL gives null like a file that cannot be opened, and the reason is dropped, so callers
// test the asset or its track.
std::shared_ptr<Asset> openAsset(const QUrl& url) {
  return url.isEmpty() ? nullptr : Asset::open(url.toLocalFile(), nullptr);
}

std::optional<AssetTrack> lastVideoTrack(const std::shared_ptr<Asset>& asset) {
  if (!asset) return std::nullopt;
  const auto tracks = asset->tracksWithMediaType(MediaType::Video);
  if (tracks.empty()) return std::nullopt;
  return tracks.back();
}

// Only the longer side counts, and the limit itself still takes the smaller preset: 1280 by 720
// and a 1280 square both get 1280x720, while 1920 by 1080 gets 1920x1080.
QString presetForRenderSize(QSizeF size) {
  return std::max(size.width(), size.height()) > 1280 ? ExportPreset::preset1920x1080 : ExportPreset::preset1280x720;
}

// Black filler over the whole composition, in a track of its own; 0 when there is no black movie.
int addFillerTrack(Composition& composition, const std::shared_ptr<Asset>& black, platform::foundation::Error* error) {
  const auto track = lastVideoTrack(black);
  if (!track) return 0;
  // Read before the filler goes in, so that it is the length of the real content. Callers
  // therefore add their other tracks first.
  const MediaTime length = composition.duration();
  const auto filler = composition.addMutableTrack(MediaType::Video);
  if (!filler->insertTimeRange({MediaTime::zero(), fillerLength}, *black, *track, MediaTime::zero(), error)) return 0;
  // The half second is slowed down to fill the length: for a composition of 10 s it plays 20 times
  // slower.
  filler->scaleTimeRange({MediaTime::zero(), fillerLength}, length);
  return filler->trackID();
}

// Wraps a single instruction, which has to span the whole composition, so callers set its time
// range beforehand. The compositor is given as a factory and made when the export asks for it.
std::shared_ptr<VideoComposition> mergeVideoComposition(std::shared_ptr<SBGridMergeCompositionInstruction> instruction,
                                                        QSizeF renderSize, bool filtered) {
  auto videoComposition = std::make_shared<VideoComposition>();
  videoComposition->frameDuration = SBVocalyneAssetMerge::frameDuration;
  videoComposition->renderSize = renderSize.toSize();
  videoComposition->instructions = {std::move(instruction)};
  if (filtered) {
    videoComposition->customVideoCompositor = [] { return std::make_shared<SBGridMergeCompositorFiltered>(); };
  } else {
    videoComposition->customVideoCompositor = [] { return std::make_shared<SBGridMergeCompositor>(); };
  }
  return videoComposition;
}

}  // namespace

void SBVocalyneAssetMerge::describeCell(SBGridMergeCompositionInstruction& instruction, const SBClipAsset& clip,
                                        QSizeF videoSize) const {
  // Rectangular cells need no mask: the compositor places the take by the grid rectangle.
  const auto grid = project_->frameGrid();
  if (grid && project_->isCustomFrame()) {
    // The cell number in the mask's name starts at one: spot 2 of a grid with identifier "a" looks
    // up "a-3". When no mask comes back, none is set and the grid rectangle alone describes the
    // cell.
    const QString maskName = QStringLiteral("%1-%2")
                                 .arg(grid->value(QString::fromLatin1(SBGridKey::identifier)).toString())
                                 .arg(clip.spotID().toInt() + 1);
    if (const auto mask =
            SBFrameFactory::customGridFilterMaskImageForGridID(maskName, *grid, videoSize, maskBorderWidth)) {
      instruction.setCustomFrameMask(LazyImage::withBitmap(mask->bitmap()));
    }
  }
  // The mask is drawn in the video's pixels, which are not the project's points once a
  // preset has scaled the composite (a 1280-point square becomes 720 pixels).
  instruction.setCustomFrameWidth(videoSize.width());
  // Uses the same video size as the mask, so that the rectangle and the mask agree in pixels.
  instruction.setGridRect(gridRectOf(clip, videoSize));
  const auto pending = project_->recordingMetadata();
  instruction.setCapturedFrameMeta(pending ? pending->value(SBRecordingMetadata::capturedFrameMetaKey).toMap()
                                           : QVariantMap());
  instruction.setBackgroundImage(LazyImage::withColor(Qt::black).cropped(QRectF(QPointF(0, 0), project_->dimension())));
  instruction.setEnableBackgrounding(true);
}

// Scales the clip's frame from project points to video pixels and turns it over, since the result
// measures y from the bottom edge. In a 1280-point square project with a 720-pixel video, the top
// left cell (0, 0, 640, 640) becomes (0, 360, 360, 360). An empty project size gives an empty
// rectangle instead of a division by zero.
QRectF SBVocalyneAssetMerge::gridRectOf(const SBClipAsset& clip, QSizeF videoSize) const {
  const QSizeF dimension = project_->dimension();
  if (dimension.isEmpty()) return {};
  const double sx = videoSize.width() / dimension.width(), sy = videoSize.height() / dimension.height();
  const QRectF frame = clip.frame();
  return QRectF(frame.x() * sx, videoSize.height() - frame.bottom() * sy, frame.width() * sx, frame.height() * sy);
}

// Goes straight to the full merge, without trying a faster path. The clip must not be null, as it
// is dereferenced for the plan.
void SBVocalyneAssetMerge::renderMergeVideo(const QUrl& video, const MediaTime& startTime,
                                            const MediaTimeRange& timeRange, const std::shared_ptr<SBClipAsset>& clip,
                                            MergeHandler handler) {
  if (!handler) return;
  renderFullMerge(video, startTime, planFullMerge(timeRange, *clip, QStringLiteral("asked for")), clip, handler);
}

// Builds the tracks, the instruction and the output length without exporting anything. It has two
// forms: the take over the old composite when other cells are recorded and that composite has
// video, or else the take alone. On failure it returns nothing and the reason is in error.
std::optional<SBVocalyneAssetMerge::FullMergeRender> SBVocalyneAssetMerge::composeFullMerge(
    const QUrl& video, const MediaTime& startTime, const MediaTimeRange& timeRange,
    const std::shared_ptr<SBClipAsset>& clip, Error& error) {
  const auto composite = openAsset(project_->videoURL());
  const auto take = openAsset(video);
  const auto black = openAsset(project_->blackVideo());
  const auto takeTrack = lastVideoTrack(take);
  if (!takeTrack) {
    error = renderError(SBRenderErrorCode::RenderFailed, QStringLiteral("The take has no video."));
    return std::nullopt;
  }
  const auto oldTrack = othersRecorded(*clip) ? lastVideoTrack(composite) : std::nullopt;

  auto composition = std::make_shared<Composition>();
  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  bool built = true;
  QSizeF renderSize = project_->dimension();
  MediaTime lengthLimit = timeRange.duration;
  bool filtered = false;
  if (oldTrack) {
    const auto back = composition->addMutableTrack(MediaType::Video);
    const auto grid = composition->addMutableTrack(MediaType::Video);
    // The old composite keeps its own timing from zero. The take is read from startTime in the
    // camera file but placed at timeRange.start in the composite: with a startTime of 0.5 s and a
    // range starting at 3 s, camera time 0.5 s shows at 3 s.
    built = back->insertTimeRange(oldTrack->timeRange, *composite, *oldTrack, MediaTime::zero(), &error) &&
            grid->insertTimeRange({startTime, timeRange.duration}, *take, *takeTrack, timeRange.start, &error);
    // Added after both inserts, so that the black also reaches under a take that runs past the end
    // of the composite. A missing filler does not fail the merge; its ID is then 0 and it is left
    // out of the sources.
    const int filler = built ? addFillerTrack(*composition, black, &error) : 0;
    instruction->setBackTrackID(back->trackID());
    instruction->setGridTrackID(grid->trackID());
    instruction->setEmptyTrackID(filler);
    instruction->setGridTrackTransform(takeTrack->preferredTransform);
    std::vector<int> sources{back->trackID()};
    if (filler) sources.push_back(filler);
    sources.push_back(grid->trackID());
    instruction->setSourceTracks(sources);
    // The composite's own length, which can be shorter than the composition when the take runs
    // longer.
    instruction->setBackTrackDuration(back->duration());
    describeCell(*instruction, *clip, oldTrack->naturalSize);
    auto filter = std::make_shared<QXVideoCompositorFilter>(static_cast<int>(project_->filterTypePerm()));
    filter->setColorTintImage(LazyImage::withBitmap(project_->colorTintImageForCilpAsset(clip).bitmap()));
    instruction->setFilter(filter);
    if (timeRange.start.isNumeric()) instruction->setSelectedTrimTimeRange([timeRange] { return timeRange; });
    // The output keeps the composite's pixel size, not the project's points, and matches the size
    // the cell was described with.
    renderSize = oldTrack->naturalSize;
    // Here the project's duration is the limit, not the take's: a 12 s composition in a 10 s
    // project is cut to 10 s.
    lengthLimit = MediaTime::withSeconds(project_->duration(), MediaTime::nanosecondScale);
    filtered = project_->filterTypePerm() != 0;
  } else {
    // The first take, or every other cell empty: the take alone in its cell over black, unfiltered.
    // Pictures that stop before the take's span ends (a camera that fell behind) hold their last one up to it.
    const auto grid = composition->addMutableTrack(MediaType::Video);
    // Takes whichever is longer, the pictures left in the file or the take's span. From a
    // startTime of 1 s with a span of 4 s, a track ending at 6 s gives 5 s, and one ending at 4 s
    // gives 4 s instead of 3 s. The limit of the take's duration below cuts off the surplus.
    const MediaTimeRange rest{startTime, std::max(takeTrack->timeRange.end() - startTime, timeRange.duration)};
    built = grid->insertTimeRange(rest, *take, *takeTrack, timeRange.start, &error);
    instruction->setGridTrackID(grid->trackID());
    instruction->setGridTrackTransform(takeTrack->preferredTransform);
    instruction->setSourceTracks({grid->trackID()});
    instruction->setBackTrackDuration(grid->duration());
    describeCell(*instruction, *clip, renderSize);
  }
  if (!built) return std::nullopt;
  // Covers the whole composition even where the export stops earlier, so no exported time is left
  // without an instruction.
  instruction->setTimeRange({MediaTime::zero(), composition->duration()});
  const MediaTime length = std::min(composition->duration(), lengthLimit);
  return FullMergeRender{composition, mergeVideoComposition(instruction, renderSize, filtered), instruction, renderSize,
                         length};
}

// Composes, exports and then checks the result. A failure to compose reaches the handler at once,
// before any export starts; later reports come from the export.
void SBVocalyneAssetMerge::renderFullMerge(const QUrl& video, const MediaTime& startTime, const SBAcceptPlan& plan,
                                           const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler) {
  Error error;
  const auto render = composeFullMerge(video, startTime, plan.take, clip, error);
  if (!render) return handler({}, {}, error, 1.0);
  exportMovie(
      render->composition, render->videoComposition, presetForRenderSize(render->renderSize),
      {MediaTime::zero(), render->length}, renderProgressCap,
      [self = shared_from_this(), instruction = render->instruction, plan, video, startTime, clip, handler](
          const QUrl& merged, const std::optional<Error>& failure, double progress) {
        if (progress < 1.0) return handler({}, {}, std::nullopt, progress);
        // Done once the export has ended and before its outcome is looked at, so that a failed
        // export releases the instruction too.
        instruction->teardown();
        if (failure) return handler({}, {}, failure, 1.0);
        self->handOverChecked(plan, Frames::Rendered, video, startTime, clip, merged, handler);
      },
      std::nullopt, plan.tags);
}

// Encodes only the span the plan has to draw anew and leaves the kept part of the composite to the
// join, which saves rendering it again.
void SBVocalyneAssetMerge::renderSpanAndJoin(const QUrl& video, const MediaTime& startTime, const SBAcceptPlan& plan,
                                             const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler) {
  const auto compositeTrack = lastVideoTrack(openComposite());
  // Without a kept part or a readable composite there is nothing to join to, so the plan is
  // widened to render to the end and takes the full merge instead.
  if (!plan.kept() || !compositeTrack) return renderFullMerge(video, startTime, plan.renderedToTheEnd(), clip, handler);
  Error error;
  const auto render = composeFullMerge(video, startTime, plan.take, clip, error);
  if (!render) return handler({}, {}, error, 1.0);
  // Encoded as the camera encodes and tagged as the composite's stream is, so that the
  // composite's frames, most of them the camera's own, can follow it unchanged.
  platform::media::VideoEncoderSettings settings =
      SBVideoFrameWriter::cameraEncoderSettings(render->renderSize.toSize());
  settings.colorAttachments = compositeTrack->colorAttachments.withEmptyNamedUnknown();
  // The composition is the same as for a full merge; only the exported range is narrower, so the
  // span shows the pictures a full merge would have there.
  exportMovie(
      render->composition, render->videoComposition, presetForRenderSize(render->renderSize), plan.rendered(),
      renderProgressCap,
      [self = shared_from_this(), instruction = render->instruction, plan, video, startTime, clip, handler](
          const QUrl& span, const std::optional<Error>& failure, double progress) {
        if (progress < 1.0) return handler({}, {}, std::nullopt, progress);
        instruction->teardown();
        if (failure) return handler({}, {}, failure, 1.0);
        self->joinRenderedSpan(video, startTime, plan, clip, span, handler);
      },
      settings);
}

// Renders the composite from time up to end, or up to its own end, with the clip's cell black.
void SBVocalyneAssetMerge::renderFillVideo(const MediaTime& time, const std::optional<MediaTime>& end,
                                           const std::shared_ptr<SBClipAsset>& clip,
                                           const platform::media::ColorAttachments& colours, FillHandler handler) {
  if (!handler) return;
  const auto composite = openComposite();
  const auto oldTrack = lastVideoTrack(composite);
  // The end is held inside the composite: from 4 s to a wanted 9 s in a 7 s composite gives a fill
  // of 3 s. Without a composite track, until equals time, so the test below returns before
  // oldTrack is used.
  const MediaTime until =
      oldTrack ? std::min(end.value_or(oldTrack->timeRange.end()), oldTrack->timeRange.end()) : time;
  if (time >= until) {
    return handler({}, renderError(SBRenderErrorCode::RenderFailed, QStringLiteral("Nothing follows the take.")), 1.0);
  }
  auto composition = std::make_shared<Composition>();
  const auto back = composition->addMutableTrack(MediaType::Video);
  platform::foundation::Error error;
  // The section moves to zero, so the fill is a movie with its own timeline and not one that
  // starts at time.
  if (!back->insertTimeRange({time, until - time}, *composite, *oldTrack, MediaTime::zero(), &error)) {
    return handler({}, error, 1.0);
  }
  const int filler = addFillerTrack(*composition, openAsset(project_->blackVideo()), &error);
  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  instruction->setBackTrackID(back->trackID());
  instruction->setEmptyTrackID(filler);
  std::vector<int> sources{back->trackID()};
  if (filler) sources.push_back(filler);
  instruction->setSourceTracks(sources);
  instruction->setTimeRange({MediaTime::zero(), composition->duration()});
  instruction->setBackTrackDuration(composition->duration());
  describeCell(*instruction, *clip, oldTrack->naturalSize);
  // An empty trim range: no take shows, so the cell stays black.
  instruction->setSelectedTrimTimeRange([] { return MediaTimeRange{MediaTime::zero(), MediaTime::zero()}; });

  // Encoded as the camera encodes, at the composite's size and tagged as the take is, so that
  // it can follow the take unchanged.
  platform::media::VideoEncoderSettings settings =
      SBVideoFrameWriter::cameraEncoderSettings(oldTrack->naturalSize.toSize());
  settings.colorAttachments = colours;
  exportMovie(
      composition, mergeVideoComposition(instruction, oldTrack->naturalSize, false),
      presetForRenderSize(oldTrack->naturalSize), {MediaTime::zero(), composition->duration()}, renderProgressCap,
      [instruction, handler](const QUrl& fill, const std::optional<Error>& failure, double progress) {
        // Reports on the way and the final result are all passed on as they come; only the last
        // one releases the instruction.
        if (progress >= 1.0) instruction->teardown();
        handler(fill, failure, progress);
      },
      settings);
}

// Runs the project's filter over the whole video and hands back the new file with a picture of its
// first frame. Failures carry no error here: the caller sees an empty URL and a null image at
// progress 1.
void SBVocalyneAssetMerge::renderFilteredVideo(const QUrl& video, const std::shared_ptr<SBClipAsset>& clip,
                                               FilteredVideoCompletion completion) {
  if (!completion) return;
  const auto asset = openAsset(video);
  const auto track = lastVideoTrack(asset);
  if (!track) return completion({}, {}, 1.0);
  auto composition = Composition::withAsset(*asset);
  auto instruction = std::make_shared<SBGridFilterCompositionInstruction>();
  instruction->setTimeRange({MediaTime::zero(), asset->duration()});
  instruction->setEnableBackgrounding(true);
  instruction->setSourceTracks({track->trackId});
  const QTransform& t = track->preferredTransform;
  // Changing the sign of both off-diagonal terms reverses the direction of a rotation, as needed
  // when y is counted the other way: (0, 1, -1, 0) becomes (0, -1, 1, 0). The translation is kept
  // as it is.
  instruction->setPreferredTransform(QTransform(t.m11(), -t.m12(), -t.m21(), t.m22(), t.dx(), t.dy()));
  auto filter = std::make_shared<QXVideoCompositorFilter>(static_cast<int>(project_->filterTypePerm()));
  filter->setColorTintImage(LazyImage::withBitmap(project_->colorTintImageForCilpAsset(clip).bitmap()));
  instruction->setFilter(filter);
  instruction->setGridRect(gridRectOf(*clip, track->naturalSize));
  auto videoComposition = std::make_shared<VideoComposition>();
  videoComposition->frameDuration = MediaTime(1, 30);
  videoComposition->renderSize = track->naturalSize.toSize();
  videoComposition->instructions = {instruction};
  videoComposition->customVideoCompositor = [] { return std::make_shared<SBGridFilterCompositor>(); };
  exportMovie(
      composition, videoComposition, ExportPreset::preset1280x720, track->timeRange, renderProgressCap,
      [instruction, completion](const QUrl& filteredVideo, const std::optional<Error>& failure, double progress) {
        if (progress < 1.0) return completion({}, {}, progress);
        if (failure) return completion({}, {}, 1.0);
        // The picture comes from the instruction, which the handler has kept alive, so the new
        // file need not be opened and decoded for it.
        completion(filteredVideo, instruction->firstFrame().image().renderedBitmap(), 1.0);
      });
}

// The common way out for rendered movies. Without video settings the preset alone governs the
// encoding, and without a video composition no compositor is set. The handler gets progress below
// 1 repeatedly, then a single final call with 1.
void SBVocalyneAssetMerge::exportMovie(std::shared_ptr<Composition> composition,
                                       std::shared_ptr<VideoComposition> videoComposition, const QString& preset,
                                       const MediaTimeRange& timeRange, double cap, ExportHandler handler,
                                       const std::optional<platform::media::VideoEncoderSettings>& video,
                                       const QVariantMap& tags) {
  const QUrl output = project_->generateNewVideoURL();
  // The journal learns of the file before anything is written to it, so an export that is cut
  // short still leaves a record of its name.
  SBMediaJournal::willWrite(output);
  QFile::remove(output.toLocalFile());
  auto session = ExportSession::create(std::move(composition), preset);
  session->setOutputPath(output.toLocalFile());
  session->setOutputFileType(platform::media::MovieFileType::QuickTimeMovie);
  // A copy keeps its index at the end: moving it to the front would write the whole
  // composite once more, and the composite is read from disk, never streamed.
  session->setShouldOptimizeForNetworkUse(preset != QLatin1String(ExportPreset::passthrough));
  session->setTimeRange(timeRange);
  if (videoComposition) session->setVideoComposition(std::move(videoComposition));
  if (video) session->setVideoSettings(*video);
  session->setMetadata(tags);
  auto timer = std::make_shared<SBAppTimer>();
  // Handlers take 1 for the end, with the file or the error, so a report on the way never
  // says 1, even once every frame is in and the file is still being finished.
  timer->scheduledTimerWithTimeInterval(
      0.1, true, [weak = std::weak_ptr(session), handler, cap = std::min(cap, lastReportOnTheWay)] {
        // The weak pointer keeps the timer from holding the session alive. With a cap of 0.95, a
        // session at 0.5 reports 0.5 and one at 1.0 still reports 0.95.
        if (const auto running = weak.lock()) handler({}, std::nullopt, std::min<double>(running->progress(), cap));
      });
  // This block owns the session and the timer until the export is over; nothing else here keeps
  // them once the method returns.
  session->exportAsynchronously([session, timer, output, handler] {
    DispatchQueue::main().async([session, timer, output, handler] {
      // Stopped before the final call, so that no progress report can follow the 1.
      timer->invalidate();
      if (session->status() == ExportSession::Status::Completed) return handler(output, std::nullopt, 1.0);
      handler({}, session->error(), 1.0);
    });
  });
}

// Cuts by copying the packets, without encoding again, then takes the poster from the new file. A
// video that cannot be opened is reported at once, before this method returns.
void SBVocalyneAssetMerge::trimVideo(const QUrl& video, const MediaTimeRange& timeRange,
                                     VideoTrimCompletion completion) {
  if (!completion) return;
  platform::foundation::Error error;
  const auto asset = Asset::open(video.toLocalFile(), &error);
  if (!asset) return completion({}, {}, error);
  copyMovie(Composition::withAsset(*asset), timeRange, {},
            [self = shared_from_this(), completion](const QUrl& copy, const std::optional<Error>& failure) {
              if (failure) return completion({}, {}, failure);
              completion(copy, self->posterOf(copy), std::nullopt);
            });
}

// Like exportMovie but always passthrough, with no compositor and no timer: the completion is
// called once, with either the file or the error.
void SBVocalyneAssetMerge::copyMovie(std::shared_ptr<Composition> composition, const MediaTimeRange& timeRange,
                                     const QVariantMap& tags, CopyCompletion completion) {
  const QUrl output = project_->generateNewVideoURL();
  SBMediaJournal::willWrite(output);
  QFile::remove(output.toLocalFile());
  auto session = ExportSession::create(std::move(composition), ExportPreset::passthrough);
  session->setOutputPath(output.toLocalFile());
  session->setOutputFileType(platform::media::MovieFileType::QuickTimeMovie);
  session->setTimeRange(timeRange);
  session->setMetadata(tags);
  session->exportAsynchronously([self = shared_from_this(), session, output, completion] {
    DispatchQueue::main().async([self, session, output, completion] {
      if (session->status() != ExportSession::Status::Completed) return completion({}, session->error());
      completion(output, std::nullopt);
    });
  });
}

// Remembers the last movie opened, so that the frame check and the poster share one asset. Another
// path replaces it, and a failed open leaves null, so the next call tries again.
std::shared_ptr<Asset> SBVocalyneAssetMerge::openMerged(const QUrl& video) {
  if (!merged_ || merged_->path() != video.toLocalFile()) merged_ = openAsset(video);
  return merged_;
}

QImage SBVocalyneAssetMerge::posterOf(const QUrl& video) {
  const auto asset = openMerged(video);
  if (!asset) return {};
  platform::media::ImageGenerator generator(asset);
  generator.setAppliesPreferredTrackTransform(true);
  // Some cuts start a moment after zero: step a frame at a time until a picture comes.
  const MediaTime step = MediaTime::withSeconds(1.0 / 30, MediaTime::nanosecondScale);
  // If the first picture can be had only from 0.05 s on, the tries at 0 and 0.033 s give nothing
  // and the one at 0.067 s returns it. A movie without a readable picture ends the loop at its
  // duration and gives a null image.
  for (MediaTime time = MediaTime::zero(); time <= asset->duration(); time = time + step) {
    const QImage image = generator.copyImageAtTime(time, nullptr, nullptr);
    if (!image.isNull()) return image;
  }
  return {};
}
