/*
 * Turns a library item into a picture, its bytes, a player item, an export session, an opened
 * video or a live photo, on a worker queue. Each request function wraps its job in a work and a
 * failure closure and hands both to start(), which enters a Request in the shared table, queues
 * the job and removes the entry at its end. The queued job checks that the files can be read
 * before the work fills the result info and calls the handler. Cancelling only raises the
 * Request's flag, so the flag is tested before the job begins and again before a handler call.
 */
#include "platform/photos/ImageManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/ImageGenerator.h"
#include "platform/photos/EncodingExportSession.h"
#include "platform/photos/PhotosError.h"
#include "platform/photos/StreamCopyExportSession.h"
#include "platform/photos/UniformType.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace platform::photos {

using foundation::DispatchQueue;
using foundation::Error;

namespace {
// Guards the installed maker, which one thread may replace while a worker reads it for an export
// request.
std::mutex makerMutex;
// Hands out a reference to the one installed maker, so a caller must hold makerMutex for as long
// as it uses that reference.
ImageManager::ExportSessionMaker& exportSessionMaker() {
  // Copying the streams when that serves the preset, as it costs no quality and
  // little time; encoding again otherwise.
  static ImageManager::ExportSessionMaker maker = [](std::shared_ptr<const media::Asset> asset,
                                                     const QString& presetName) {
    // The asset is passed as a copy here because the encoding session below still needs it when
    // the stream copy yields null.
    if (auto copy = StreamCopyExportSession::make(asset, presetName)) return copy;
    return EncodingExportSession::make(std::move(asset), presetName);
  };
  return maker;
}

// How much of `shown` the target needs as the content mode says: at most all of it,
// and never more than `maximumPictureSide` on a side.
double scaleFor(QSizeF shown, QSizeF targetSize, ContentMode contentMode) {
  // Both sides of `shown` must be above zero, as they are divisors here and below. Without a
  // target this cap alone decides: 8192 x 4096 gives 0.5, so 4096 x 2048.
  double ratio = double(ImageManager::maximumPictureSide) / std::max(shown.width(), shown.height());
  if (targetSize.width() > 0 && targetSize.height() > 0) {
    const double widthRatio = targetSize.width() / shown.width();
    const double heightRatio = targetSize.height() / shown.height();
    // Fill takes the larger ratio so that the target is covered, fit the smaller so that nothing
    // sticks out. For 4000 x 3000 and a target of 200 x 200 the ratios are 0.05 and 0.067: fit
    // gives 200 x 150, fill 267 x 200.
    ratio = std::min(ratio, contentMode == ContentMode::AspectFill ? std::max(widthRatio, heightRatio)
                                                                   : std::min(widthRatio, heightRatio));
  }
  // A ratio above 1 would enlarge the picture.
  return std::min(1.0, ratio);
}

QSize scaled(QSize size, double ratio) {
  // A very narrow picture could round to a side of 0, which is no picture at all: 4000 x 1 at 0.05
  // becomes 200 x 1.
  return {std::max(1, qRound(size.width() * ratio)), std::max(1, qRound(size.height() * ratio))};
}

// The picture decoded at no more than its use needs: a header may declare far more
// pixels than the file holds, and those would be paid for before anything is shown.
QImage readPicture(const QString& path, QSizeF targetSize, ContentMode contentMode, Error* error) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // Comes from the header, before any pixel is decoded. A format that does not tell its size is
  // read in full, and drawPicture scales it afterwards.
  const QSize stored = reader.size();
  if (stored.isValid() && !stored.isEmpty()) {
    // The bit is set in all four transformations that include a quarter turn, 270 degrees among
    // them, since Qt builds those by combining flags.
    const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // The ratio is worked out on the picture as it will be shown, but applied to the stored size,
    // because the reader scales first and turns afterwards. A stored 4000 x 3000 with a quarter
    // turn is measured against the target as 3000 x 4000.
    const double ratio = scaleFor(quarterTurn ? stored.transposed() : stored, targetSize, contentMode);
    if (ratio < 1) reader.setScaledSize(scaled(stored, ratio));
  }
  const QImage picture = reader.read();
  if (picture.isNull() && error) {
    *error =
        photosError(PhotosErrorCode::Unsupported, QStringLiteral("Cannot read the picture: ") + reader.errorString());
  }
  return picture;
}

