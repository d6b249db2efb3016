/*
 * Rebuilds a posted project from its checked metadata, its video and its joined audio data. The
 * stages form a chain, each starting the next: video download, audio download, building the
 * project with its clips, cutting the audio into files, then applying audio changes and saving.
 * The callbacks hold a shared pointer to the reader, which keeps it alive between stages. clips_
 * runs parallel to the metadata's clips, and the audio stages depend on that. A stage that fails
 * ends in fail, and both endings take completion_ away before calling it, so nothing is reported
 * after the final call.
 */
#include "studio/project/SBCollaborationReader.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSync.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/image/ImageOperations.h"
#include "platform/media/Asset.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/Logging.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBCollaborationAudioData.h"
#include "studio/project/SBCollaborationError.h"
#include "studio/project/SBProjectLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::Error;

// Where each stage's progress lies between 0 and 1.
constexpr double videoShare = 0.4;
// The two values ending in End are points on the scale, while the two ending in Share are widths.
// The last stage runs from 0.9 over 0.09 to 0.99, which leaves 1 for the finished project.
constexpr double audioEnd = 0.8;
constexpr double placedAudioEnd = 0.9;
constexpr double audioChangesShare = 0.09;
constexpr double collaborationReaderLastProgressBeforeEnd = 0.99;
// Together with posterStep this looks at times 0 to 29/30 of a second, so only the first second of
// the video is searched.
constexpr int posterAttempts = 30;
constexpr double posterStep = 1.0 / 30;

QString documentsFile(const QString& name) {
  return QDir(platform::foundation::StandardPaths::documents()).filePath(name);
}

// The rectangle rounded outwards to whole pixels.
QRectF integral(const QRectF& rect) {
  const double left = std::floor(rect.left());
  const double top = std::floor(rect.top());
  // The width comes from the two rounded edges, not from rounding the width. With x 10.6 and width
  // 5 the right edge 15.6 becomes 16, so the result spans 10 to 16, where a rounded width would
  // stop at 15.
  return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

// The size after the track's rotation, with the signs a turn brings in removed. For a quarter turn
// (m12 = 1, m21 = -1, the others 0) a 1920 x 1080 track gives 1080 x 1920.
QSizeF absoluteShownSize(const SBVocalyneAsset::VideoTrack& track) {
  const QTransform& t = track.preferredTransform;
  const QSizeF natural = track.naturalSize;
  return QSizeF(std::abs(t.m11() * natural.width() + t.m21() * natural.height()),
                std::abs(t.m12() * natural.width() + t.m22() * natural.height()));
}

QSizeF clampedSide(QSizeF size) {
  const double side = SBCollaborationMetadata::maximumSide;
  return QSizeF(std::clamp(size.width(), 1.0, side), std::clamp(size.height(), 1.0, side));
}

}  // namespace

void SBCollaborationReader::read(const QVariantMap& metadata, const std::optional<QVariantMap>& collaboration,
                                 const QUrl& audioDataURL, SBVocalyneAsset::AssetCompletion completion) {
  if (!completion) return;
  Error error;
  std::optional<SBCollaborationMetadata> checked = SBCollaborationMetadata::fromDictionary(metadata, &error);
  if (!checked) {
    qCWarning(lcProject, "A posted project cannot be rebuilt: %s", qPrintable(error.description()));
    // A null project at progress 1 means failure; below 1 a null project is just an interim
    // report. Posting it to the main queue means the caller does not get its answer while still
    // inside read.
    DispatchQueue::main().async([completion] { completion(nullptr, 1.0); });
    return;
  }
  // The reader has to be owned by a shared pointer before downloadVideo runs, because that calls
  // shared_from_this. This is also why the constructor starts nothing.
  auto reader =
      std::make_shared<SBCollaborationReader>(std::move(*checked), collaboration, audioDataURL, std::move(completion));
  reader->downloadVideo();
}

SBCollaborationReader::SBCollaborationReader(SBCollaborationMetadata metadata, std::optional<QVariantMap> collaboration,
                                             QUrl audioDataURL, SBVocalyneAsset::AssetCompletion completion)
    : metadata_(std::move(metadata)),
      collaboration_(std::move(collaboration)),
      audioDataURL_(std::move(audioDataURL)),
      completion_(std::move(completion)),
      videoDownload_(documentsFile(videoDownloadName)),
      audioDownload_(documentsFile(audioDownloadName)) {}

