// Loading a just-recorded take for review: the take composed live into its cell
// over the project's composite video, with the other takes' sound.
#include "studio/preview/SBVideoPreviewView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/image/ImageOperations.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTimeCoding.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoComposition.h"
#include "studio/audio/SBClipEffectMetadata.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppImageCacheTable.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBGridMergeCompositor.h"
#include "studio/composition/SBGridMergeCompositorFiltered.h"
#include "studio/preview/Logging.h"
#include "studio/preview/SBCompositionImageGenerator.h"
#include "studio/preview/SBPreviewPlayerBuilder.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <QFileInfo>

#include <algorithm>

using platform::foundation::DispatchQueue;
using platform::image::LazyImage;
using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::AudioMix;
using platform::media::AudioMixInputParameters;
using platform::media::Composition;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;
using platform::media::PlayerItem;
using platform::media::VideoComposition;

namespace {

const QString failedEventName = QStringLiteral("loadRecordedPreviewVideoFailed");
const QString reasonKey = QStringLiteral("reason");
// A trimmer thumbnail is at most this large on either side, in pixels.
constexpr int thumbnailSide = 320;
constexpr quint64 thumbnailCacheCapacity = 600;
constexpr double thumbnailCacheExpiration = 86400;
constexpr double maskBorderWidth = 4;

// Null stands for any file that cannot be used: a URL with no local path, a path that is not a
// regular file, or a failed open. Callers pass that null on as an absent asset and do not check it
// here.
std::shared_ptr<Asset> openFile(const QUrl& url) {
  const QString path = url.toLocalFile();
  return path.isEmpty() || !QFileInfo(path).isFile() ? nullptr : Asset::open(path, nullptr);
}

// A null asset and an asset without such a track both give nullopt, so the result of openFile can
// be passed in unchecked.
std::optional<AssetTrack> firstTrack(const std::shared_ptr<Asset>& asset, MediaType type) {
  if (!asset) return std::nullopt;
  const auto tracks = asset->tracksWithMediaType(type);
  return tracks.empty() ? std::nullopt : std::optional(tracks.front());
}

std::optional<AssetTrack> lastTrack(const std::shared_ptr<Asset>& asset, MediaType type) {
  if (!asset) return std::nullopt;
  const auto tracks = asset->tracksWithMediaType(type);
  return tracks.empty() ? std::nullopt : std::optional(tracks.back());
}

}  // namespace

// The files of a review, opened off the main thread.
struct SBVideoPreviewView::ReviewFiles {
  // The one file a review cannot do without: buildReview returns false when it is null or has no
  // video track. The composite and the black clip may be null.
  std::shared_ptr<Asset> take;
  std::shared_ptr<Asset> composite;
  std::shared_ptr<Asset> black;
  std::vector<std::shared_ptr<Asset>> audio;  // one per entry; null where the entry plays nothing

  // Opens every file of the review in one go and touches no view state, which is what lets it run
  // on a background queue.
  static ReviewFiles open(const QUrl& take, const QUrl& composite, const QUrl& black, const QVariantList& entries) {
    ReviewFiles files{openFile(take), openFile(composite), openFile(black), {}};
    for (const QVariant& value : entries) {
      const QVariantMap entry = value.toMap();
      std::shared_ptr<Asset> audio;
      // A missing or non-numeric volume reads as 0, so such an entry counts as silent and its file
      // is not opened.
      if (entry.value(SBClipEffectMetadata::volumeKey).toDouble() > 0)
        audio = openFile(entry.value(SBClipEffectMetadata::urlKey).toUrl());
      // Null is stored instead of skipping the entry, because buildReview pairs this list with the
      // metadata by index. Volumes of 1, 0 and 0.5 give an asset, null, an asset.
      files.audio.push_back(audio && !audio->tracksWithMediaType(MediaType::Audio).empty() ? audio : nullptr);
    }
    return files;
  }
};

// Converts the entries for the overload that takes maps. An entry that is not a map becomes an
// empty map, so count and order are kept.
void SBVideoPreviewView::loadVideo(const QUrl& videoURL, const QVariantList& audioMetadata, bool loop,
                                   std::function<void()> completion) {
  QList<QVariantMap> entries;
  for (const QVariant& entry : audioMetadata) entries << entry.toMap();
  loadVideo(videoURL, entries, loop, std::move(completion));
}

