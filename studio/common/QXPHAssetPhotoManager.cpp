/*
 * Keeps the state of one library picker: two album lists, fetched on construction, and one item
 * list, fetched when a media filter is set. Album lookups go through `collectionForType` and item
 * lookups through `assetAtIndex`, which turn an index past the end into null. Posters and
 * thumbnails come from two separate caching managers and are handed on over the main queue. When
 * the library reports a change, the two update handlers swap in new lists, after which the same
 * index can stand for another album or item. The static functions at the end deal with access to
 * the library.
 */
#include "studio/common/QXPHAssetPhotoManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/image/ImageOperations.h"
#include "platform/photos/LivePhotoBadge.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"

using platform::foundation::DispatchQueue;
using platform::image::Image;
using namespace platform::photos;

namespace {
constexpr int everyMediaFilter = 0;
constexpr int videoFilter = 1;
constexpr int lastPictureFilter = 4;

std::function<bool(const PhotoAsset&)> predicateForFilter(int filter) {
  if (filter == everyMediaFilter) {
    return [](const PhotoAsset& asset) {
      // Both types are named instead of accepting everything, so an item of a further media type
      // would stay out of the list.
      return asset.mediaType == AssetMediaType::Image || asset.mediaType == AssetMediaType::Video;
    };
  }
  // `setFilterMediaType` lets only 0 to 4 through, so a filter that is neither 0 nor 1 here is 2,
  // 3 or 4 and means pictures: 3 gives Image. The predicate captures the type by value because it
  // outlives this call.
  const AssetMediaType wanted = filter == videoFilter ? AssetMediaType::Video : AssetMediaType::Image;
  return [wanted](const PhotoAsset& asset) { return asset.mediaType == wanted; };
}

// A null album matches no subtype, so callers can pass one without a check of their own.
bool hasSubtype(const QXPHAssetPhotoManager::Collection& collection,
                std::initializer_list<AssetCollectionSubtype> subtypes) {
  return collection && std::find(subtypes.begin(), subtypes.end(), collection->collectionSubtype) != subtypes.end();
}
}  // namespace

// The item list stays null here; `assetCount` then answers 0 until `setFilterMediaType` fetches
// one.
QXPHAssetPhotoManager::QXPHAssetPhotoManager(int groupType)
    : mediaGroupType_(groupType),
      cachingAssetKeyImageCollectionManager_(std::make_unique<CachingImageManager>()),
      cachingPHAssetManager_(std::make_unique<CachingImageManager>()) {
  PhotoLibrary& library = PhotoLibrary::shared();
  // Group type 1 narrows the smart albums to the videos album. The user's albums are fetched in
  // full for any group type.
  const auto smartSubtype =
      groupType == videosGroupType ? AssetCollectionSubtype::SmartAlbumVideos : AssetCollectionSubtype::Any;
  // The order is fixed: `collectionsOfType` picks by position, smart albums at 0 and the user's
  // albums at 1.
  collectionsFetchResults_ = {library.fetchAssetCollections(AssetCollectionType::SmartAlbum, smartSubtype),
                              library.fetchAssetCollections(AssetCollectionType::Album, AssetCollectionSubtype::Any)};
}

const std::shared_ptr<const QXPHAssetPhotoManager::CollectionList>& QXPHAssetPhotoManager::collectionsOfType(
    long type) const {
  // Type 1 gives element 1, while 2, 0 or any other value gives element 0. The reference points
  // into the vector, so it must not be kept across a call that replaces the lists. A vector set
  // from outside needs both elements.
  return collectionsFetchResults_[type == userAlbumsType ? 1 : 0];
}

bool QXPHAssetPhotoManager::isAlbumCountEmpty() const {
  return collectionCountForType(smartAlbumsType) == 0 && collectionCountForType(userAlbumsType) == 0;
}

long QXPHAssetPhotoManager::collectionCountForType(long type) const { return collectionsOfType(type)->count(); }

QString QXPHAssetPhotoManager::collectNameForType(long type, unsigned long index) const {
  const Collection collection = collectionForType(type, index);
  return collection ? collection->localizedTitle : QString();
}

