/*
 * Turns one share request into a mail or message composer, a network's web page or a photo library
 * write, and routes the outcome to the callbacks given with that request. Nothing is stored
 * between calls: the callbacks live in the composer or in the captured closures, so overlapping
 * shares cannot mix up their results. The composer paths check that sending is possible, fill the
 * composer from the parameters, call willShow and then present. A refused composer or page share
 * runs no callback, whereas saveMedia reports a missing file through failed.
 */
#include "SonbrixKit/share/SBShareComposers.h"

#include "SonbrixKit/share/Logging.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/photos/AssetChangeRequests.h"
#include "platform/photos/PhotosError.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/controllers/MessageComposeViewController.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>

#include <optional>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using namespace platform::photos;
using namespace platform::ui;

namespace {

const QString shareSMSErrorDomain = QStringLiteral("ShareSMSError");
constexpr int messageFailedCode = 2;
const QString shareNetworkErrorDomain = QStringLiteral("ShareNetworkError");

// Presents over whatever `presenter` shows, dismissing that first.
void presentComposer(const SBShareComposers::Presenter& presenter, const std::shared_ptr<ViewController>& composer) {
  if (presenter->presentedViewController()) {
    // Presenting from the dismissal's completion keeps the two transitions from overlapping; the
    // captured shared pointers keep both controllers alive until then.
    presenter->dismiss(true, [presenter, composer] { presenter->present(composer, true); });
  } else {
    presenter->present(composer, true);
  }
}

// True tells the caller to stop. Callers test it after their canSend check, so the warning appears
// only where sending was possible.
bool refuseWithoutPresenter(const SBShareComposers::Presenter& presenter) {
  if (presenter) return false;
  qCWarning(lcSonbrixShare) << "A share was started without a screen to present on";
  return true;
}

// The mail composer that reports its own result to the share that opened it.
class ShareMailComposer : public MailComposeViewController, MailComposeDelegate {
 public:
  explicit ShareMailComposer(SBShareCallbacks callbacks) : callbacks_(std::move(callbacks)) {
    // Acting as its own delegate ties the callbacks' lifetime to the composer's, so no separate
    // object has to outlive the screen.
    setMailComposeDelegate(this);
  }

  void mailComposeController(MailComposeViewController&, MailComposeResult result, const Error* error) override {
    switch (result) {
      case MailComposeResult::Cancelled:
        if (callbacks_.cancelled) callbacks_.cancelled();
        break;
      // A saved draft counts as finished, just like a sent mail.
      case MailComposeResult::Saved:
      case MailComposeResult::Sent:
        if (callbacks_.finished) callbacks_.finished();
        break;
      case MailComposeResult::Failed:
        // A failure that comes without an error still reaches the callback, with a default Error
        // in its place.
        if (callbacks_.failed) callbacks_.failed(error ? *error : Error());
        break;
    }
  }

 private:
  SBShareCallbacks callbacks_;
};

class ShareMessageComposer : public MessageComposeViewController, MessageComposeDelegate {
 public:
  explicit ShareMessageComposer(SBShareCallbacks callbacks) : callbacks_(std::move(callbacks)) {
    setMessageComposeDelegate(this);
  }

  void messageComposeViewController(MessageComposeViewController&, MessageComposeResult result) override {
    switch (result) {
      case MessageComposeResult::Cancelled:
        if (callbacks_.cancelled) callbacks_.cancelled();
        break;
      case MessageComposeResult::Sent:
        if (callbacks_.finished) callbacks_.finished();
        break;
      case MessageComposeResult::Failed:
        // This result carries no error object, so one is built here with an empty description.
        if (callbacks_.failed) callbacks_.failed(Error::make(shareSMSErrorDomain, messageFailedCode, QString()));
        break;
    }
  }

 private:
  SBShareCallbacks callbacks_;
};

// Encodes in memory at quality 100, the top of Qt's range; a null image gives an empty array.
QByteArray jpegData(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 100);
  return data;
}

// Adds the picture, then the video, and stops at the first refusal. With neither key the result is
// true and no title is needed; with either one, an empty attachmentTitle gives false. A composer
// left half filled by a refusal is dropped by presentMessage without being shown.
bool attach(ShareMessageComposer& composer, const QVariantMap& params) {
  const QString title = params.value(QStringLiteral("attachmentTitle")).toString();
  if (params.contains(QStringLiteral("imageShare"))) {
    const QImage image = params.value(QStringLiteral("imageShare")).value<QImage>();
    if (title.isEmpty() || !composer.addAttachmentData(jpegData(image), QStringLiteral("public.jpeg"), title)) {
      return false;
    }
  }
  if (params.contains(QStringLiteral("videoURL"))) {
    const QUrl video = params.value(QStringLiteral("videoURL")).toUrl();
    if (title.isEmpty() || !composer.addAttachmentURL(video, title)) return false;
  }
  return true;
}