// Picks project and clip on the calling thread, opens the files on the global queue and returns to
// the main queue to build. The completion runs at once when the take has no picture, and otherwise
// when the view is ready to display.
void SBVideoPreviewView::loadRecordedPreviewVideo(const QUrl& videoURL, const MediaTime& startTime,
                                                  const MediaTime& resumeRecordingTime,
                                                  const QVariantList& audioMetadata, bool loop,
                                                  std::function<void()> completion) {
  // The completion is required: without one nothing is loaded at all.
  if (!completion) return;
  // buildReview appends to this list, and the track IDs in it belong to the previous composition,
  // so it has to be emptied first.
  recordingGridAudioClips_.clear();
  QString spotID;
  for (const QVariant& entry : audioMetadata) {
    // If several entries carry the key, the last one decides the spot.
    if (entry.toMap().contains(SBPreviewPlayerBuilder::recordingSpotIDKey))
      spotID = entry.toMap().value(SBPreviewPlayerBuilder::recordingSpotIDKey).toString();
  }
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // The empty check matters because an empty string converts to 0, which would select the clip at
  // index 0. Without a spot there is neither a clip nor a composite, and the take is reviewed
  // without the other takes' picture.
  const auto clip = project && !spotID.isEmpty() ? project->clipAssetAtIndex(spotID.toInt()) : nullptr;
  const QUrl composite = project && !spotID.isEmpty() ? project->videoURL() : QUrl();
  const QUrl black = project ? project->blackVideo() : QUrl();
  // The view is captured weakly so that slow file access does not keep it alive. Project and clip
  // are captured as they are now, so a later change of the working project does not affect this
  // review.
  DispatchQueue::global().async([weak = weakSelf(), videoURL, composite, black, audioMetadata, startTime,
                                 resumeRecordingTime, loop, project, clip, completion = std::move(completion)] {
    auto files = std::make_shared<ReviewFiles>(ReviewFiles::open(videoURL, composite, black, audioMetadata));
    DispatchQueue::main().async(
        [weak, files, audioMetadata, startTime, resumeRecordingTime, loop, project, clip, completion] {
          const auto self = weak.lock();
          // When the view has gone meanwhile, the result is dropped and the completion is not
          // called.
          if (!self) return;
          // Without a picture to review there is nothing to build.
          if (!self->buildReview(*files, audioMetadata, startTime, resumeRecordingTime, loop, project, clip))
            return completion();
          self->performBlockWhenReadyToDisplay(completion);
        });
  });
}

