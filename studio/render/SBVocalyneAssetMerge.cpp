#include "studio/render/SBVocalyneAssetMerge.h"

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionTrack.h"
#include "platform/media/ExportSession.h"
#include "platform/media/KeyFrameTimes.h"
#include "platform/media/MediaTimeCoding.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoCompositionInstruction.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/render/Logging.h"
#include "studio/render/SBCompositeCells.h"
#include "studio/render/SBRenderError.h"

#include <QFile>
#include <QSet>

#include <algorithm>

using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;

namespace {

constexpr double mergeShare = 0.9;  // of the caller's bar; the audio trim and validation fill the rest

// Identifiers of the projects whose take merge runs now; main thread only.
QSet<QString>& mergingProjects() {
  static QSet<QString> projects;
  return projects;
}

void removeFile(const QUrl& url) {
  if (url.isLocalFile()) QFile::remove(url.toLocalFile());
}

// The clip's cell cut out of the project poster, which may be larger or smaller than the project.
QImage clipPoster(const QImage& poster, const QRectF& cell, QSizeF dimension) {
  if (poster.isNull() || dimension.isEmpty()) return {};
  const double sx = poster.width() / dimension.width(), sy = poster.height() / dimension.height();
  return poster.copy(QRectF(cell.x() * sx, cell.y() * sy, cell.width() * sx, cell.height() * sy).toRect());
}

}  // namespace

std::shared_ptr<SBVocalyneAssetMerge> SBVocalyneAssetMerge::create(std::shared_ptr<SBVocalyneAsset> project) {
  return std::shared_ptr<SBVocalyneAssetMerge>(new SBVocalyneAssetMerge(std::move(project)));
}

QString SBVocalyneAssetMerge::mergeErrorMessage(const Error& error) {
  return QStringLiteral("merge video error %1 %2").arg(error.code).arg(error.description());
}

bool SBVocalyneAssetMerge::isMerging(const SBVocalyneAsset& project) {
  return mergingProjects().contains(project.identifier());
}

void SBVocalyneAssetMerge::applyRecordingMetadata(const QVariantMap& metadata, MergeCompletion completion) {
  if (!completion) return;
  const auto fail = [&completion](const Error& error) { completion(error, mergeErrorMessage(error), 1.0); };
  // The editor blocks input while a merge runs; a second merge would store over the first one's files.
  if (isMerging(*project_)) {
    return fail(renderError(SBRenderErrorCode::MergeInProgress, QStringLiteral("A take is being merged already.")));
  }
  const auto clip = project_->clipAssetAtIndex(metadata.value(SBRecordingMetadata::spotIDKey).toString().toInt());
  if (!clip) return fail(renderError(SBRenderErrorCode::RenderFailed, QStringLiteral("The take has no cell.")));
  mergingProjects().insert(project_->identifier());

  const MediaTimeRange span =
      platform::media::timeRangeFromVariant(metadata.value(gridTimeRangeKey))
          .value_or(MediaTimeRange{MediaTime::zero(),
                                   MediaTime::withSeconds(project_->duration(), MediaTime::nanosecondScale)});
  const MediaTime start =
      platform::media::timeFromVariant(metadata.value(SBRecordingMetadata::recordedVideoStartTimeKey))
          .value_or(MediaTime::zero());
  const QUrl video = metadata.value(SBRecordingMetadata::videoURLKey).toUrl();
  const bool fast = metadata.value(SBRecordingMetadata::useFasterRecordPathKey).toBool();
  otherCellsTiming_ = SBOtherCellsTiming::fromDictionary(metadata.value(SBRecordingMetadata::otherCellsTimingKey));
  cameraPoster_ = metadata.value(SBRecordingMetadata::posterImageKey).value<QImage>();
  renderMergeVideoFast(
      fast, video, start, span, clip,
      [self = shared_from_this(), metadata, clip, span, completion](
          const QUrl& merged, const QImage& poster, const std::optional<Error>& error, double progress) {
        completion(std::nullopt, {}, progress * mergeShare);
        if (progress < 1.0) return;
        if (error) {
          mergingProjects().remove(self->project_->identifier());
          completion(error, mergeErrorMessage(*error), 1.0);
          return;
        }
        self->finishMerge(metadata, clip, span, merged, poster, completion);
      });
}

