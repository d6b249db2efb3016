#pragma once

#include "platform/image/Image.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioMix.h"
#include "platform/photos/AssetExportSession.h"
#include "platform/photos/ImageRequest.h"
#include "platform/photos/LibraryContents.h"
#include "platform/photos/LivePhoto.h"
#include "platform/photos/PlayerItem.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::photos {

// Hands out what the library's items hold: pictures at a size, their bytes,
// videos ready for playback or export, live photos. Every request first brings
// the item's files within reach (reporting progress when network access is
// allowed), then works on a worker thread and calls its handler there once. A
// request stopped from its progress handler delivers an empty, cancelled result;
// one cancelled with `cancelImageRequest` delivers nothing more.
class ImageManager {
 public:
  using ImageHandler = std::function<void(const image::Image& image, const ImageResultInfo& info)>;
  using ImageDataHandler = std::function<void(const QByteArray& data, const QString& dataUTI,
                                              image::ImageOrientation orientation, const ImageResultInfo& info)>;
  using PlayerItemHandler = std::function<void(std::shared_ptr<PlayerItem> item, const ImageResultInfo& info)>;
  using ExportSessionHandler =
      std::function<void(std::shared_ptr<AssetExportSession> session, const ImageResultInfo& info)>;
  // The audio mix is null: library videos carry no edits.
  using MediaAssetHandler =
      std::function<void(std::shared_ptr<const media::Asset> asset, std::shared_ptr<const media::AudioMix> audioMix,
                         const ImageResultInfo& info)>;
  using LivePhotoHandler = std::function<void(std::shared_ptr<const LivePhoto> livePhoto, const ImageResultInfo& info)>;
  // Makes the session that exports a video at a preset; null when it cannot serve that preset.
  using ExportSessionMaker =
      std::function<std::shared_ptr<AssetExportSession>(std::shared_ptr<const media::Asset>, const QString&)>;

  // The longest side a picture is drawn at, whatever size is asked for: more than a
  // screen shows, and far less than a picture's header may claim.
  static constexpr int maximumPictureSide = 4096;

  static ImageManager& defaultManager();
  // Who makes export sessions; by default a stream copy where it serves the preset,
  // else `EncodingExportSession`.
  static void setExportSessionMaker(ExportSessionMaker maker);
  // A session from the installed maker for a video outside the library; null when it cannot serve the preset.
  static std::shared_ptr<AssetExportSession> makeExportSession(std::shared_ptr<const media::Asset> asset,
                                                               const QString& presetName);

  ImageManager() = default;
  virtual ~ImageManager() = default;
  ImageManager(const ImageManager&) = delete;
  ImageManager& operator=(const ImageManager&) = delete;

  // The picture (a video's first frame) scaled as the content mode says to the
  // target size in pixels (none: its own size), never enlarged nor past
  // `maximumPictureSide`; a picture is decoded at no more than that size.
  virtual ImageRequestID requestImage(AssetPointer asset, QSizeF targetSize, ContentMode contentMode,
                                      const ImageRequestOptions& options, ImageHandler handler);
  // A picture's file as it is, with its type identifier and the orientation its file gives.
  ImageRequestID requestImageData(AssetPointer asset, const ImageRequestOptions& options, ImageDataHandler handler);
  ImageRequestID requestPlayerItem(AssetPointer asset, const ImageRequestOptions& options, PlayerItemHandler handler);
  ImageRequestID requestExportSession(AssetPointer asset, const ImageRequestOptions& options, const QString& presetName,
                                      ExportSessionHandler handler);
  ImageRequestID requestMediaAsset(AssetPointer asset, const ImageRequestOptions& options, MediaAssetHandler handler);
  // A live photo's still at the target size with its resources; a null live photo for any other item.
  ImageRequestID requestLivePhoto(AssetPointer asset, QSizeF targetSize, ContentMode contentMode,
                                  const ImageRequestOptions& options, LivePhotoHandler handler);
  void cancelImageRequest(ImageRequestID requestID);

 protected:
  struct Request;
  using Work = std::function<void(const Request& request, ImageResultInfo& info)>;
  using Failure = std::function<void(const ImageResultInfo& info)>;

  // Starts a request over `files`: `work` runs once they are within reach, else
  // `failure` hears why. Neither runs once the request is cancelled.
  ImageRequestID start(std::vector<QString> files, const ImageRequestOptions& options, Work work, Failure failure);
  // Null (with `error` filled) when the item cannot be drawn.
  static QImage drawPicture(const PhotoAsset& asset, QSizeF targetSize, ContentMode contentMode,
                            foundation::Error* error);

 private:
  // Running requests; shared with their work, which may outlive the manager.
  struct RequestTable {
    std::mutex mutex;
    std::map<ImageRequestID, std::shared_ptr<Request>> requests;
  };

  std::shared_ptr<RequestTable> table_ = std::make_shared<RequestTable>();
};

// One running request, as its work sees it.
struct ImageManager::Request {
  ImageRequestID identifier = invalidImageRequestID;
  std::atomic<bool> cancelled = false;
};

}  // namespace platform::photos