// Translates the turn Qt read from the file into the orientation handed out with the raw bytes,
// which are not turned themselves.
image::ImageOrientation orientationOf(QImageIOHandler::Transformations transformation) {
  using image::ImageOrientation;
  switch (transformation) {
    case QImageIOHandler::TransformationMirror:
      return ImageOrientation::UpMirrored;
    case QImageIOHandler::TransformationFlip:
      return ImageOrientation::DownMirrored;
    case QImageIOHandler::TransformationRotate180:
      return ImageOrientation::Down;
    case QImageIOHandler::TransformationRotate90:
      return ImageOrientation::Right;
    case QImageIOHandler::TransformationMirrorAndRotate90:
      return ImageOrientation::RightMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90:
      return ImageOrientation::LeftMirrored;
    case QImageIOHandler::TransformationRotate270:
      return ImageOrientation::Left;
    default:
      return ImageOrientation::Up;
  }
}

// Returns null for anything but a video that opens, and then leaves the reason in `info.error`; on
// success the error stays unset.
std::shared_ptr<const media::Asset> openVideo(const PhotoAsset& asset, ImageResultInfo& info) {
  if (asset.mediaType != AssetMediaType::Video) {
    info.error = photosError(PhotosErrorCode::Unsupported, QStringLiteral("Not a video: ") + asset.localIdentifier);
    return nullptr;
  }
  Error error;
  auto opened = media::Asset::open(asset.filePath, &error);
  if (!opened) info.error = error;
  return opened;
}

// Whether every file can be read; reports to the progress handler as a download would.
bool bringWithinReach(const std::vector<QString>& files, const ImageRequestOptions& options, ImageResultInfo& info) {
  // The handler is called only when network access is allowed, although the files are local either
  // way.
  const bool reporting = options.networkAccessAllowed && options.progressHandler;
  bool stop = false;
  for (const QString& path : files) {
    if (QFileInfo(path).isReadable()) continue;
    info.error = photosError(PhotosErrorCode::FileNotFound, QStringLiteral("The item's file is gone: ") + path);
    // A missing file reports progress 0 with the error and ends the check at once; `stop` is not
    // looked at here, as the request fails anyway.
    if (reporting) options.progressHandler(0, &*info.error, &stop);
    return false;
  }
  if (reporting) options.progressHandler(1, nullptr, &stop);
  if (stop) {
    // Stopping from the progress handler ends in the failure closure with an empty result. That
    // differs from cancelImageRequest, which raises the request's own flag and so silences the
    // failure closure too.
    info.cancelled = true;
    info.error = photosError(PhotosErrorCode::Cancelled, QStringLiteral("The request was stopped"));
  }
  return !stop;
}
}  // namespace

// One counter serves all managers and threads. It starts at the invalid identifier and is raised
// before it is returned, so the first request already gets a different one.
ImageRequestID nextImageRequestID() {
  static std::atomic<ImageRequestID> last = invalidImageRequestID;
  return ++last;
}

ImageManager& ImageManager::defaultManager() {
  static ImageManager manager;
  return manager;
}

void ImageManager::setExportSessionMaker(ExportSessionMaker maker) {
  std::lock_guard lock(makerMutex);
  exportSessionMaker() = std::move(maker);
}

std::shared_ptr<AssetExportSession> ImageManager::makeExportSession(std::shared_ptr<const media::Asset> asset,
                                                                    const QString& presetName) {
  // The maker is copied under the lock and run outside it, so a slow one holds up nobody and it
  // may itself install another maker without a deadlock.
  ExportSessionMaker maker;
  {
    std::lock_guard lock(makerMutex);
    maker = exportSessionMaker();
  }
  return maker(std::move(asset), presetName);
}

