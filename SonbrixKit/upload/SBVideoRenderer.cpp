/*
 * Runs an upload render from source URL to result. The signal form picks a fresh working file,
 * calls the handler form, and that opens the asset and passes it to the subclass's
 * renderVideoAsset, which can use the square render here. Exports run as a job held in job_, which
 * is what cancelRender acts on. Progress and completion share one handler, told apart by whether
 * the fraction has reached 1.
 */
#include "SonbrixKit/upload/SBVideoRenderer.h"

#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/upload/Logging.h"
#include "SonbrixKit/upload/SBCompositionInstruction.h"
#include "SonbrixKit/upload/SBCubriloCompositor.h"
#include "SonbrixKit/upload/SBExportJob.h"
#include "SonbrixKit/upload/SBUploadEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using platform::media::Asset;
using platform::media::Composition;
using platform::media::ExportSession;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;
using platform::reactive::Disposable;
using platform::reactive::Signal;

namespace {

// A working file no other render uses: renders may run side by side.
QString newWorkingStem() {
  // The UUID makes the stem unique; the video and its JPEG both add their extension to it.
  return QDir::temp().filePath(QStringLiteral("SBhhytpSjyRImChesEUvTW-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// The thumbnail URL and type are set only after the JPEG is written, so an empty URL means there
// is no file, even if `image` itself holds a picture.
std::shared_ptr<SBVideoRendererResult> resultFor(const QString& stem, const QString& video, int64_t ratio,
                                                 const QImage& image) {
  auto result = std::make_shared<SBVideoRendererResult>();
  result->result = QUrl::fromLocalFile(video);
  result->contentRatio = ratio;
  result->image = image;
  const QString jpeg = stem + QStringLiteral(".jpeg");
  if (!image.isNull() && image.save(jpeg, "JPEG", 90)) {
    result->thumbnail = QUrl::fromLocalFile(jpeg);
    result->thumbnailContentType = QStringLiteral("image/jpeg");
  }
  return result;
}

}  // namespace

SBVideoRenderer::~SBVideoRenderer() = default;

Signal SBVideoRenderer::renderVideoURL(const QUrl& source, Progress progress) {
  // The signal holds the renderer weakly, so an unused signal does not keep it alive. Subscribing
  // after the renderer is gone sends an error.
  std::weak_ptr<SBVideoRenderer> weak = weak_from_this();
  return Signal::create([weak, source, progress](const platform::reactive::Subscriber& subscriber) {
    const auto self = weak.lock();
    if (!self) {
      subscriber.sendError(SBError::couldNotCreateFile());
      return Disposable();
    }
    const QString stem = newWorkingStem();
    const QString video = stem + QStringLiteral(".mp4");
    // Shared by both handlers and the disposal below. It is set before the subscriber hears of the
    // end, because the subscriber may dispose at once, and that must not cancel a newer render on
    // the same renderer.
    const auto ended = std::make_shared<bool>(false);
    self->renderVideoURL(
        source, QUrl::fromLocalFile(video),
        [subscriber, progress, stem, video, ended](double fraction, double duration, int64_t ratio,
                                                   const QImage& image) {
          if (progress) progress(fraction, duration);
          // A fraction such as 0.5 is progress only; the result is built and sent at 1.
          if (fraction < 1) return;
          *ended = true;
          subscriber.sendNext(QVariant::fromValue(resultFor(stem, video, ratio, image)));
          subscriber.sendCompleted();
        },
        [subscriber, ended](const Error& error) {
          *ended = true;
          subscriber.sendError(error);
        });
    return Disposable::action([weak, ended] {
      const auto renderer = weak.lock();
      if (renderer && !*ended) renderer->cancelRender();
    });
  });
}

std::shared_ptr<SBTask> SBVideoRenderer::renderVideoURL(const QUrl& source, Progress progress,
                                                        SBTask::Completion completion) {
  // The task is resumed here, so callers get it already running.
  auto task = SBTask::taskFrom(renderVideoURL(source, std::move(progress)), std::move(completion));
  task->resume();
  return task;
}

void SBVideoRenderer::cancelRender() {
  if (job_) job_->cancel();
}

void SBVideoRenderer::renderVideoURL(const QUrl& source, const QUrl& output, CompletionHandler completion,
                                     ErrorHandler failure) {
  // A URL that is not a local file gives an empty path and fails in the same way as a missing
  // file.
  const QString path = source.isLocalFile() ? source.toLocalFile() : QString();
  const auto asset = !path.isEmpty() && QFileInfo::exists(path) ? Asset::open(path, nullptr) : nullptr;
  if (!asset) {
    if (failure) failure(SBError::couldNotCreateFile());
    return;
  }
  renderVideoAsset(asset, output, std::move(completion), std::move(failure));
}

// The running job is cancelled before job_ is overwritten, as its handle is needed for that.
// Afterwards job_ holds the new job, so cancelRender reaches the latest one.
bool SBVideoRenderer::start(std::shared_ptr<SBExportJob> job, bool cancelRunning) {
  const bool cancelled = cancelRunning && job_ && job_->isRunning();
  if (cancelled) {
    qCInfo(lcSonbrixUpload) << "A new upload render cancels the one still running";
    job_->cancel();
  }
  job_ = std::move(job);
  job_->start();
  return cancelled;
}

std::optional<platform::media::AssetTrack> SBVideoRenderer::lastVideoTrack(const Asset& asset,
                                                                           const ErrorHandler& failure) {
  const auto videoTracks = asset.tracksWithMediaType(MediaType::Video);
  if (videoTracks.empty()) {
    if (failure) failure(SBError::couldNotCreateFile());
    return std::nullopt;
  }
  return videoTracks.back();
}

// Works out the square's side, then either copies the file or sets up a composition and an export.
// A 1920 × 1080 picture with a `dimension` of 0 × 0 gives a 1920 × 1920 square. `failure` has
// already been called when no video track is found.
void SBVideoRenderer::renderSquaredVideoAsset(const std::shared_ptr<Asset>& asset, const QUrl& output, QSize dimension,
                                              double limitSeconds, CompletionHandler completion, ErrorHandler failure) {
  const auto found = lastVideoTrack(*asset, failure);
  if (!found) return;
  const auto& track = *found;
  const QSize upright = SBUploadEncoding::uprightSize(track);
  const int side = std::max(upright.width(), upright.height());
  const QSize renderSize = dimension.width() <= 0 ? QSize(side, side) : dimension;
  const double assetSeconds = asset->duration().seconds();
  const QString outputPath = output.toLocalFile();

  // Only a picture already at the square's size and within the limit is copied: 1080 × 1080
  // lasting 30 s passes for a 60 s limit, while 90 s does not.
  if (upright == renderSize && limitSeconds >= assetSeconds) {
    // QFile::copy refuses to overwrite, so an old output has to go first.
    QFile::remove(outputPath);
    if (!QFile::copy(asset->path(), outputPath)) {
      if (failure) failure(SBError::couldNotCreateFile());
    } else if (completion) {
      // No job runs for a copy, so the final call is made directly, with ratio code 1 and no
      // thumbnail.
      completion(1.0, assetSeconds, 1, {});
    }
    return;
  }

  // A 90 s track under a 60 s limit gives 60 s, and a 4 s track stays at 4 s. The same value sets
  // the time range and the length reported by the job.
  const double seconds = std::min(limitSeconds, track.duration.seconds());
  const MediaTimeRange range{MediaTime::zero(), MediaTime::withSeconds(seconds, 1000000000)};
  auto instruction = std::make_shared<SBCompositionInstruction>();
  instruction->setEnableBackgrounding(true);
  instruction->setTimeRange(range);
  instruction->setEnablePostProcessing(true);
  instruction->setContainsTweening(true);
  instruction->setSourceTracks({track.trackId});
  // Drawn in pixel coordinates (rows downwards), where the track's own turn applies as it is.
  instruction->setPreferredTransform(track.preferredTransform);
  auto composition = std::make_shared<platform::media::VideoComposition>();
  composition->instructions = {instruction};
  // One frame lasts 1/30 s, so the output runs at 30 frames a second whatever the source's rate.
  composition->frameDuration = MediaTime(1, 30);
  composition->renderSize = renderSize;
  composition->customVideoCompositor = [] { return std::make_shared<SBCubriloCompositor>(); };

  // Encoded at the render size itself: no fixed preset holds every square side.
  auto session = SBUploadEncoding::exportSession(*asset, renderSize, outputPath, range);
  // Replaces the plain scaling composition that exportSession set up, so it must come after that
  // call and before the start.
  session->setVideoComposition(std::move(composition));
  start(std::make_shared<SBExportJob>(session, SBExportJob::Report{0, seconds, 1}, std::move(completion),
                                      std::move(failure)),
        false);
}