void SBVocalyneAssetMerge::finishMerge(const QVariantMap& metadata, const std::shared_ptr<SBClipAsset>& clip,
                                       const MediaTimeRange& span, const QUrl& video, const QImage& poster,
                                       MergeCompletion completion) {
  const QUrl audio = metadata.value(SBRecordingMetadata::audioURLKey).toUrl();
  MediaTimeRange audioRange = span;
  if (const auto audioStart =
          platform::media::timeFromVariant(metadata.value(SBRecordingMetadata::recordedAudioStartTimeKey))) {
    // Both ends are positions in the audio file: the take's span, moved to where its audio begins.
    const auto asset = Asset::open(audio.toLocalFile(), nullptr);
    const MediaTime remaining = asset ? asset->duration() - *audioStart : MediaTime::positiveInfinity();
    audioRange = {*audioStart, std::min(span.duration, remaining)};
  }
  trimAudio(audio, audioRange,
            [self = shared_from_this(), metadata, clip, span, video, poster, completion](
                const QUrl& trimmed, const std::optional<Error>& error) {
              if (error) {
                // The take's files stay, so the editor can try again; the composite made for it goes.
                removeFile(video);
                mergingProjects().remove(self->project_->identifier());
                completion(error, mergeErrorMessage(*error), 1.0);
                return;
              }
              self->storeTake(metadata, clip, span, video, poster, trimmed);
              clip->validateAudioFile([self, completion](double progress) {
                if (progress < 1.0) return;
                mergingProjects().remove(self->project_->identifier());
                completion(std::nullopt, {}, 1.0);
              });
            });
}

void SBVocalyneAssetMerge::storeTake(const QVariantMap& metadata, const std::shared_ptr<SBClipAsset>& clip,
                                     const MediaTimeRange& span, const QUrl& video, const QImage& poster,
                                     const QUrl& audio) {
  // Every file the take replaces, its own included, is deleted only once the store names
  // the new ones: a program ended before that save finds the take still pending and whole.
  const QUrl camera = metadata.value(SBRecordingMetadata::videoURLKey).toUrl();
  const QUrl microphone = metadata.value(SBRecordingMetadata::audioURLKey).toUrl();
  SBAsset::removeAfterSave(camera);
  if (microphone != audio) SBAsset::removeAfterSave(microphone);
  project_->setVideoURL(video);
  project_->setPosterImage(platform::image::Image(poster));
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  if (settings.metronomePlayOnRecord()) {
    project_->setMetronomeBPM(settings.metronomeBPM());
    project_->setMetronomeSignature(settings.metronomeSignature());
  }
  // Reset only now: a merge that fails must leave the take's cell sounding as it did.
  clip->setDefaultAudioSettings();
  clip->setPosterImage(platform::image::Image(clipPoster(poster, clip->frame(), project_->dimension())));
  clip->setAudioURL(audio);
  clip->setNoHeadphones(!SBCameraView::isHeadphoneAttached());
  const auto composite = openMerged(video);
  const double compositeDuration = composite ? composite->duration().seconds() : 0;
  const bool spanGiven = metadata.contains(gridTimeRangeKey);
  clip->setDuration(spanGiven ? std::min(span.end().seconds(), compositeDuration) : compositeDuration);
  if (project_->recordedClipAssets().size() == 1) {
    settings.setRecordingInterval(clip->duration());
    settings.setCustomTimeInterval(clip->duration());
    project_->setDuration(clip->duration());
  }
  clip->setSonbrixID(QString());
  clip->setFilteredAudioURL(QUrl());
  clip->setHasRecordingChanges(true);
  clip->setHasAppendRecording(span.start > MediaTime::zero());
  // The take stops waiting in the very save that names its composite.
  const auto pending = project_->recordingMetadata();
  if (pending && pending->value(SBRecordingMetadata::videoURLKey).toUrl().fileName() == camera.fileName()) {
    project_->setRecordingMetadata(std::nullopt);
  }
  project_->commit();
}