// Builds the composition in order: sound, the take, then the composite and its black filler,
// followed by the instruction, the thumbnails and the player item. It returns false only before
// any state has changed; a track that cannot be placed later on is logged and the build goes on.
bool SBVideoPreviewView::buildReview(const ReviewFiles& files, const QVariantList& audioMetadata,
                                     const MediaTime& startTime, const MediaTime& resumeRecordingTime, bool loop,
                                     const std::shared_ptr<SBVocalyneAsset>& project,
                                     const std::shared_ptr<SBClipAsset>& clip) {
  const auto takeTrack = firstTrack(files.take, MediaType::Video);
  if (!takeTrack) return false;
  const auto backTrack = firstTrack(files.composite, MediaType::Video);
  const auto blackTrack = lastTrack(files.black, MediaType::Video);

  // The review lasts as long as the project, or as the take alone when no other take is recorded.
  MediaTime limit = MediaTime::withSeconds(project ? project->duration() : 0, MediaTime::nanosecondScale);
  bool othersRecorded = false;
  if (project) {
    for (const auto& other : project->recordedClipAssets()) othersRecorded |= other != clip;
  }
  // A composite's own track length takes precedence over the project's stated duration: with a
  // project of 10 s and a composite track of 9.8 s, the limit is 9.8 s. The stated duration
  // remains only when others are recorded but there is no composite track.
  if (!othersRecorded) {
    limit = files.take->duration();
  } else if (backTrack) {
    limit = backTrack->timeRange.duration;
  }

  auto composition = std::make_shared<Composition>();
  std::vector<AudioMixInputParameters> inputs;
  platform::foundation::Error error;
  for (qsizetype i = 0; i < audioMetadata.size(); ++i) {
    const auto& asset = files.audio[size_t(i)];
    if (!asset) continue;
    const QVariantMap entry = audioMetadata[i].toMap();
    const AssetTrack source = asset->tracksWithMediaType(MediaType::Audio).front();
    // The start time is an offset into the sound file, and what follows it is placed at zero. With
    // a start of 0.5 s, a source ending at 6 s and a limit of 5 s, the range 0.5 to 5 s is
    // inserted, which plays for 4.5 s.
    const MediaTime from = platform::media::timeFromVariant(entry.value(QStringLiteral("recordedAudioStartTime")))
                               .value_or(MediaTime::zero());
    const MediaTime to = std::min(limit, source.timeRange.end());
    const auto track = composition->addMutableTrack(MediaType::Audio);
    if (!track->insertTimeRange({from, to - from}, *asset, source, MediaTime::zero(), &error)) {
      qCWarning(lcPreview) << "A take's sound could not be placed:" << error.description();
    }
    inputs.push_back({track->trackID(), entry.value(SBClipEffectMetadata::volumeKey).toDouble(), nullptr});
    // The new take's track is the one the trim end silences.
    if (entry.contains(SBPreviewPlayerBuilder::recordingSpotIDKey))
      recordingGridAudioClips_.push_back(track->trackID());
  }

  const auto takeInComposition = composition->addMutableTrack(MediaType::Video);
  // Three bounds apply: the track's length, the review's limit and what is left of the track after
  // startTime. For a track from 0 to 8 s, a start at 3 s and a limit of 10 s, the smallest is 5 s.
  const MediaTime takeLength = std::min({takeTrack->timeRange.duration, limit, takeTrack->timeRange.end() - startTime});
  // startTime is a position in the take's file, resumeRecordingTime the position in the
  // composition. Five seconds placed at a resume time of 2 s fill 2 to 7 s.
  if (!takeInComposition->insertTimeRange({startTime, takeLength}, *files.take, *takeTrack, resumeRecordingTime,
                                          &error)) {
    qCWarning(lcPreview) << "The take could not be placed:" << error.description();
  }

  const QSizeF dimension = project ? project->dimension() : takeTrack->naturalSize;
  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  const QRectF frame = clip ? clip->frame() : QRectF();
  // The vertical position is turned to count from the opposite edge. In a project 720 high, a cell
  // at y 0 with height 360 gets y 360.
  instruction->setGridRect(QRectF(frame.x(), dimension.height() - frame.bottom(), frame.width(), frame.height()));
  const auto pending = project ? project->recordingMetadata() : std::nullopt;
  instruction->setCapturedFrameMeta(pending ? pending->value(SBRecordingMetadata::capturedFrameMetaKey).toMap()
                                            : QVariantMap());
  instruction->setGridTrackID(takeInComposition->trackID());
  // Chooses the compositor further down. It stays false without a composite, since only that
  // branch creates a filter.
  bool filtered = false;
  if (backTrack) {
    const auto back = composition->addMutableTrack(MediaType::Video);
    if (!back->insertTimeRange({MediaTime::zero(), std::min(backTrack->timeRange.duration, limit)}, *files.composite,
                               *backTrack, MediaTime::zero(), &error)) {
      qCWarning(lcPreview) << "The project video could not be placed:" << error.description();
    }
    auto filter = std::make_shared<QXVideoCompositorFilter>(project ? int(project->filterTypePerm()) : 0);
    if (project) filter->setColorTintImage(LazyImage::withBitmap(project->colorTintImageForCilpAsset(clip).bitmap()));
    filtered = filter->filterType() != 0;
    instruction->setFilter(filter);
    instruction->setSourceTracks({back->trackID(), takeInComposition->trackID()});
    // The added 1/120 s is a quarter of the 1/30 s frame duration set below.
    instruction->setBackTrackDuration(back->duration() + MediaTime(1, 120));
    instruction->setBackTrackID(back->trackID());
    instruction->setGridTrackTransform(takeInComposition->preferredTransform());
    instruction->setBackgroundImage(LazyImage::withColor(Qt::black).cropped(QRectF(QPointF(0, 0), dimension)));
    // The trim is read anew at each call, so a changed selection needs no new instruction. The
    // weak capture keeps the instruction from holding the view alive; with no view or no provider
    // the range is empty.
    instruction->setSelectedTrimTimeRange([weak = weakSelf()] {
      const auto self = weak.lock();
      return self && self->selectedTrimTimeRange_ ? self->selectedTrimTimeRange_()
                                                  : MediaTimeRange{MediaTime::zero(), MediaTime::zero()};
    });
    if (blackTrack) {
      const auto filler = composition->addMutableTrack(MediaType::Video);
      const MediaTimeRange half{MediaTime::zero(), MediaTime(1, 2)};
      if (filler->insertTimeRange(half, *files.black, *blackTrack, MediaTime::zero(), &error)) {
        // Stretches half a second of black over the whole composition, by a factor of 24 for one
        // of 12 s. This has to follow the other insertions, because the composition's duration is
        // read here.
        filler->scaleTimeRange(half, composition->duration());
        instruction->setEmptyTrackID(filler->trackID());
        // The filler joins the source tracks only once it has been placed, behind the composite
        // and the take.
        auto sources = instruction->sourceTracks();
        sources.push_back(filler->trackID());
        instruction->setSourceTracks(sources);
      }
    }
  } else {
    // With no composite there is no filter object, so the tint goes directly on the instruction
    // and the take is its only source.
    if (project) instruction->setColorTintImage(LazyImage::withBitmap(project->colorTintImage().bitmap()));
    instruction->setIsPreview(true);
    instruction->setSourceTracks({takeInComposition->trackID()});
  }
  instruction->setEnableBackgrounding(false);
  // The take can reach past the limit when it resumes late: 8 s placed at 4 s make a composition
  // of 12 s, which a limit of 10 s cuts to 10.
  instruction->setTimeRange({MediaTime::zero(), std::min(composition->duration(), limit)});
  const auto grid = project ? project->frameGrid() : std::nullopt;
  if (grid && clip) {
    // The spot counts from one in the mask's ID: spot 0 of grid "7" gives "7-1".
    const QString gridID = QStringLiteral("%1-%2")
                               .arg(grid->value(QString::fromLatin1(SBGridKey::identifier)).toString())
                               .arg(clip->spotID().toLongLong() + 1);
    const QSizeF maskSize = backTrack ? backTrack->naturalSize : dimension;
    if (const auto mask = SBFrameFactory::customGridFilterMaskImageForGridID(gridID, *grid, maskSize, maskBorderWidth))
      instruction->setCustomFrameMask(LazyImage::withBitmap(mask->bitmap()));
  }
  instruction->setCustomFrameWidth(dimension.width());

  auto videoComposition = std::make_shared<VideoComposition>();
  videoComposition->instructions = {instruction};
  videoComposition->frameDuration = MediaTime(1, 30);
  // Half of each side means a quarter of the pixels: 1280 by 720 is rendered at 640 by 360.
  videoComposition->renderSize = (dimension / 2).toSize();
  if (filtered) {
    videoComposition->customVideoCompositor = [] { return std::make_shared<SBGridMergeCompositorFiltered>(); };
  } else {
    videoComposition->customVideoCompositor = [] { return std::make_shared<SBGridMergeCompositor>(); };
  }

  // The thumbnails render from the same composition and instruction as the player, so both must be
  // complete by now.
  prepareThumbnails(composition, videoComposition, project, clip);

  auto item = PlayerItem::create(composition);
  item->setSeekingWaitsForVideoCompositionRendering(false);
  item->setVideoComposition(videoComposition);
  item->setAudioMix(std::make_shared<AudioMix>(AudioMix{std::move(inputs)}));
  startItem(std::move(item), loop);
  // A missing audio output does not fail the review: the event is tracked, the player gets no
  // master clock here, and the method still returns true.
  if (const auto output = platform::media::AudioOutput::defaultOutput()) {
    player_->setMasterClock(output->clock());
  } else {
    SBAppAnalytics::sharedInstance().track(
        failedEventName, {{reasonKey, QStringLiteral("CMAudioClockCreate failed with code %1").arg(-1)}});
  }
  return true;
}