// Empty parts are left out of the query: the text "Hi" without a link gives the Twitter page just
// text=Hi. Any network other than Facebook takes the second branch, so a new enum value needs its
// own case here.
QUrl networkSharePage(SBShareComposers::Network network, const QUrl& link, const QString& text) {
  QUrlQuery query;
  QUrl page;
  if (network == SBShareComposers::Network::Facebook) {
    page = QUrl(QStringLiteral("https://www.facebook.com/sharer/sharer.php"));
    if (!link.isEmpty()) query.addQueryItem(QStringLiteral("u"), link.toString(QUrl::FullyEncoded));
    if (!text.isEmpty()) query.addQueryItem(QStringLiteral("quote"), text);
  } else {
    page = QUrl(QStringLiteral("https://twitter.com/intent/tweet"));
    if (!text.isEmpty()) query.addQueryItem(QStringLiteral("text"), text);
    if (!link.isEmpty()) query.addQueryItem(QStringLiteral("url"), link.toString(QUrl::FullyEncoded));
  }
  page.setQuery(query);
  return page;
}

}  // namespace

bool SBShareComposers::canSendMail() { return MailComposeViewController::canSendMail(); }

bool SBShareComposers::canSendSMS() { return MessageComposeViewController::canSendText(); }

QUrl SBShareComposers::URLForDocumentDirectoryForShare() {
  const QString documents = platform::foundation::StandardPaths::documents();
  if (documents.isEmpty()) return {};
  return QUrl::fromLocalFile(documents);
}