// The take may still be the project's pending one on disk: its files go with the save
// that stops it waiting.
void SBVocalyneAssetMerge::discardRecordingMetadata(const QVariantMap& metadata) {
  SBAsset::removeAfterSave(metadata.value(SBRecordingMetadata::videoURLKey).toUrl());
  SBAsset::removeAfterSave(metadata.value(SBRecordingMetadata::audioURLKey).toUrl());
}

void SBVocalyneAssetMerge::renderMergeVideoFast(bool fast, const QUrl& video, const MediaTime& startTime,
                                                const MediaTimeRange& timeRange,
                                                const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler) {
  if (!handler) return;
  const SBAcceptPlan plan = planAccept(fast, timeRange, *clip);
  qCInfo(lcRender).noquote() << "Accepting the take:" << plan;
  switch (plan.path) {
    case SBAcceptPlan::Path::TrimCamera:
      return cutCamera(video, plan, clip, handler);
    case SBAcceptPlan::Path::JoinWithBridge:
      return renderBridgeAndJoin(video, startTime, plan, clip, handler);
    case SBAcceptPlan::Path::RenderSpan:
      return renderSpanAndJoin(video, startTime, plan, clip, handler);
    case SBAcceptPlan::Path::FullMerge:
      return renderFullMerge(video, startTime, plan, clip, handler);
  }
}

SBAcceptPlan SBVocalyneAssetMerge::planAccept(bool fast, const MediaTimeRange& timeRange, const SBClipAsset& clip) {
  if (!fast) return planFullMerge(timeRange, clip, QStringLiteral("the take was not recorded for the fast path"));
  if (project_->filterTypePerm() != 0) {
    return planFullMerge(timeRange, clip,
                         QStringLiteral("the take is rendered with the whole composite: the project's filter is drawn"
                                        " over both"));
  }
  const bool othersRecorded = this->othersRecorded(clip);
  composite_.reset();  // the composite of an earlier merge may have been replaced since
  if (othersRecorded) {
    if (const auto why = whyTheCameraCannotStandForOtherCells(timeRange)) return planRenderSpan(timeRange, clip, *why);
  }
  const auto composite = openComposite();
  const auto tracks = composite ? composite->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
  SBAcceptPlan plan;
  plan.take = timeRange;
  if (!othersRecorded || (!tracks.empty() && tracks.front().timeRange.duration <= timeRange.duration)) {
    // The camera file already holds whole grid frames on the project's time line, the other
    // cells as the camera showed them: the composite's.
    plan.path = SBAcceptPlan::Path::TrimCamera;
    plan.end = timeRange.end();
    plan.tags = compositeTagsAfterTake(clip, timeRange.end(), composite != nullptr);
    plan.reason = QStringLiteral("the camera file shows every cell over the whole composite");
    return plan;
  }
  if (tracks.empty()) {
    return planFullMerge(timeRange, clip, QStringLiteral("the composite has no picture to follow the take"));
  }
  plan.path = SBAcceptPlan::Path::JoinWithBridge;
  plan.end = endAfterTake(timeRange, tracks.back());
  plan.keptFrom = firstUnchangedKeyFrame(clip, timeRange.end());
  plan.tags = compositeTagsAfterTake(clip, timeRange.end(), true);
  plan.reason = plan.keptFrom ? QStringLiteral("the composite's frames from its key frame on do not change")
                              : QStringLiteral("every frame after the take changes");
  return plan;
}

MediaTime SBVocalyneAssetMerge::endAfterTake(const MediaTimeRange& timeRange, const AssetTrack& composite) const {
  // The full merge's length: the composite's, up to the project's.
  const MediaTime projectEnd = MediaTime::withSeconds(project_->duration(), MediaTime::nanosecondScale);
  const MediaTime compositeEnd = composite.timeRange.end();
  return std::max(timeRange.end(), projectEnd > MediaTime::zero() ? std::min(compositeEnd, projectEnd) : compositeEnd);
}