ImageRequestID ImageManager::start(std::vector<QString> files, const ImageRequestOptions& options, Work work,
                                   Failure failure) {
  auto request = std::make_shared<Request>();
  request->identifier = nextImageRequestID();
  {
    // The request is entered before its job is queued; otherwise the job could finish and erase
    // nothing, and the entry would then stay for good.
    std::lock_guard lock(table_->mutex);
    table_->requests[request->identifier] = request;
  }
  // The job holds the table and the request by shared pointer and does not capture the manager, so
  // it can finish after the manager is gone.
  DispatchQueue::global().async([table = table_, request, files = std::move(files), options, work = std::move(work),
                                 failure = std::move(failure)] {
    ImageResultInfo info;
    // The handler may run before start() has returned to the caller, so the result carries the
    // identifier itself.
    info.requestID = request->identifier;
    if (!request->cancelled) {
      if (bringWithinReach(files, options, info)) {
        work(*request, info);
      } else if (!request->cancelled) {
        failure(info);
      }
    }
    // Taken only once the handlers are done, so a handler may start or cancel requests without
    // meeting a lock held by its own job.
    std::lock_guard lock(table->mutex);
    table->requests.erase(request->identifier);
  });
  return request->identifier;
}

void ImageManager::cancelImageRequest(ImageRequestID requestID) {
  std::lock_guard lock(table_->mutex);
  const auto found = table_->requests.find(requestID);
  // An identifier that is unknown or already finished is ignored. Decoding under way is not
  // interrupted: it runs to its end, and the test before the handler drops the result.
  if (found != table_->requests.end()) found->second->cancelled = true;
}