bool SBShareComposers::userAuthorizedLibraryAccessPHPhoto() {
  const AuthorizationStatus status = PhotoLibrary::authorizationStatus();
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

bool SBShareComposers::userAuthorizationStatusUndeterminedPHPhoto() {
  return PhotoLibrary::authorizationStatus() == AuthorizationStatus::NotDetermined;
}

void SBShareComposers::requestAuthorizationAccessPHPhoto(std::function<void(AuthorizationStatus)> handler) {
  PhotoLibrary::requestAuthorization([handler](AuthorizationStatus status) {
    DispatchQueue::main().async([handler, status] {
      // An empty handler is accepted: the request is still made and its answer dropped.
      if (handler) handler(status);
    });
  });
}

void SBShareComposers::presentMail(const Presenter& presenter, const QVariantMap& params, SBShareCallbacks callbacks) {
  if (!canSendMail() || refuseWithoutPresenter(presenter)) return;
  // Copied out first, because the move on the next line hands the callbacks to the composer and
  // willShow could no longer be relied on here.
  const auto willShow = callbacks.willShow;
  auto composer = std::make_shared<ShareMailComposer>(std::move(callbacks));
  if (params.contains(QStringLiteral("Recipient"))) {
    composer->setToRecipients({params.value(QStringLiteral("Recipient")).toString()});
  }
  if (params.contains(QStringLiteral("Subject")))
    composer->setSubject(params.value(QStringLiteral("Subject")).toString());
  // Without BodyHTML the lookup yields false, so the body is treated as plain text.
  if (params.contains(QStringLiteral("Body"))) {
    composer->setMessageBody(params.value(QStringLiteral("Body")).toString(),
                             params.value(QStringLiteral("BodyHTML")).toBool());
  }
  if (params.contains(QStringLiteral("Attachment"))) {
    const QString mimeType = params.value(QStringLiteral("AttachmentMimeType")).toString();
    const QString fileName = params.value(QStringLiteral("AttachmentFileName")).toString();
    // An attachment lacking its type or name is left out and the mail still opens, unlike
    // presentMessage, which refuses the whole share.
    if (mimeType.isEmpty() || fileName.isEmpty()) {
      qCInfo(lcSonbrixShare) << "No attachment for email sharing";
    } else {
      composer->addAttachmentData(params.value(QStringLiteral("Attachment")).toByteArray(), mimeType, fileName);
    }
  }
  // Runs once the composer is filled, and before anything the presenter already shows is
  // dismissed.
  if (willShow) willShow();
  presentComposer(presenter, composer);
}

bool SBShareComposers::presentMessage(const Presenter& presenter, const QVariantMap& params,
                                      MessageAttachments attachments, SBShareCallbacks callbacks) {
  if (!canSendSMS() || refuseWithoutPresenter(presenter)) return false;
  const auto willShow = callbacks.willShow;
  auto composer = std::make_shared<ShareMessageComposer>(std::move(callbacks));
  if (params.contains(QStringLiteral("linkToShare"))) {
    composer->setBody(params.value(QStringLiteral("linkToShare")).toUrl().toString(QUrl::FullyEncoded));
  }
  // Tested before willShow, so a refused attachment is reported by the return value alone. With
  // Ignored, the attachment keys are not read.
  if (attachments == MessageAttachments::Attached && !attach(*composer, params)) return false;
  if (willShow) willShow();
  presentComposer(presenter, composer);
  return true;
}

bool SBShareComposers::shareOnNetwork(Network network, const QVariantMap& params, SBShareCallbacks callbacks) {
  const QUrl link = params.value(QStringLiteral("linkToShare")).toUrl();
  // A missing link is fine and the page opens with the text alone. A link that is present needs a
  // scheme too, because a bare host name parses as a valid relative URL.
  if (params.contains(QStringLiteral("linkToShare")) && (!link.isValid() || link.scheme().isEmpty())) return false;
  const QUrl page = networkSharePage(network, link, params.value(QStringLiteral("imageTitle")).toString());
  Application& application = Application::shared();
  if (!application.canOpenURL(page)) return false;
  if (callbacks.willShow) callbacks.willShow();
  // Finished here means that the page opened, not that the user posted anything; cancelled is not
  // called on this path.
  application.openURL(page, [callbacks](bool opened) {
    if (opened && callbacks.finished) callbacks.finished();
    if (!opened && callbacks.failed) {
      callbacks.failed(Error::make(shareNetworkErrorDomain, 1, QStringLiteral("The share page did not open")));
    }
  });
  return true;
}

void SBShareComposers::saveMedia(const QUrl& fileURL, SavedMedia kind, SBShareCallbacks callbacks,
                                 SaveCompletion completion, const QString& fileName) {
  // Shared because the change block writes the new item's identifier and finish reads it later,
  // both possibly after this function has returned.
  const auto placeholder = std::make_shared<QString>();
  const auto finish = [callbacks, placeholder, completion, kind](bool success, std::optional<Error> error) {
    // A change that reports success yet made nothing is a failure too.
    if (success && placeholder->isEmpty()) success = false;
    // Guarantees that every failure carries an error, which the failure branch below dereferences
    // without a check.
    if (!success && !error)
      error = photosError(PhotosErrorCode::WriteFailed, kind == SavedMedia::Video
                                                            ? QStringLiteral("The video was not saved")
                                                            : QStringLiteral("The photo was not saved"));
    DispatchQueue::main().async([callbacks, placeholder, completion, success, error] {
      if (success) {
        if (callbacks.finished) callbacks.finished();
      } else {
        qCWarning(lcSonbrixShare) << "Saving to the photo library failed:" << error->description();
        if (callbacks.failed) callbacks.failed(*error);
      }
      if (!completion) return;
      // The identifier is blanked on failure, even if the change block had already filled the
      // placeholder before the library reported an error.
      DispatchQueue::main().async(
          [completion, success, identifier = success ? *placeholder : QString()] { completion(success, identifier); });
    });
  };
  // Going through finish gives a missing file the same queued callbacks and completion as a failed
  // write.
  if (fileURL.isEmpty()) return finish(false, photosError(PhotosErrorCode::NoInput, QStringLiteral("No file to save")));
  PhotoLibrary::shared().performChanges(
      [fileURL, kind, placeholder, fileName](AssetChangeRequests& changes) {
        auto& request = kind == SavedMedia::Video ? changes.creationRequestForAssetFromVideoAtFileURL(fileURL)
                                                  : changes.creationRequestForAssetFromImageAtFileURL(fileURL);
        request.setFileName(fileName);
        *placeholder = request.placeholderLocalIdentifier();
      },
      [finish](bool success, const Error* error) {
        // The error is copied by value because finish uses it in a later turn, when the pointer
        // may no longer be valid.
        finish(success, error ? std::optional<Error>(*error) : std::nullopt);
      });
}