// The bound is checked against the current list: with 3 albums, index 2 gives the last one and
// index 3 gives null. The count is cast to unsigned so that both sides of the comparison have the
// same type.
QXPHAssetPhotoManager::Collection QXPHAssetPhotoManager::collectionForType(long type, unsigned long index) const {
  return index < static_cast<unsigned long>(collectionCountForType(type))
             ? collectionsOfType(type)->objectAtIndex(static_cast<long long>(index))
             : nullptr;
}

void QXPHAssetPhotoManager::collectPosterImageForAllTypeCompletion(ImageCompletion completion) {
  const auto everything = PhotoLibrary::shared().fetchAssets();
  if (everything->count() > 0) requestPoster(everything->lastObject(), std::move(completion));
}

void QXPHAssetPhotoManager::collectPosterImageForType(long type, unsigned long index, ImageCompletion completion) {
  const Collection collection = collectionForType(type, index);
  if (!collection) {
    if (completion) completion(Image());
    return;
  }
  PhotoLibrary& library = PhotoLibrary::shared();
  // Key items take precedence. The album's members are fetched only when it has no key item, and
  // then the last member stands in.
  const auto keyAssets = library.fetchKeyAssetsInCollection(*collection);
  if (keyAssets->count() > 0) {
    requestPoster(keyAssets->firstObject(), std::move(completion));
    return;
  }
  const auto members = library.fetchAssetsInCollection(*collection);
  if (members->count() > 0) requestPoster(members->lastObject(), std::move(completion));
}

// Shared end of both poster operations. It asks for a square of `posterSide`, filled by the
// picture, and leads to `completion` through two steps: the manager's answer, then a hop to the
// main queue.
void QXPHAssetPhotoManager::requestPoster(const Asset& asset, ImageCompletion completion) {
  const QSizeF side(posterSide, posterSide);
  cachingAssetKeyImageCollectionManager_->requestImage(
      asset, side, ContentMode::AspectFill, {}, [completion, side](const Image& image, const ImageResultInfo& info) {
        // Preliminary low-quality pictures are dropped, so the poster is not first shown blurred
        // and then replaced.
        if (info.degraded) return;
        // The delivered picture can be larger than the size asked for. Width alone decides: 165
        // wide is above 110 and gets scaled down, while 110 or 90 wide passes through as it is.
        const Image poster =
            image.size().width() > posterSide ? imageByScalingProportionallyToMinimumSize(image, side) : image;
        DispatchQueue::main().async([completion, poster] {
          if (completion) completion(poster);
        });
      });
}

bool QXPHAssetPhotoManager::handlePhotoLibraryCollectionUpdateForChangeInstance(const PhotoLibraryChange& change) {
  // Stays empty until a list turns out to have changed, which also serves as the answer. If only
  // the user's albums changed, the copy made at that point carries element 0 over and element 1 is
  // replaced.
  std::optional<std::vector<std::shared_ptr<const CollectionList>>> updated;
  for (size_t list = 0; list < collectionsFetchResults_.size(); ++list) {
    const auto details = change.changeDetailsForFetchResult(collectionsFetchResults_[list]);
    if (!details) continue;
    if (!updated) updated = collectionsFetchResults_;
    (*updated)[list] = details->fetchResultAfterChanges;
  }
  if (!updated) return false;
  // The lists are replaced together after the loop, so the lookups above run against the old lists
  // throughout.
  collectionsFetchResults_ = std::move(*updated);
  return true;
}

// Judged by the album's subtype, not by its contents: a user's album that happens to hold nothing
// but videos answers false here, and `isCollectionPhotosOnly` works the same way.
bool QXPHAssetPhotoManager::isCollectionVideosOnly(const Collection& collection) const {
  return hasSubtype(collection, {AssetCollectionSubtype::SmartAlbumVideos, AssetCollectionSubtype::SmartAlbumTimelapses,
                                 AssetCollectionSubtype::SmartAlbumSlomoVideos});
}

bool QXPHAssetPhotoManager::isCollectionPhotosOnly(const Collection& collection) const {
  return hasSubtype(collection,
                    {AssetCollectionSubtype::SmartAlbumPanoramas, AssetCollectionSubtype::SmartAlbumBursts});
}

