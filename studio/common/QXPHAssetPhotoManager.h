#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/Image.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioMix.h"
#include "platform/photos/AssetExportSession.h"
#include "platform/photos/CachingImageManager.h"
#include "platform/photos/FetchResult.h"
#include "platform/photos/PhotoLibraryChange.h"
#include "platform/photos/PlayerItem.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The studio's one way into the photo library. An instance serves one library
// picker: the smart albums and the user's albums it offers, the filtered items of
// the album shown, their thumbnails and the albums' posters. The class operations
// check and ask for access, reach one item by its identifier, and save new items.
// Used from the main thread; completions run on the main queue unless a comment
// says otherwise.
class QXPHAssetPhotoManager {
 public:
  using Asset = std::shared_ptr<const platform::photos::PhotoAsset>;
  using Collection = std::shared_ptr<const platform::photos::AssetCollection>;
  using AssetList = platform::photos::AssetFetchResult;
  using CollectionList = platform::photos::CollectionFetchResult;
  using AssetListChangeDetails = platform::photos::FetchResultChangeDetails<platform::photos::PhotoAsset>;
  using ImageCompletion = std::function<void(const platform::image::Image& image)>;

  // Collection types of the album lists: 1 the user's albums, any other value the smart albums.
  static constexpr long userAlbumsType = 1;
  static constexpr long smartAlbumsType = 2;
  // Group type whose smart-album list holds only the videos album.
  static constexpr int videosGroupType = 1;
  static constexpr double posterSide = 110;

  QXPHAssetPhotoManager() : QXPHAssetPhotoManager(0) {}
  explicit QXPHAssetPhotoManager(int groupType);  // initWithGroupType:

  bool statusDetermined() const { return userAuthorizedLibraryAccess(); }
  bool isAlbumCountEmpty() const;
  long collectionCountForType(long type) const;
  // Null text / null album when `index` is not below the count.
  QString collectNameForType(long type, unsigned long index) const;
  Collection collectionForType(long type, unsigned long index) const;
  // Poster of the newest item of the library; never called for an empty library.
  void collectPosterImageForAllTypeCompletion(ImageCompletion completion);
  // Poster of one album; a null image at once, on the caller's thread, for an index
  // past the albums; never called for an album without items.
  void collectPosterImageForType(long type, unsigned long index, ImageCompletion completion);
  // Takes the album lists as they are after `change`; true when either changed.
  bool handlePhotoLibraryCollectionUpdateForChangeInstance(const platform::photos::PhotoLibraryChange& change);
  bool isCollectionVideosOnly(const Collection& collection) const;
  bool isCollectionPhotosOnly(const Collection& collection) const;

  // 0 pictures and videos, 1 videos, 2 to 4 pictures, of `collection` or (null) the
  // whole library; any other filter keeps the list. The filter is kept either way.
  void setFilterMediaType(int filter, const Collection& collection);
  unsigned long assetCount() const;
  // The index operations answer NO, 0 or null for an index at or past `assetCount`.
  bool isAssetVideoAtIndex(unsigned long index) const;
  bool isAssetGIFAtIndex(unsigned long index) const;
  double assetDurationAtIndex(unsigned long index) const;  // seconds; 0 for a picture
  // Fills `timeString` with the video's duration ("mm:ss") before it returns.
  // Both thumbnail operations pass every delivered picture (`targetSize` in pixels)
  // to `completion`; past the list they call it at once with a null image and answer 0.
  int32_t thumbnailForVideoMediaAssetAtIndex(unsigned long index, QSizeF targetSize, QString& timeString,
                                             ImageCompletion completion);
  int32_t thumbnailForMediaAssetAtIndex(unsigned long index, QSizeF targetSize, ImageCompletion completion);
  bool isAssetLivePhotoAtIndex(unsigned long index) const;
  // The live-photo mark for a live photo; a null image otherwise.
  platform::image::Image badgeForLivePhotoImageAtIndex(unsigned long index) const;
  // Indexes past the list are skipped.
  void thumbnailCacheImagesForAssetIndexes(const std::vector<unsigned long>& indexes, QSizeF targetSize);
  void thumbnailStopCacheImagesForAssetIndexes(const std::vector<unsigned long>& indexes, QSizeF targetSize);
  void thumbnailStopCacheImagesForAllAssetIndexes();
  Asset assetAtIndex(unsigned long index) const;
  // Takes the item list as it is after `change`; null when the change leaves it as it was.
  std::shared_ptr<const AssetListChangeDetails> handlePhotoLibraryUpdateForChangeInstance(
      const platform::photos::PhotoLibraryChange& change);
  void cancelMediaDataRequest(int32_t requestID);

  int mediaGroupType() const { return mediaGroupType_; }
  // Element 0 the smart albums, element 1 the user's albums.
  const std::vector<std::shared_ptr<const CollectionList>>& collectionsFetchResults() const {
    return collectionsFetchResults_;
  }
  void setCollectionsFetchResults(std::vector<std::shared_ptr<const CollectionList>> results) {
    collectionsFetchResults_ = std::move(results);
  }
  // Null until the first filter.
  std::shared_ptr<const AssetList> collectionAssetFetchResults() const { return collectionAssetFetchResults_; }
  void setCollectionAssetFetchResults(std::shared_ptr<const AssetList> results) {
    collectionAssetFetchResults_ = std::move(results);
  }

