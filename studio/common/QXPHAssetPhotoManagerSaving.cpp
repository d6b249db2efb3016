/*
 * Saves pictures, live photos and videos to the photo library and reports each outcome on the main
 * queue. Each write first checks that it was given something to save, then asks the library to run
 * a change block and waits for its completion. Pictures and live photos share one helper for this.
 * A video takes a longer path of its own: after the save, its asset is fetched again by identifier
 * and its media requested, so that the caller also gets a file URL.
 */
#include "studio/common/QXPHAssetPhotoManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/AssetChangeRequests.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotosError.h"
#include "studio/common/QXPHAssetPhotoManagerError.h"

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using namespace platform::photos;

namespace {
// A save given nothing to save fails rather than leaving its caller waiting.
void failForMissingInput(const QXPHAssetPhotoManager::SaveCompletion& completion, const QString& what) {
  // The failure is queued rather than called directly, so a caller on the main thread gets its
  // completion after the write has returned, just as with a real save.
  const Error error = photosError(PhotosErrorCode::NoInput, QStringLiteral("No %1 to save").arg(what));
  DispatchQueue::main().async([completion, error] {
    if (completion) completion(false, &error);
  });
}

void saveChanges(std::function<void(AssetChangeRequests&)> changes, QXPHAssetPhotoManager::SaveCompletion completion) {
  PhotoLibrary::shared().performChanges(std::move(changes), [completion](bool success, const Error* error) {
    // The error comes as a pointer, so its value is copied before the hop to the main queue. The
    // completion gets a pointer to that copy, which is good only during the call.
    const std::optional<Error> failure = error ? std::optional<Error>(*error) : std::nullopt;
    DispatchQueue::main().async([completion, success, failure] {
      if (completion) completion(success, failure ? &*failure : nullptr);
    });
  });
}
}  // namespace

void QXPHAssetPhotoManager::writeImageToPhotoLibrary(const platform::image::Image& image, SaveCompletion completion) {
  if (image.isNull()) return failForMissingInput(completion, QStringLiteral("picture"));
  saveChanges([image](AssetChangeRequests& changes) { changes.creationRequestForAssetFromImage(image); },
              std::move(completion));
}

void QXPHAssetPhotoManager::writeImageToPhotoLibraryWithDataURL(const QUrl& imageURL, SaveCompletion completion) {
  if (imageURL.isEmpty()) return failForMissingInput(completion, QStringLiteral("picture file"));
  saveChanges([imageURL](AssetChangeRequests& changes) { changes.creationRequestForAssetFromImageAtFileURL(imageURL); },
              std::move(completion));
}

void QXPHAssetPhotoManager::writeLivePhotoToPhotoLibrary(const QUrl& videoURL, const QUrl& photoURL,
                                                         SaveCompletion completion) {
  if (videoURL.isEmpty() || photoURL.isEmpty()) return failForMissingInput(completion, QStringLiteral("live photo"));
  saveChanges(
      [videoURL, photoURL](AssetChangeRequests& changes) {
        // Both files go on one creation request, which makes them a single live photo instead of
        // two separate assets.
        AssetCreationRequest& request = changes.creationRequestForAsset();
        request.addResource(AssetResourceType::PairedVideo, videoURL);
        request.addResource(AssetResourceType::Photo, photoURL);
      },
      std::move(completion));
}

void QXPHAssetPhotoManager::writeVideoToPhotoLibrary(const QUrl& videoURL, VideoSaveCompletion completion) {
  // Every outcome of the video save goes through here, whichever queue it arises on, and is passed
  // on to the main queue.
  const auto finish = [completion](bool success, const QUrl& savedURL, const std::optional<Error>& error) {
    DispatchQueue::main().async([completion, success, savedURL, error] {
      if (completion) completion(success, savedURL, error ? &*error : nullptr);
    });
  };
  if (videoURL.isEmpty()) {
    return finish(false, {}, photosError(PhotosErrorCode::NoInput, QStringLiteral("No video to save")));
  }
  // The identifier is known only inside the change block but needed in the completion, so both
  // blocks share this string.
  const auto placeholder = std::make_shared<QString>();
  PhotoLibrary* library = &PhotoLibrary::shared();  // the completion runs on the library's own queue
  library->performChanges(
      [videoURL, placeholder](AssetChangeRequests& changes) {
        *placeholder = changes.creationRequestForAssetFromVideoAtFileURL(videoURL).placeholderLocalIdentifier();
      },
      [finish, placeholder, library](bool success, const Error* error) {
        // A failure may come without an error; the caller then gets false with a null error
        // pointer.
        if (!success) return finish(false, {}, error ? std::optional<Error>(*error) : std::nullopt);
        const auto saved = library->fetchAssetsWithLocalIdentifiers({*placeholder})->firstObject();
        if (!saved) {
          return finish(false, {}, videoPassedIncompatibleError(VideoPassedIncompatibleErrorCode::SavedVideoNotFound));
        }
        ImageRequestOptions options;
        options.networkAccessAllowed = true;
        ImageManager::defaultManager().requestMediaAsset(
            saved, options,
            [finish](std::shared_ptr<const platform::media::Asset> media,
                     std::shared_ptr<const platform::media::AudioMix>, const ImageResultInfo&) {
              // The video is already saved at this point, so success stays true even when no media
              // comes back. The URL is then empty, and callers must check it separately.
              finish(true, media ? QUrl::fromLocalFile(media->path()) : QUrl(), std::nullopt);
            });
      });
}
