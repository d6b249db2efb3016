/*
 * Exports in two passes, the picture first and then the sound. start checks its input, describes
 * the drawing in a composition instruction and runs the video session; videoPassEnded reopens the
 * written movie, and writeAudio takes a poster and the sound from it. Session callbacks hop to the
 * main queue before they touch any member. The object owns itself through keepAlive_ until the
 * closing step of writeAudio or fail moves that pointer out and makes the final completion call.
 */
#include "studio/editor/SBGuideVideoExport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/image/LazyImage.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AudioExportSession.h"
#include "platform/media/Composition.h"
#include "platform/media/ExportSession.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/VideoComposition.h"
#include "studio/common/SBAppTimer.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBSingleGridCompositor.h"
#include "studio/editor/Logging.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <QFile>

#include <cmath>
#include <vector>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;

namespace {

constexpr double guideExportAudioRate = 44100;

// The picture's size as shown: the stored size turned by the track's transform.
QSizeF guideExportDisplayedSize(const AssetTrack& track) {
  // The translation plays no part in a size, and the absolute value drops the sign a turn brings.
  // For a quarter turn with terms 0, 1, -1, 0, a stored 1920 × 1080 becomes 1080 × 1920.
  const QTransform& t = track.preferredTransform;
  const double nw = track.naturalSize.width(), nh = track.naturalSize.height();
  return {std::abs(t.m11() * nw + t.m21() * nh), std::abs(t.m12() * nw + t.m22() * nh)};
}

void guideExportRemove(const QUrl& file) {
  // An empty URL means that no file was chosen yet, as when the video pass fails before audioURL_
  // is set.
  if (!file.isEmpty()) QFile::remove(file.toLocalFile());
}

}  // namespace

// Defined here because the header only forward-declares SBAppTimer, and the unique_ptr needs the
// complete type to delete it.
SBGuideVideoExport::~SBGuideVideoExport() = default;

// Scales the normalised window to pixels, then measures y from the bottom edge. For 1920 × 1080
// and a window at 0.25, 0.1 sized 0.5 × 0.5, the top-left rectangle is 480, 108, 960 × 540; its
// bottom is at 648, so the result starts at y 1080 - 648 = 432.
QRectF SBGuideVideoExport::cropRect(const QSizeF& displayedSize, const QRectF& placementRect) {
  const double w = displayedSize.width(), h = displayedSize.height();
  const QRectF topLeft(w * placementRect.x(), h * placementRect.y(), w * placementRect.width(),
                       h * placementRect.height());
  return {topLeft.x(), h - topLeft.bottom(), topLeft.width(), topLeft.height()};
}