QImage ImageManager::drawPicture(const PhotoAsset& asset, QSizeF targetSize, ContentMode contentMode, Error* error) {
  QImage picture;
  if (asset.mediaType == AssetMediaType::Video) {
    auto video = media::Asset::open(asset.filePath, error);
    if (!video) return {};
    media::ImageGenerator generator(video);
    // The frame comes out turned as the track asks, so the size measured below is the size as
    // shown.
    generator.setAppliesPreferredTrackTransform(true);
    picture = generator.copyImageAtTime(media::MediaTime::zero(), nullptr, error);
  } else {
    picture = readPicture(asset.filePath, targetSize, contentMode, error);
  }
  if (picture.isNull()) return picture;
  // Does the scaling for video frames and for pictures whose header gave no size. A picture
  // already decoded at its target normally gets 1 here and is returned as it is.
  const double ratio = scaleFor(QSizeF(picture.size()), targetSize, contentMode);
  if (ratio >= 1.0) return picture;
  // The size already keeps the proportions up to rounding, so the aspect ratio is ignored in order
  // to hit it exactly.
  const QSize size = scaled(picture.size(), ratio);
  return picture.scaled(size.width(), size.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

ImageRequestID ImageManager::requestImage(AssetPointer asset, QSizeF targetSize, ContentMode contentMode,
                                          const ImageRequestOptions& options, ImageHandler handler) {
  return start(
      {asset->filePath}, options,
      [asset, targetSize, contentMode, handler](const Request& request, ImageResultInfo& info) {
        Error error;
        const QImage picture = drawPicture(*asset, targetSize, contentMode, &error);
        // A failed drawing still reaches the handler, with a null image and the reason in the
        // info.
        if (picture.isNull()) info.error = error;
        if (!request.cancelled && handler) handler(image::Image(picture), info);
      },
      [handler](const ImageResultInfo& info) {
        if (handler) handler(image::Image(), info);
      });
}

ImageRequestID ImageManager::requestImageData(AssetPointer asset, const ImageRequestOptions& options,
                                              ImageDataHandler handler) {
  return start(
      {asset->filePath}, options,
      [asset, handler](const Request& request, ImageResultInfo& info) {
        QByteArray data;
        image::ImageOrientation orientation = image::ImageOrientation::Up;
        QFile file(asset->filePath);
        if (asset->mediaType != AssetMediaType::Image) {
          info.error =
              photosError(PhotosErrorCode::Unsupported, QStringLiteral("Not a picture: ") + asset->localIdentifier);
        } else if (!file.open(QIODevice::ReadOnly)) {
          info.error = photosError(PhotosErrorCode::FileNotFound, file.errorString());
        } else {
          data = file.readAll();
          orientation = orientationOf(QImageReader(asset->filePath).transformation());
        }
        // Null data marks a refused or failed read, and then no type is named either.
        const QString type = data.isNull() ? QString() : uniformTypeForFile(asset->filePath);
        if (!request.cancelled && handler) handler(data, type, orientation, info);
      },
      [handler](const ImageResultInfo& info) {
        if (handler) handler({}, {}, image::ImageOrientation::Up, info);
      });
}

ImageRequestID ImageManager::requestPlayerItem(AssetPointer asset, const ImageRequestOptions& options,
                                               PlayerItemHandler handler) {
  return start(
      {asset->filePath}, options,
      [asset, handler](const Request& request, ImageResultInfo& info) {
        auto video = openVideo(*asset, info);
        // The item is made only around an opened video; otherwise it is null and openVideo has
        // already set the error.
        auto item = video ? std::make_shared<PlayerItem>(PlayerItem{std::move(video)}) : nullptr;
        if (!request.cancelled && handler) handler(std::move(item), info);
      },
      [handler](const ImageResultInfo& info) {
        if (handler) handler(nullptr, info);
      });
}

ImageRequestID ImageManager::requestExportSession(AssetPointer asset, const ImageRequestOptions& options,
                                                  const QString& presetName, ExportSessionHandler handler) {
  return start(
      {asset->filePath}, options,
      [asset, presetName, handler](const Request& request, ImageResultInfo& info) {
        std::shared_ptr<AssetExportSession> session;
        if (auto video = openVideo(*asset, info)) {
          session = makeExportSession(std::move(video), presetName);
          // Reached only with an opened video, so this error does not overwrite the one from
          // openVideo. It arises when the installed maker declines the preset.
          if (!session) {
            info.error = photosError(PhotosErrorCode::Unsupported, QStringLiteral("No export at ") + presetName);
          }
        }
        if (!request.cancelled && handler) handler(std::move(session), info);
      },
      [handler](const ImageResultInfo& info) {
        if (handler) handler(nullptr, info);
      });
}

ImageRequestID ImageManager::requestMediaAsset(AssetPointer asset, const ImageRequestOptions& options,
                                               MediaAssetHandler handler) {
  return start(
      {asset->filePath}, options,
      [asset, handler](const Request& request, ImageResultInfo& info) {
        auto video = openVideo(*asset, info);
        if (!request.cancelled && handler) handler(std::move(video), nullptr, info);
      },
      [handler](const ImageResultInfo& info) {
        if (handler) handler(nullptr, nullptr, info);
      });
}

ImageRequestID ImageManager::requestLivePhoto(AssetPointer asset, QSizeF targetSize, ContentMode contentMode,
                                              const ImageRequestOptions& options, LivePhotoHandler handler) {
  // A live photo is two files, and the request fails if either cannot be read, although only the
  // still is decoded here; the video is reached through the asset kept in the result.
  std::vector<QString> files{asset->filePath};
  if (asset->isLivePhoto()) files.push_back(asset->pairedVideoPath);
  return start(
      std::move(files), options,
      [asset, targetSize, contentMode, handler](const Request& request, ImageResultInfo& info) {
        std::shared_ptr<LivePhoto> livePhoto;
        // For any other item the handler gets null with no error set, so a caller must test the
        // live photo itself.
        if (asset->isLivePhoto()) {
          Error error;
          const QImage still = drawPicture(*asset, targetSize, contentMode, &error);
          if (still.isNull()) {
            info.error = error;
          } else {
            livePhoto = std::make_shared<LivePhoto>(LivePhoto{image::Image(still), asset});
          }
        }
        if (!request.cancelled && handler) handler(std::move(livePhoto), info);
      },
      [handler](const ImageResultInfo& info) {
        if (handler) handler(nullptr, info);
      });
}

}  // namespace platform::photos