void QXPHAssetPhotoManager::setFilterMediaType(int filter, const Collection& collection) {
  mediaGroupType_ = filter;
  // The check comes after the filter is stored: filter 5 changes `mediaGroupType_` but leaves the
  // item list untouched.
  if (filter < everyMediaFilter || filter > lastPictureFilter) return;
  FetchOptions<PhotoAsset> options{.predicate = predicateForFilter(filter), .sortDescriptors = {}};
  PhotoLibrary& library = PhotoLibrary::shared();
  // Replaces the whole list, so earlier indexes no longer apply. Filter 1 with an album gives that
  // album's videos; filter 3 without one gives the pictures of the whole library.
  collectionAssetFetchResults_ = collection ? library.fetchAssetsInCollection(*collection, std::move(options))
                                            : library.fetchAssets(std::move(options));
}

unsigned long QXPHAssetPhotoManager::assetCount() const {
  // A null list counts as empty. `assetAtIndex` relies on this, since no unsigned index is below 0
  // and the null list is therefore never dereferenced.
  return collectionAssetFetchResults_ ? static_cast<unsigned long>(collectionAssetFetchResults_->count()) : 0;
}

QXPHAssetPhotoManager::Asset QXPHAssetPhotoManager::assetAtIndex(unsigned long index) const {
  return index < assetCount() ? collectionAssetFetchResults_->objectAtIndex(static_cast<long long>(index)) : nullptr;
}

bool QXPHAssetPhotoManager::isAssetVideoAtIndex(unsigned long index) const {
  const Asset asset = assetAtIndex(index);
  return asset && asset->mediaType == AssetMediaType::Video;
}

bool QXPHAssetPhotoManager::isAssetGIFAtIndex(unsigned long) const { return false; }

double QXPHAssetPhotoManager::assetDurationAtIndex(unsigned long index) const {
  const Asset asset = assetAtIndex(index);
  return asset ? asset->duration : 0;
}

int32_t QXPHAssetPhotoManager::thumbnailForVideoMediaAssetAtIndex(unsigned long index, QSizeF targetSize,
                                                                  QString& timeString, ImageCompletion completion) {
  const Asset asset = assetAtIndex(index);
  if (!asset) {
    if (completion) completion(Image());
    return 0;
  }
  // Written before the request starts, so the caller can show the duration while the picture is
  // still loading. For an index past the list the text keeps its earlier value.
  timeString = convertTimeInterval(asset->duration);
  return requestThumbnail(asset, targetSize, std::move(completion));
}

int32_t QXPHAssetPhotoManager::thumbnailForMediaAssetAtIndex(unsigned long index, QSizeF targetSize,
                                                             ImageCompletion completion) {
  const Asset asset = assetAtIndex(index);
  if (!asset) {
    if (completion) completion(Image());
    return 0;
  }
  return requestThumbnail(asset, targetSize, std::move(completion));
}

// Content mode and options are the same as in the caching calls below. Change them together, or
// the pictures prepared in advance will not be the ones asked for here.
int32_t QXPHAssetPhotoManager::requestThumbnail(const Asset& asset, QSizeF targetSize, ImageCompletion completion) {
  return cachingPHAssetManager_->requestImage(asset, targetSize, ContentMode::AspectFill, {},
                                              [completion](const Image& image, const ImageResultInfo&) {
                                                DispatchQueue::main().async([completion, image] {
                                                  if (completion) completion(image);
                                                });
                                              });
}

bool QXPHAssetPhotoManager::isAssetLivePhotoAtIndex(unsigned long index) const {
  const Asset asset = assetAtIndex(index);
  return asset && asset->isLivePhoto();
}

Image QXPHAssetPhotoManager::badgeForLivePhotoImageAtIndex(unsigned long index) const {
  return isAssetLivePhotoAtIndex(index) ? livePhotoBadgeImage(static_cast<int>(LivePhotoBadgeOption::OverContent))
                                        : Image();
}