void SBCollaborationReader::downloadVideo() {
  SBVocalyneAsset::downloadFileAtURL(
      metadata_.videoURL, QUrl::fromLocalFile(videoDownload_),
      [self = shared_from_this()](const std::optional<QUrl>& location, double progress) {
        // Anything below 1 is an interim report; at 1 the download is over and `location` tells
        // whether it worked. Half of the video counts as 0.2 overall.
        if (progress < 1) {
          self->report(videoShare * progress);
        } else if (!location || !platform::media::Asset::opensWhole(self->videoDownload_)) {
          // Having a file is not enough: it must also open as whole media. Checking now avoids
          // fetching audio for a video that cannot be used.
          self->fail(sbCollaborationError(SBCollaborationErrorCode::DownloadFailed,
                                          QStringLiteral("The project's video could not be downloaded.")));
        } else {
          self->downloadAudio();
        }
      });
}

void SBCollaborationReader::downloadAudio() {
  SBVocalyneAsset::downloadFileAtURL(
      audioDataURL_, QUrl::fromLocalFile(audioDownload_),
      [self = shared_from_this()](const std::optional<QUrl>& location, double progress) {
        if (progress < 1) {
          // The audio fills the stretch from 0.4 to 0.8, so half of it reports 0.6.
          self->report(videoShare + (audioEnd - videoShare) * progress);
        } else if (!location) {
          self->fail(sbCollaborationError(SBCollaborationErrorCode::DownloadFailed,
                                          QStringLiteral("The project's audio could not be downloaded.")));
        } else {
          self->build();
        }
      },
      // The clips' sizes say how long the audio data is: more is not theirs.
      metadata_.audioDataLength);
}

// The order matters: createProject sets the dimension that placeClips and addMissingCells scale
// to, and takePoster must come before placeAudio, because takeAudio later cuts the clips' pictures
// out of the poster.
void SBCollaborationReader::build() {
  // Checked before anything is made: the clips' sizes must account for every byte.
  const qint64 received = QFileInfo(audioDownload_).size();
  if (received != metadata_.audioDataLength) {
    fail(sbCollaborationError(
        SBCollaborationErrorCode::AudioDataMismatch,
        QStringLiteral("The audio data holds %1 bytes, the clips %2.").arg(received).arg(metadata_.audioDataLength)));
    return;
  }
  Error error;
  if (!createProject(&error)) {
    fail(error);
    return;
  }
  placeClips();
  addMissingCells();
  // This can only lengthen the project. A stated 30 seconds with 32.5 recorded becomes 32.5, while
  // 20 recorded leaves 30.
  project_->setDuration(std::max(project_->duration(), project_->recordedDuration()));
  takePoster();
  placeAudio();
}

// On false, project_ may already be set with its folder half filled; build then calls fail, which
// discards it.
bool SBCollaborationReader::createProject(Error* error) {
  project_ = SBVocalyneAsset::insertNewProject(error);
  if (!project_) return false;
  // Until the rebuild is whole, a start after the program was ended removes the folder.
  SBProjectLeftovers::markRebuilding(project_->projectURL().toLocalFile(), true);
  project_->setFrameID(metadata_.frameID);
  project_->setSonbrixURL({});
  project_->setOriginalDuration(metadata_.duration);
  project_->setDuration(metadata_.duration);
  project_->setFilterTypePerm(metadata_.filterTypePerm);
  if (metadata_.backgroundColor) project_->setBackgroundColor(*metadata_.backgroundColor);
  project_->setSonbrixmusic(metadata_.sonbrixmusic);
  project_->setMetronomeMeta(metadata_.metronomeMeta);
  // The new address must be set before the move below, which reads its target from it.
  project_->setVideoURL(project_->generateNewVideoURL());
  if (collaboration_) project_->setCollaborationMeta(*collaboration_);

  // The save that names the composite relies on it being there whole, power cut or not.
  const QString video = project_->videoURL().toLocalFile();
  if (const std::error_code moved = platform::foundation::renameDurably(videoDownload_, video)) {
    *error = sbCollaborationError(SBCollaborationErrorCode::FileFailed,
                                  QStringLiteral("The project's video could not be moved into its folder: %1")
                                      .arg(QString::fromStdString(moved.message())));
    return false;
  }
  const auto inspector = SBVocalyneAsset::videoInspector();
  const QList<SBVocalyneAsset::VideoTrack> tracks =
      inspector ? inspector->videoTracks(project_->videoURL()) : QList<SBVocalyneAsset::VideoTrack>();
  // The video's own track decides size and shape when it can be read, and the last track counts if
  // there are several. The metadata's ratio and dimension are only the fallback, with ratio 0 when
  // none was given.
  if (!tracks.isEmpty()) {
    project_->setDimension(clampedSide(absoluteShownSize(tracks.last())));
    project_->setRatio(SBVocalyneAsset::ratioForAspectClass(project_->aspectRatio()));
  } else {
    const int ratio = metadata_.ratio.value_or(0);
    project_->setRatio(ratio);
    project_->setDimension(metadata_.dimension.value_or(SBVocalyneAsset::referenceSizeForRatio(ratio)));
  }
  // Kept for placeClips, which uses it for clips that have audio but no stated duration.
  videoDuration_ = inspector ? inspector->duration(project_->videoURL()) : 0;
  return true;
}