  // Access.
  static bool userAuthorizedLibraryAccess();
  static bool userAuthorizationStatusUndetermined();
  // `completion` (may be empty) receives the new status; a status other than
  // authorised shows `showPhotoLibraryAlert` first.
  static void requestAuthorizationAccessPHPhoto(std::function<void(long status)> completion);
  static void requestAuthorizationAccess();
  static void showPhotoLibraryAlert();

  // One item by its local identifier. Each answer comes on the main queue as
  // progress reports (in progress YES) and then one final answer (in progress NO,
  // progress 1.0, the result or nothing). An identifier neither the library nor
  // the photo stream knows gets the failure answer and the operation answers 0.
  // Every operation answers the request's identifier, for `cancelMediaDataRequest`.
  using PlayerItemReady =
      std::function<void(std::shared_ptr<platform::photos::PlayerItem> item, double progress, bool inProgress)>;
  // `stop` lives as long as the request; setting it stops the download at its next step. Null in the final answer.
  using ExportSessionReady = std::function<void(std::shared_ptr<platform::photos::AssetExportSession> session,
                                                double progress, std::atomic<bool>* stop, bool inProgress)>;
  using MediaAssetReady =
      std::function<void(std::shared_ptr<const platform::media::Asset> asset,
                         std::shared_ptr<const platform::media::AudioMix> audioMix, double progress, bool inProgress)>;
  using OriginalImageDataReady = std::function<void(const QByteArray& data, QSizeF pixelSize, const QString& dataUTI,
                                                    long orientation, double progress, bool inProgress)>;
  using ImageDataReady =
      std::function<void(const QByteArray& data, const QString& dataUTI, double progress, bool inProgress)>;
  // "videoData" and "photoData"; nothing in progress reports and failures.
  using LivePhotoReady =
      std::function<void(const std::optional<QVariantMap>& information, double progress, bool inProgress)>;

  static inline const QString livePhotoVideoDataKey = QStringLiteral("videoData");
  static inline const QString livePhotoPhotoDataKey = QStringLiteral("photoData");

  static int32_t avPlayerItemForPHAssetIdentifier(const QString& identifier, PlayerItemReady dataReady);
  // Progress reports carry 0.99 of the download's progress.
  static int32_t avExportSessionForPHAssetIdentifier(const QString& identifier, const QString& presetName,
                                                     ExportSessionReady dataReady);
  static int32_t avAssetForPHAssetIdentifier(const QString& identifier, MediaAssetReady dataReady);
  // Does nothing and answers 0 without `dataReady`; progress reports carry 0.99 of the download's progress.
  static int32_t rawDataOriginalForPHAssetIdentifier(const QString& identifier, OriginalImageDataReady dataReady);
  static int32_t rawDataForPHAssetIdentifier(const QString& identifier, ImageDataReady dataReady);
  // Progress of the two parts' reads is reported on the reading thread.
  static int32_t livePhotoAssetInformation(const QString& identifier, LivePhotoReady dataReady);
  // The item of that identifier in the photo-stream album; null when there is no such album.
  static std::shared_ptr<const AssetList> checkPhotoStreamForPHAssetIdentifier(const QString& identifier);

  // Saving into the library's album for saved items. A save without its input
  // completes with a failure.
  using SaveCompletion = std::function<void(bool success, const platform::foundation::Error* error)>;
  using VideoSaveCompletion =
      std::function<void(bool success, const QUrl& savedVideoURL, const platform::foundation::Error* error)>;
  static void writeImageToPhotoLibrary(const platform::image::Image& image, SaveCompletion completion);
  static void writeImageToPhotoLibraryWithDataURL(const QUrl& imageURL, SaveCompletion completion);
  static void writeLivePhotoToPhotoLibrary(const QUrl& videoURL, const QUrl& photoURL, SaveCompletion completion);
  static void writeVideoToPhotoLibrary(const QUrl& videoURL, VideoSaveCompletion completion);

 private:
  const std::shared_ptr<const CollectionList>& collectionsOfType(long type) const;
  void requestPoster(const Asset& asset, ImageCompletion completion);
  int32_t requestThumbnail(const Asset& asset, QSizeF targetSize, ImageCompletion completion);
  std::vector<Asset> assetsAtIndexes(const std::vector<unsigned long>& indexes) const;

  int mediaGroupType_ = 0;
  std::unique_ptr<platform::photos::CachingImageManager> cachingAssetKeyImageCollectionManager_;
  std::unique_ptr<platform::photos::CachingImageManager> cachingPHAssetManager_;
  std::vector<std::shared_ptr<const CollectionList>> collectionsFetchResults_;
  std::shared_ptr<const AssetList> collectionAssetFetchResults_;
};