std::shared_ptr<SBGuideVideoExport> SBGuideVideoExport::start(std::shared_ptr<const Asset> source,
                                                              const QString& presetName,
                                                              std::shared_ptr<SBVocalyneAsset> project,
                                                              std::shared_ptr<SBClipAsset> clip,
                                                              const Placement& placement, Completion completion) {
  // Without a completion there is nobody to report to, so nothing starts and no file is touched.
  if (!completion) return nullptr;
  const auto videoTracks = source ? source->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
  if (videoTracks.empty() || !project || !clip) {
    // This call is made before start returns, so the caller must be ready for its completion to
    // run inside start.
    completion({}, {}, Error{errorDomain, -1, {}}, 1);
    return nullptr;
  }
  const AssetTrack& track = videoTracks.back();
  const QSizeF dimension = project->dimension();
  const auto black = platform::image::LazyImage::withColor(Qt::black).cropped(QRectF(QPointF(), dimension));

  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  instruction->setGridTrackID(track.trackId);
  const QTransform& t = track.preferredTransform;
  // Negating the two off-diagonal terms reverses the sense of the rotation, to match an upward y
  // axis: the terms 0, 1, -1, 0 become 0, -1, 1, 0.
  instruction->setGridTrackTransform(QTransform(t.m11(), -t.m12(), -t.m21(), t.m22(), t.dx(), t.dy()));
  instruction->setEnableBackgrounding(true);
  instruction->setBackgroundImage(black);
  const MediaTime start = MediaTime::withSeconds(placement.startTime, MediaTime::nanosecondScale);
  // The end can't pass the source's own: with a 10-second source, a placement from 2 to 12 seconds
  // keeps 8 seconds from second 2.
  const MediaTime end =
      std::min(source->duration(), MediaTime::withSeconds(placement.endTime, MediaTime::nanosecondScale));
  const MediaTimeRange kept{start, end - start};
  instruction->setTimeRange(kept);
  instruction->setSourceTracks({track.trackId});
  instruction->setBackTrackDuration(kept.duration);

  // The cell in bottom-left coordinates of the project's picture.
  const QRectF cell = clip->frame();
  // In a picture 1280 high, a cell at the top with height 640 has its bottom at 640, so its y
  // becomes 1280 - 640 = 640, the upper half when counted from below.
  const QRectF gridRect(cell.x(), dimension.height() - cell.bottom(), cell.width(), cell.height());
  instruction->setGridRect(gridRect);
  QSizeF shown = guideExportDisplayedSize(track);
  // The crop window is relative to the video as placed, so the displayed size has to be turned as
  // well before cropRect scales the window to it.
  if (placement.rotation != 0) {
    const QTransform r = QTransform().rotateRadians(-placement.rotation);
    shown = QSizeF(std::abs(r.m11() * shown.width() + r.m21() * shown.height()),
                   std::abs(r.m12() * shown.width() + r.m22() * shown.height()));
  }
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.recordingFrame = gridRect;
  meta.recordingFrameCrop = cropRect(shown, placement.rect);
  meta.transform = QTransform().rotateRadians(-placement.rotation);
  QVariantMap frameMeta = meta.toDictionary();
  // An unturned video carries no transform entry at all, rather than an identity one.
  if (placement.rotation == 0) frameMeta.remove(SBRecordingMetadata::CapturedFrameMeta::transformKey);
  instruction->setCapturedFrameMeta(frameMeta);

  auto composition = std::make_shared<platform::media::VideoComposition>();
  composition->instructions = {instruction};
  // One frame lasts 1/30 of a second, so the export runs at 30 frames per second whatever the
  // source's rate.
  composition->frameDuration = MediaTime(1, 30);
  composition->renderSize = dimension.toSize();
  composition->customVideoCompositor = [] { return std::make_shared<SBSingleGridCompositor>(); };

  const std::shared_ptr<SBGuideVideoExport> self(new SBGuideVideoExport());
  self->clip_ = std::move(clip);
  self->completion_ = std::move(completion);
  self->videoURL_ = project->generateNewVideoURL();
  // Clears anything already at the output path before the session writes there.
  guideExportRemove(self->videoURL_);
  self->videoSession_ =
      platform::media::ExportSession::create(platform::media::Composition::withAsset(*source), presetName);
  self->videoSession_->setOutputPath(self->videoURL_.toLocalFile());
  self->videoSession_->setOutputFileType(platform::media::MovieFileType::QuickTimeMovie);
  self->videoSession_->setShouldOptimizeForNetworkUse(true);
  // The same range as the instruction's, so that the instruction covers every exported frame.
  self->videoSession_->setTimeRange(kept);
  self->videoSession_->setVideoComposition(composition);
  // A deliberate cycle: the timer and session callbacks hold the export only weakly, so without it
  // the export would vanish if the caller dropped the returned pointer. Each ending must move
  // keepAlive_ out, or the object would never be freed.
  self->keepAlive_ = self;
  self->progressTimer_ = std::make_unique<SBAppTimer>();
  // Progress is capped below 1, because 1 is kept for the final call: a session at 0.98 is
  // reported as 0.95.
  self->progressTimer_->scheduledTimerWithTimeInterval(progressInterval, true, [weak = self->weak_from_this()] {
    const auto running = weak.lock();
    if (running && running->completion_)
      running->completion_({}, {}, std::nullopt,
                           std::min(double(running->videoSession_->progress()), largestVideoProgress));
  });
  self->videoSession_->exportAsynchronously([weak = self->weak_from_this()] {
    DispatchQueue::main().async([weak] {
      if (const auto running = weak.lock()) running->videoPassEnded();
    });
  });
  return self;
}