// Adds exactly one entry to clips_ for each clip of the metadata, so that placeAudio and takeAudio
// can use one index for clip, size and slice.
void SBCollaborationReader::placeClips() {
  // Rectangles travel in the writer's reference frame; they are scaled to this project's size.
  const QSizeF reference = metadata_.dimension.value_or(SBVocalyneAsset::referenceSizeForRatio(project_->ratio()));
  // One factor taken from the widths serves both directions. With a reference 1080 wide and a
  // project 720 wide it is 2/3, so x 540 lands on 360.
  const double scale = project_->dimension().width() / reference.width();
  const QRectF bounds(QPointF(0, 0), project_->dimension());
  for (const SBCollaborationMetadata::Clip& values : metadata_.clips) {
    if (!values.cell) {
      // The null entry keeps later clips at their own index.
      clips_ << nullptr;
      continue;
    }
    auto clip = std::dynamic_pointer_cast<SBClipAsset>(SBAsset::newAsset(SBAsset::clipEntityName));
    project_->addClip(clip);
    clip->setSpotID(QString::number(*values.cell));
    clip->setVolume(values.volume);
    clip->setPan(values.pan);
    clip->setStoredPitch(values.pitch);
    clip->setStoredPitch2400(values.pitch2400);
    clip->setEcho(values.echo);
    clip->setReverb(values.reverb);
    if (values.dynamicProcessor) clip->setDynamicProcessor(*values.dynamicProcessor);
    // A stated duration of 0 counts as given. Without one, a clip with audio takes the video's
    // length, and a clip without audio keeps the duration it was created with.
    if (values.duration) {
      clip->setDuration(*values.duration);
    } else if (values.fileSize > 0) {
      clip->setDuration(videoDuration_);
    }
    clip->setAudioFilterType(values.audioFilterType);
    clip->setNoHeadphones(values.noHeadphones);
    if (values.frame) {
      const QRectF scaled(values.frame->x() * scale, values.frame->y() * scale, values.frame->width() * scale,
                          values.frame->height() * scale);
      // Rounding outwards can push an edge past the project, so the cut to the bounds comes last.
      clip->setFrame(integral(scaled).intersected(bounds));
    }
    clip->setSonbrixID(values.sonbrixID);
    if (values.collaborationMetadata) clip->setCollaborationMetadata(*values.collaborationMetadata);
    clips_ << clip;
  }
}

// These clips are not added to clips_: they have no bytes in the audio data, and takeAudio passes
// them over.
void SBCollaborationReader::addMissingCells() {
  const QMap<int, QRectF> missing = metadata_.missingCellFrames(project_->dimension());
  for (auto cell = missing.cbegin(); cell != missing.cend(); ++cell) {
    auto clip = std::dynamic_pointer_cast<SBClipAsset>(SBAsset::newAsset(SBAsset::clipEntityName));
    project_->addClip(clip);
    clip->setSpotID(QString::number(cell.key()));
    clip->setFrame(cell.value());
  }
}

void SBCollaborationReader::takePoster() {
  const auto inspector = SBVocalyneAsset::videoInspector();
  // A null frame moves on to the next time step. If none can be read, or there is no inspector,
  // the project simply has no poster and takeAudio leaves the clips' pictures alone.
  for (int attempt = 0; inspector && attempt < posterAttempts; ++attempt) {
    const platform::image::Image frame = inspector->frameAt(project_->videoURL(), attempt * posterStep);
    if (frame.isNull()) continue;
    project_->setPosterImage(platform::image::Image(frame.uprightBitmap()));
    return;
  }
}

