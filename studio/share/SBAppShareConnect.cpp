#include "studio/share/SBAppShareConnect.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/photos/AssetChangeRequests.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotosError.h"
#include "studio/share/Logging.h"

#include <optional>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using namespace platform::photos;

SBAppShareConnect& SBAppShareConnect::sharedSocialManager() {
  static SBAppShareConnect connect;
  return connect;
}

QUrl SBAppShareConnect::URLForDocumentDirectoryForShare() {
  const QString documents = platform::foundation::StandardPaths::documents();
  if (documents.isEmpty()) return {};
  return QUrl::fromLocalFile(documents);
}

bool SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto() {
  const AuthorizationStatus status = PhotoLibrary::authorizationStatus();
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

void SBAppShareConnect::sharePhotosLibrarySaveVideoWithType(int64_t shareType, const QUrl& videoURL,
                                                            SaveCompletion completion) {
  const auto placeholder = std::make_shared<QString>();
  const auto finish = [this, shareType, placeholder, completion](bool success, std::optional<Error> error) {
    // A change that reports success yet made nothing is a failure too.
    if (success && placeholder->isEmpty()) success = false;
    if (!success && !error)
      error = photosError(PhotosErrorCode::WriteFailed, QStringLiteral("The video was not saved"));
    DispatchQueue::main().async([this, shareType, placeholder, completion, success, error] {
      const std::shared_ptr<SBAppShareConnectDelegate> delegate = shareDelegate();
      if (success) {
        if (delegate) delegate->didFinishSharingWithSBShareConnect(*this, shareType);
        if (completion) completion(true, *placeholder, QUrl());
        return;
      }
      qCWarning(lcShare) << "Saving a video to the photo library failed:" << error->description();
      if (delegate) delegate->didFailSharingWithSBShareConnect(*this, shareType, *error);
      if (completion) completion(false, QString(), QUrl());
    });
  };
  if (videoURL.isEmpty())
    return finish(false, photosError(PhotosErrorCode::NoInput, QStringLiteral("No video to save")));
  PhotoLibrary::shared().performChanges(
      [videoURL, placeholder](AssetChangeRequests& changes) {
        *placeholder = changes.creationRequestForAssetFromVideoAtFileURL(videoURL).placeholderLocalIdentifier();
      },
      [finish](bool success, const Error* error) {
        finish(success, error ? std::optional<Error>(*error) : std::nullopt);
      });
}
