/*
 * Carries out the separate steps of a repost, leaving their order to the caller. The file written
 * by the download is the one handed to the photo library, and the identifier that comes back
 * selects the item to open in Instagram. The steps share no progress state: each result travels
 * through its signal.
 */
#include "SonbrixKit/share/SBInstagramActivityModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/core/net/SBProgressManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/share/SBInstagramLibraryURL.h"
#include "SonbrixKit/share/SBInstagramText.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "platform/ui/controllers/Application.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

using platform::reactive::Disposable;
using platform::reactive::Signal;
using platform::reactive::Subscriber;

namespace {

// Qt can return no clipboard, in which case the caption is dropped quietly.
void putCaptionOnClipboard(const QString& caption) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(caption);
}

}  // namespace

SBInstagramActivityModel::SBInstagramActivityModel(std::shared_ptr<SBSessionModel> sessionModel,
                                                   std::shared_ptr<SBMediaPost> mediaPost)
    : SBBaseModel(std::move(sessionModel)),
      mediaPost_(std::move(mediaPost)),
      httpClient_(std::make_shared<SBHTTPClient>()) {}

// The name is fixed for each kind of media, so two reposts of videos use the same path one after
// the other.
QString SBInstagramActivityModel::downloadedFilePath() const {
  const QString extension = mediaPost_->isVideo() ? QStringLiteral("mp4") : QStringLiteral("png");
  return SBShareConnect::URLForDocumentDirectoryForShare().toLocalFile() +
         QStringLiteral("/SonbrixInstagramRepost.%1").arg(extension);
}

Signal SBInstagramActivityModel::downloadMedia(std::function<void(double)> progress) const {
  return httpClient_->download(platform::net::URLRequest(mediaPost_->videoUrl), downloadedFilePath(),
                               SBProgressManager::onlyWithProgressBlock(std::move(progress)));
}

Signal SBInstagramActivityModel::saveMediaToPhotos(const QUrl& fileURL) const {
  const bool video = mediaPost_->isVideo();
  return Signal::create([fileURL, video](const Subscriber& subscriber) {
           // The callback owns copies of the subscriber and URL, so it can still answer after the
           // subscription function has returned.
           const auto answer = [subscriber, fileURL](bool success, const QString& localIdentifier, const QUrl&) {
             if (success) {
               subscriber.sendNext(localIdentifier);
               subscriber.sendCompleted();
             } else {
               subscriber.sendError(SBError::mediaNotAvailable());
             }
             // Removed last, once the library has answered: deleting the file right after the save
             // call could take it away while it is still being read.
             QFile::remove(fileURL.toLocalFile());
           };
           SBShareConnect& connect = SBShareConnect::sharedSocialManager();
           if (video) {
             connect.sharePhotosLibrarySaveVideoIG(fileURL, answer);
           } else {
             connect.sharePhotosLibrarySavePhotoIG(fileURL, answer);
           }
           // Nothing here cancels a save. Once handed to the library it runs on after the
           // subscription is disposed, and its callback still deletes the file.
           return Disposable();
         })
      .catchError([](const platform::foundation::Error&) {
        // Whatever the cause, the underlying error is replaced by one message fit for the user.
        return Signal::error(SBErrorDomain::root().message(
            sbInstagramText("Instagram"),
            sbInstagramText("There was an error processing this repost, please try again later")));
      });
}

Signal SBInstagramActivityModel::open(const QString& localIdentifier) const {
  const QString caption = sbInstagramText("#repost");
  // The clipboard is left alone only when the caption is empty and there is an item to open.
  // Without an item even an empty caption is written, replacing what was there.
  if (!caption.isEmpty() || localIdentifier.isEmpty()) putCaptionOnClipboard(caption);
  platform::ui::Application::shared().openURL(sbInstagramLibraryURL(localIdentifier));
  return Signal::empty();
}