// Sets up the cache, the generator and the overlay for the take's thumbnails. The overlay is the
// project's background scaled to thumbnail size, with the clip's cell passed as the rectangle to
// fill.
void SBVideoPreviewView::prepareThumbnails(std::shared_ptr<const Composition> composition,
                                           std::shared_ptr<const VideoComposition> videoComposition,
                                           const std::shared_ptr<SBVocalyneAsset>& project,
                                           const std::shared_ptr<SBClipAsset>& clip) {
  // A fresh cache per take: thumbnails of an earlier take are never shown for this one.
  thumbnailCache_ = std::make_shared<SBAppImageCacheTable>(SBAsset::getUniqueIdentifier(), thumbnailCacheCapacity,
                                                           thumbnailCacheExpiration);
  thumbnailGenerator_ =
      std::make_shared<SBCompositionImageGenerator>(std::move(composition), std::move(videoComposition));
  thumbnailGenerator_->setMaximumSize(QSize(thumbnailSide, thumbnailSide));
  // Cleared before the early returns, so that a review without a project, clip or background does
  // not keep the last take's overlay.
  gridThumbnailOverlay_ = {};
  if (!project || !clip) return;
  const platform::image::Image background = project->backgroundImage();
  const QSizeF size = background.size();
  if (size.isEmpty()) return;
  // The smaller factor makes the whole background fit. For 1080 by 1920 it is 320/1920, about
  // 0.167, which gives 180 by 320.
  const double scale = std::min(thumbnailSide / size.width(), thumbnailSide / size.height());
  // The cell is scaled by the same factor, so the clip's frame has to be in the background image's
  // units. Unlike the instruction's grid rectangle, it is not flipped vertically.
  const QRectF cell(clip->frame().topLeft() * scale, clip->frame().size() * scale);
  gridThumbnailOverlay_ =
      platform::image::imageByFillingRect(background, QRectF(0, 0, size.width() * scale, size.height() * scale), cell);
}