void SBGuideVideoExport::videoPassEnded() {
  // The timer stops before anything else, so no progress report can follow the call that ends the
  // export.
  progressTimer_->invalidate();
  if (videoSession_->status() != platform::media::ExportSession::Status::Completed) return fail(videoSession_->error());
  Error error;
  // The sound is taken from the written movie, not the source, and so is already cut to the kept
  // range.
  const std::shared_ptr<const Asset> exported = Asset::open(videoURL_.toLocalFile(), &error);
  if (!exported) return fail(error);
  writeAudio(exported, exported->duration().seconds());
}

// The clip's sound: the exported video's own, else silence of the video's length.
void SBGuideVideoExport::writeAudio(const std::shared_ptr<const Asset>& exported, double seconds) {
  // Stored in the member before any writing, so that fail can delete a half-written file.
  audioURL_ = clip_->generateNewAudioURL();
  guideExportRemove(audioURL_);
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = guideExportAudioRate;
  settings.channelCount = 2;
  const MediaTimeRange whole{MediaTime::zero(), exported->duration()};
  platform::media::ImageGenerator posters(exported);
  posters.setAppliesPreferredTrackTransform(true);
  Error posterError;
  // The poster is optional: its error isn't passed on, and the export goes on with a null image.
  const QImage poster = posters.copyImageAtTime(MediaTime::zero(), nullptr, &posterError);
  // Both ways of writing the sound end here. The completion and keepAlive_ move to locals first,
  // so the members are given up before the caller's code runs, and the export can be freed once
  // this returns.
  const auto finish = [weak = weak_from_this(), poster](const std::optional<Error>& error) {
    const auto self = weak.lock();
    if (!self) return;
    if (error) return self->fail(*error);
    auto completion = std::move(self->completion_);
    const auto keep = std::move(self->keepAlive_);
    completion(platform::image::Image(poster), self->audioURL_, std::nullopt, 1);
  };
  if (exported->tracksWithMediaType(MediaType::Audio).empty()) {
    Error error;
    const platform::media::PcmFormat format{guideExportAudioRate, 2};
    auto writer = platform::media::AssetWriter::createAudio(audioURL_.toLocalFile(), settings, format, &error);
    // Two interleaved samples per frame: 2.5 seconds make 110250 frames and 220500 floats. append
    // is given the count of frames, hence the division by two.
    const std::vector<float> silence(size_t(std::llround(seconds * guideExportAudioRate)) * 2, 0.0f);
    // The steps stop at the first failure. The error comes from the writer if there is one, else
    // from the attempt to create it.
    if (!writer || !writer->append(silence.data(), silence.size() / 2) || !writer->finish())
      return finish(writer ? writer->error() : error);
    return finish(std::nullopt);
  }
  auto audio = platform::media::AudioExportSession::create(exported);
  audio->setOutputPath(audioURL_.toLocalFile());
  audio->setWriterSettings(settings);
  audio->setTimeRange(whole);
  // Capturing the session keeps it alive until its result has been read on the main queue; no
  // member holds it.
  audio->exportAsynchronously([audio, finish] {
    DispatchQueue::main().async([audio, finish] {
      if (audio->status() == platform::media::AudioExportSession::Status::Completed) return finish(std::nullopt);
      finish(audio->error());
    });
  });
}

// Ends the export from either pass. Both files are deleted before the completion runs, so the
// caller never sees partial output, and the self-reference is released on return.
void SBGuideVideoExport::fail(const Error& error) {
  qCWarning(lcEditor) << "guide video export failed:" << error.description();
  guideExportRemove(videoURL_);
  guideExportRemove(audioURL_);
  auto completion = std::move(completion_);
  const auto keep = std::move(keepAlive_);
  if (completion) completion({}, {}, error, 1);
}