SBAcceptPlan SBVocalyneAssetMerge::planFullMerge(const MediaTimeRange& timeRange, const SBClipAsset& clip,
                                                 const QString& reason) {
  const auto composite = othersRecorded(clip) ? openComposite() : nullptr;
  const auto tracks = composite ? composite->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
  SBAcceptPlan plan;
  plan.path = SBAcceptPlan::Path::FullMerge;
  plan.take = timeRange;
  // The take alone lasts its span; over the composite, the longer of the two up to the project's length.
  plan.end = tracks.empty() ? timeRange.duration
                            : std::min(std::max(tracks.back().timeRange.duration, timeRange.end()),
                                       MediaTime::withSeconds(project_->duration(), MediaTime::nanosecondScale));
  plan.tags = compositeTagsAfterTake(clip, timeRange.end(), !tracks.empty());
  plan.reason = reason;
  return plan;
}

bool SBVocalyneAssetMerge::othersRecorded(const SBClipAsset& clip) const {
  const auto recorded = project_->recordedClipAssets();
  return std::any_of(recorded.begin(), recorded.end(), [&](const auto& other) { return other.get() != &clip; });
}

std::shared_ptr<Asset> SBVocalyneAssetMerge::openComposite(Error* error) {
  const QString path = project_->videoURL().toLocalFile();
  if (!composite_ || composite_->path() != path) composite_ = Asset::open(path, error);
  return composite_;
}

std::optional<MediaTime> SBVocalyneAssetMerge::firstUnchangedKeyFrame(const SBClipAsset& clip,
                                                                      const MediaTime& takeEnd) {
  const auto composite = openComposite();
  const auto tracks = composite ? composite->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
  if (tracks.empty()) return std::nullopt;
  // What the composite shows in the cell, not what the clip holds now: a take deleted since
  // is still drawn there, and the cell turns black after the new take only by rendering.
  const auto shownUntil = compositeCells().takeEndIn(clip.spotID());
  if (!shownUntil) {
    qCInfo(lcRender) << "The composite does not say what its cells show, so the take's cell is rendered black up to"
                        " its end";
    return std::nullopt;
  }
  const MediaTime changedUntil = std::max(takeEnd, *shownUntil);
  Error error;
  const auto keyFrames = platform::media::keyFrameTimes(composite->path(), tracks.back().trackId, &error);
  if (keyFrames.empty()) {
    qCWarning(lcRender) << "The composite's key frames cannot be read, so the take's cell is rendered black up to its"
                           " end:"
                        << error.description();
    return std::nullopt;
  }
  for (const MediaTime& keyFrame : keyFrames) {
    if (keyFrame >= tracks.back().timeRange.end()) break;
    if (keyFrame >= changedUntil) return keyFrame;
  }
  return std::nullopt;
}

SBCompositeCells SBVocalyneAssetMerge::compositeCells() const {
  return SBCompositeCells::ofComposite(project_->videoURL().toLocalFile(), project_->identifier());
}

QVariantMap SBVocalyneAssetMerge::compositeTagsAfterTake(const SBClipAsset& clip, const MediaTime& takeEnd,
                                                         bool keepsOtherCells) const {
  QStringList spots;
  for (const auto& cell : project_->clips()) spots << cell->spotID();
  // What the other cells of a composite without this project's account show stays unknown:
  // a clip's length says how long its take lasts, not how long a video drawn elsewhere (a
  // received collaboration's, an earlier version's) shows it.
  const SBCompositeCells cells = keepsOtherCells ? compositeCells() : SBCompositeCells::black(spots);
  return cells.withTake(clip.spotID(), takeEnd).tags(project_->identifier());
}

