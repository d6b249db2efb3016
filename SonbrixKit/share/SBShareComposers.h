#pragma once

#include "platform/foundation/Error.h"
#include "platform/photos/PhotoLibrary.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

// How one share handed to a composer, an outside network or the photo library
// ended. Each call of the share connectors gets its own; every callback is optional
// and runs on the main thread.
struct SBShareCallbacks {
  std::function<void()> willShow;
  std::function<void()> finished;
  std::function<void()> cancelled;
  std::function<void(const platform::foundation::Error& error)> failed;
};

// The callbacks that tell `delegate` (held weakly, for this one share) how the share
// of `shareType` through `connector` went.
template <typename Connector, typename Delegate, typename ShareType>
SBShareCallbacks delegateCallbacks(Connector& connector, const std::weak_ptr<Delegate>& delegate, ShareType shareType) {
  return {[&connector, delegate, shareType] {
            if (const auto d = delegate.lock()) d->willShowSharingUIWithSBShareConnect(connector, shareType);
          },
          [&connector, delegate, shareType] {
            if (const auto d = delegate.lock()) d->didFinishSharingWithSBShareConnect(connector, shareType);
          },
          [&connector, delegate, shareType] {
            if (const auto d = delegate.lock()) d->didCancelSharingWithSBShareConnect(connector, shareType);
          },
          [&connector, delegate, shareType](const platform::foundation::Error& error) {
            if (const auto d = delegate.lock()) d->didFailSharingWithSBShareConnect(connector, shareType, error);
          }};
}

// What the share connectors of the library and the studio have in common: the mail
// and message composers, the outside networks' share pages, saving a video into the
// photo library, and photo-library access. A composer is presented over whatever
// the presenter already shows, after dismissing it; the caller's callbacks dismiss
// the composer. Parameter keys are those of the connectors ("Recipient", "Subject",
// "Body", "BodyHTML", "Attachment", "AttachmentMimeType", "AttachmentFileName",
// "linkToShare", "imageTitle", "imageShare", "videoURL", "attachmentTitle").
// Main thread.
class SBShareComposers {
 public:
  using Presenter = std::shared_ptr<platform::ui::ViewController>;
  enum class Network { Facebook, Twitter };
  // Whether the message may carry "imageShare" and "videoURL" attachments.
  enum class MessageAttachments { Ignored, Attached };
  using SaveCompletion = std::function<void(bool success, const QString& localIdentifier)>;
  enum class SavedMedia { Video, Photo };

  static bool canSendMail();
  static bool canSendSMS();
  // The user's Documents folder as a file URL; empty when there is none.
  static QUrl URLForDocumentDirectoryForShare();
  // Full or limited access.
  static bool userAuthorizedLibraryAccessPHPhoto();
  static bool userAuthorizationStatusUndeterminedPHPhoto();
  // Asks when undetermined; the status arrives on the main queue.
  static void requestAuthorizationAccessPHPhoto(std::function<void(platform::photos::AuthorizationStatus)> handler);

  // Nothing is shown, and nothing reported, when mail cannot be sent.
  static void presentMail(const Presenter& presenter, const QVariantMap& params, SBShareCallbacks callbacks);
  // False, with nothing shown, when messages cannot be sent or an attachment is
  // incomplete or refused.
  static bool presentMessage(const Presenter& presenter, const QVariantMap& params, MessageAttachments attachments,
                             SBShareCallbacks callbacks);
  // Opens the network's share page with the desktop's handler; false, with nothing
  // opened, when the link is not a web address or nothing on the desktop opens the page.
  static bool shareOnNetwork(Network network, const QVariantMap& params, SBShareCallbacks callbacks);
  // Saves the file as a new photo-library item of its kind; the callbacks hear the
  // outcome first, then `completion` (may be empty) in a later turn of the main
  // queue. A save without a file, or one the library did not carry out, fails. The
  // new item's file is named `fileName` when one is given (see `AssetCreationRequest`).
  static void saveMedia(const QUrl& fileURL, SavedMedia kind, SBShareCallbacks callbacks, SaveCompletion completion,
                        const QString& fileName = {});
  static void saveVideo(const QUrl& videoURL, SBShareCallbacks callbacks, SaveCompletion completion,
                        const QString& fileName = {}) {
    saveMedia(videoURL, SavedMedia::Video, std::move(callbacks), std::move(completion), fileName);
  }
};