void SBCollaborationReader::placeAudio() {
  QList<qint64> sizes;
  QList<QString> slices;
  for (qsizetype i = 0; i < metadata_.clips.size(); ++i) {
    const qint64 size = metadata_.clips[i].fileSize;
    // Every size goes in, also that of a clip left out, because split requires the sizes to add up
    // to the whole file.
    sizes << size;
    // Bytes of a clip that was left out are read past.
    slices << (clips_[i] && size > 0 ? clips_[i]->generateNewAudioURL().toLocalFile() : QString());
  }
  // At least 1, so the division for progress stays defined when no clip has audio.
  const double total = double(std::max<qint64>(metadata_.audioDataLength, 1));
  auto self = shared_from_this();
  // Only the file work happens on the global queue, with the lists captured by value. Everything
  // that touches the project, completion_ or reported_ is posted back to the main queue.
  DispatchQueue::global().async([self, sizes, slices, total] {
    const auto progress = [self, total](qint64 bytes) {
      // Placing the audio covers 0.8 to 0.9, so half of the bytes report 0.85.
      DispatchQueue::main().async(
          [self, bytes, total] { self->report(audioEnd + (placedAudioEnd - audioEnd) * bytes / total); });
    };
    QFile data(self->audioDownload_);
    Error error;
    const bool placed =
        data.open(QIODevice::ReadOnly) && SBCollaborationAudioData::split(data, sizes, slices, progress, &error);
    // When the file does not open, split never runs and `error` is still empty, so the reason is
    // filled in here.
    if (!data.isOpen()) {
      error = sbCollaborationError(SBCollaborationErrorCode::FileFailed,
                                   QStringLiteral("The audio data cannot be read: %1").arg(data.errorString()));
    }
    DispatchQueue::main().async([self, placed, slices, error] {
      if (placed) {
        self->takeAudio(slices);
      } else {
        self->fail(error);
      }
    });
  });
}

void SBCollaborationReader::takeAudio(const QList<QString>& slices) {
  // The slices are complete files of their own by now, so the joined data is no longer needed.
  QFile::remove(audioDownload_);
  const platform::image::Image poster = project_->posterImage();
  for (qsizetype i = 0; i < clips_.size(); ++i) {
    const auto& clip = clips_[i];
    if (!clip) continue;
    if (!slices[i].isEmpty()) {
      clip->setAudioURL(QUrl::fromLocalFile(slices[i]));
      // Marks only clips whose settings call for filtering; the changes are applied in
      // bringAudioUpToDate, the next stage.
      clip->setAudioChanged(clip->needsAudioFilter());
    }
    if (!poster.isNull()) {
      const platform::image::Image cell = platform::image::imageAtRect(poster, clip->frame());
      if (!cell.isNull()) clip->setPosterImage(cell);
    }
  }
  bringAudioUpToDate();
}

void SBCollaborationReader::bringAudioUpToDate() {
  auto self = shared_from_this();
  project_->validateAudioClips([self](double) {
    self->project_->applyAudioChangesWithCompletion([self](double progress) {
      self->report(placedAudioEnd + audioChangesShare * progress);
      // Interim calls end here; what follows must wait until the changes are complete.
      if (progress < 1) return;
      // Saved before the rebuilding mark goes. In the other order, a program ended between the two
      // steps would leave an unsaved project's folder without its mark.
      self->project_->commit();
      SBProjectLeftovers::markRebuilding(self->project_->projectURL().toLocalFile(), false);
      // The studio's length follows the project only once the project is there.
      SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
      settings.setRecordingInterval(self->project_->duration());
      // Reads back what the settings kept instead of using the project's duration again, so the
      // two intervals agree even if the setter adjusts its value.
      settings.setCustomTimeInterval(settings.recordingInterval());
      // Taken out before the call, so a late report finds nothing left to call. The member is
      // cleared explicitly because a moved-from std::function has no specified state.
      const auto completion = std::move(self->completion_);
      self->completion_ = {};
      if (completion) completion(self->project_, 1.0);
    });
  });
}

// Can be called from any stage: during the downloads there is no project yet, and later there is
// one to discard. Cleaning up comes before the completion, so the caller finds neither the project
// nor the downloads.
void SBCollaborationReader::fail(const Error& error) {
  qCWarning(lcProject, "A posted project cannot be rebuilt: %s", qPrintable(error.description()));
  // The half-built project goes, so whatever project was working stays the working one.
  if (project_) project_->discard();
  project_.reset();
  removeDownloads();
  const auto completion = std::move(completion_);
  completion_ = {};
  if (completion) completion(nullptr, 1.0);
}

void SBCollaborationReader::report(double progress) {
  // Never backwards, and 1 only with the final report.
  const double capped = std::min(progress, collaborationReaderLastProgressBeforeEnd);
  // An empty completion_ means the reader has already finished, so late progress is dropped. An
  // equal value still passes, so the same number can be reported twice.
  if (!completion_ || capped < reported_) return;
  reported_ = capped;
  completion_(nullptr, capped);
}

// QFile::remove on a file that is not there merely returns false, so this also works before a
// download has begun or after the video was moved into the project.
void SBCollaborationReader::removeDownloads() const {
  QFile::remove(videoDownload_);
  QFile::remove(audioDownload_);
}