void SBVocalyneAssetMerge::cutCamera(const QUrl& video, const SBAcceptPlan& plan,
                                     const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler) {
  Error error;
  const auto camera = Asset::open(video.toLocalFile(), &error);
  if (!camera) return handler({}, {}, error, 1.0);
  // A camera that fell behind (a busy machine) may stop its pictures before the take's
  // sound ends: the last one stays up to the span's end, so the composite is as long as the take.
  auto composition = platform::media::Composition::withAsset(*camera);
  for (const AssetTrack& source : camera->tracksWithMediaType(MediaType::Video)) {
    if (!source.timeRange.duration.isNumeric() || source.timeRange.end() >= plan.take.end()) continue;
    composition->removeTrack(source.trackId);
    const MediaTimeRange range{source.timeRange.start, plan.take.end() - source.timeRange.start};
    if (!composition->addMutableTrack(MediaType::Video, source.trackId)
             ->insertTimeRange(range, *camera, source, range.start, &error)) {
      return handler({}, {}, error, 1.0);
    }
  }
  copyMovie(
      composition, plan.take, plan.tags,
      [self = shared_from_this(), video, plan, clip, handler](const QUrl& cut, const std::optional<Error>& failure) {
        if (failure) return handler({}, {}, failure, 1.0);
        // The camera file's time line is the project's: the take starts where its span does.
        self->handOverChecked(plan, Frames::Copied, video, plan.take.start, clip, cut, handler);
      });
}

void SBVocalyneAssetMerge::renderBridgeAndJoin(const QUrl& video, const MediaTime& startTime, const SBAcceptPlan& plan,
                                               const std::shared_ptr<SBClipAsset>& clip, MergeHandler handler) {
  const MediaTimeRange bridge = plan.bridge();
  if (bridge.duration <= MediaTime::zero()) return joinTakeWithBridge(video, startTime, plan, clip, {}, handler);
  const auto take = Asset::open(video.toLocalFile(), nullptr);
  const auto takeTracks = take ? take->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
  // The fill is tagged as the take's stream is, tag for tag: one the take leaves out stays
  // out rather than becoming the writer's default or the compositor's.
  const platform::media::ColorAttachments takeColours =
      takeTracks.empty() ? platform::media::ColorAttachments{}
                         : takeTracks.back().colorAttachments.withEmptyNamedUnknown();
  renderFillVideo(bridge.start, bridge.end(), clip, takeColours,
                  [self = shared_from_this(), video, startTime, plan, clip, handler](
                      const QUrl& fill, const std::optional<Error>& error, double progress) {
                    if (progress < 1.0) return handler({}, {}, std::nullopt, std::min(progress, mergeShare));
                    if (error) return handler({}, {}, error, 1.0);
                    self->joinTakeWithBridge(video, startTime, plan, clip, fill, handler);
                  });
}