// The result can be shorter than the input and does not line up with it: with 5 items, indexes 3,
// 4 and 5 give two assets. Duplicate indexes give duplicate assets.
std::vector<QXPHAssetPhotoManager::Asset> QXPHAssetPhotoManager::assetsAtIndexes(
    const std::vector<unsigned long>& indexes) const {
  std::vector<Asset> assets;
  for (unsigned long index : indexes) {
    if (Asset asset = assetAtIndex(index)) assets.push_back(std::move(asset));
  }
  return assets;
}

void QXPHAssetPhotoManager::thumbnailCacheImagesForAssetIndexes(const std::vector<unsigned long>& indexes,
                                                                QSizeF targetSize) {
  const auto assets = assetsAtIndexes(indexes);
  if (!assets.empty()) cachingPHAssetManager_->startCachingImages(assets, targetSize, ContentMode::AspectFill, {});
}

// Indexes are looked up in the list as it is now. After a new filter or a library change, index 4
// may name another item, so stop caching while the old list is still in place, or stop it for all
// items.
void QXPHAssetPhotoManager::thumbnailStopCacheImagesForAssetIndexes(const std::vector<unsigned long>& indexes,
                                                                    QSizeF targetSize) {
  const auto assets = assetsAtIndexes(indexes);
  if (!assets.empty()) cachingPHAssetManager_->stopCachingImages(assets, targetSize, ContentMode::AspectFill, {});
}

void QXPHAssetPhotoManager::thumbnailStopCacheImagesForAllAssetIndexes() {
  cachingPHAssetManager_->stopCachingImagesForAllAssets();
}

std::shared_ptr<const QXPHAssetPhotoManager::AssetListChangeDetails>
QXPHAssetPhotoManager::handlePhotoLibraryUpdateForChangeInstance(const PhotoLibraryChange& change) {
  auto details = change.changeDetailsForFetchResult(collectionAssetFetchResults_);
  // The new list is in place before the details are returned, so a caller working through them
  // already gets the new items from `assetAtIndex`.
  if (details) collectionAssetFetchResults_ = details->fetchResultAfterChanges;
  return details;
}

void QXPHAssetPhotoManager::cancelMediaDataRequest(int32_t requestID) {
  ImageManager::defaultManager().cancelImageRequest(requestID);
}

bool QXPHAssetPhotoManager::userAuthorizedLibraryAccess() {
  // Any status other than Authorized counts as no access, including one not yet determined;
  // `userAuthorizationStatusUndetermined` tells that case apart.
  return PhotoLibrary::authorizationStatus() == AuthorizationStatus::Authorized;
}

bool QXPHAssetPhotoManager::userAuthorizationStatusUndetermined() {
  return PhotoLibrary::authorizationStatus() == AuthorizationStatus::NotDetermined;
}

void QXPHAssetPhotoManager::requestAuthorizationAccessPHPhoto(std::function<void(long status)> completion) {
  // The library answers on the main thread.
  PhotoLibrary::requestAuthorization([completion](AuthorizationStatus status) {
    if (status != AuthorizationStatus::Authorized) showPhotoLibraryAlert();
    if (completion) completion(static_cast<long>(status));
  });
}

void QXPHAssetPhotoManager::requestAuthorizationAccess() { requestAuthorizationAccessPHPhoto({}); }

void QXPHAssetPhotoManager::showPhotoLibraryAlert() {
  using namespace platform::ui;
  using platform::foundation::Localization::localizedString;
  Window* window = Application::shared().keyWindow();
  ViewController* root = window ? window->rootViewController() : nullptr;
  // The alert needs a controller to be presented on. Without a key window or a root controller
  // nothing is shown, and the caller is not told.
  if (!root) return;
  auto alert =
      AlertController::make(localizedString(QStringLiteral("Photo Library")),
                            localizedString(QStringLiteral(
                                "You need to allow access to your photos for this app, please go to\nINFORMATION > "
                                "CAMERA, MICROPHONE & PHOTOS\nto allow access to them")),
                            AlertController::Style::Alert);
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel, [](AlertAction&) {
        // The one button both closes the alert and opens the app's settings, provided the system
        // can open that address.
        const QUrl settings(Application::openSettingsURLString);
        if (Application::shared().canOpenURL(settings)) Application::shared().openURL(settings);
      }));
  root->present(alert, true);
}