void SBVocalyneAssetMerge::joinTakeWithBridge(const QUrl& video, const MediaTime& startTime, const SBAcceptPlan& plan,
                                              const std::shared_ptr<SBClipAsset>& clip, const QUrl& fill,
                                              MergeHandler handler) {
  const auto kept = plan.kept();
  Error error;
  const auto take = Asset::open(video.toLocalFile(), &error);
  const auto tail = take && !fill.isEmpty() ? Asset::open(fill.toLocalFile(), &error) : nullptr;
  const auto composite = take && kept ? openComposite(&error) : nullptr;
  const auto lastTrack = [](const std::shared_ptr<Asset>& asset) {
    const auto tracks = asset ? asset->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
    return tracks.empty() ? std::nullopt : std::optional<AssetTrack>(tracks.back());
  };
  const auto takeTrack = lastTrack(take), tailTrack = lastTrack(tail), keptTrack = lastTrack(composite);
  // Each piece at its own place on the composite's time line: the take over its span, the
  // bridge over the plan's, and the kept frames where they were.
  const MediaTimeRange bridge = plan.bridge();
  auto composition = std::make_shared<platform::media::Composition>();
  const auto track = composition->addMutableTrack(MediaType::Video);
  const bool built =
      takeTrack && (fill.isEmpty() || tailTrack) && (!kept || keptTrack) &&
      track->insertTimeRange({startTime, plan.take.duration}, *take, *takeTrack, plan.take.start, &error) &&
      (!tailTrack || track->insertTimeRange({tailTrack->timeRange.start, bridge.duration}, *tail, *tailTrack,
                                            bridge.start, &error)) &&
      (!keptTrack || track->insertTimeRange(*kept, *composite, *keptTrack, kept->start, &error));
  if (!built) {
    removeFile(fill);
    return handler({}, {}, error, 1.0);
  }
  // The fill is encoded as the camera encodes, so its packets follow the take's unchanged. A
  // track keeps one stream description, so a fill that came out otherwise is encoded once more.
  const QSizeF takeSize = takeTrack->naturalSize;
  const QSizeF fillSize = tailTrack ? tailTrack->naturalSize : takeSize;
  const int trackID = track->trackID();
  exportMovie(
      composition, nullptr, QString::fromLatin1(platform::media::ExportPreset::passthrough),
      {MediaTime::zero(), plan.end}, 1.0,
      [self = shared_from_this(), composition, trackID, video, startTime, plan, clip, takeSize, fillSize, fill,
       handler](const QUrl& joined, const std::optional<Error>& failure, double progress) {
        if (progress < 1.0) return;
        if (failure && plan.kept()) {
          removeFile(fill);
          qCWarning(lcRender) << "The composite's frames after the take cannot follow it unchanged, so they are"
                                 " rendered again:"
                              << failure->description();
          return self->renderBridgeAndJoin(video, startTime, plan.renderedToTheEnd(), clip, handler);
        }
        if (failure) {
          qCWarning(lcRender) << "The take cannot be joined to the rest unchanged, so both are encoded once more:"
                              << failure->description();
          return self->encodeTakeWithFill(
              composition, trackID, plan, takeSize, fillSize, fill,
              [self, video, startTime, plan, clip, handler](const QUrl& encoded, const std::optional<Error>& failure,
                                                            double progress) {
                if (progress < 1.0) return;
                if (failure) return handler({}, {}, failure, 1.0);
                self->handOverChecked(plan, Frames::Rendered, video, startTime, clip, encoded, handler);
              });
        }
        removeFile(fill);
        self->handOverChecked(plan, Frames::Copied, video, startTime, clip, joined, handler);
      },
      std::nullopt, plan.tags);
}

void SBVocalyneAssetMerge::encodeTakeWithFill(std::shared_ptr<platform::media::Composition> composition, int track,
                                              const SBAcceptPlan& plan, QSizeF size, QSizeF tailSize, const QUrl& fill,
                                              ExportHandler handler) {
  const MediaTime takeEnd = plan.take.end();
  auto takePart = std::make_shared<platform::media::LayerVideoCompositionInstruction>();
  takePart->setTimeRange({MediaTime::zero(), takeEnd});
  takePart->setLayerInstructions({{track, QTransform()}});
  auto tailPart = std::make_shared<platform::media::LayerVideoCompositionInstruction>();
  tailPart->setTimeRange({takeEnd, composition->duration() - takeEnd});
  tailPart->setLayerInstructions(
      {{track, QTransform::fromScale(size.width() / tailSize.width(), size.height() / tailSize.height())}});
  auto videoComposition = std::make_shared<platform::media::VideoComposition>();
  videoComposition->renderSize = size.toSize();
  videoComposition->instructions = {takePart, tailPart};
  const QString preset = std::max(size.width(), size.height()) > 1280 ? platform::media::ExportPreset::preset1920x1080
                                                                      : platform::media::ExportPreset::preset1280x720;
  exportMovie(
      composition, videoComposition, preset, {MediaTime::zero(), plan.end}, 1.0,
      [fill, handler](const QUrl& joined, const std::optional<Error>& failure, double progress) {
        if (progress < 1.0) return;
        removeFile(fill);
        handler(joined, failure, 1.0);
      },
      SBVideoFrameWriter::cameraEncoderSettings(size.toSize()), plan.tags);
}
