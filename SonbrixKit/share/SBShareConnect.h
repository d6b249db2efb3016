#pragma once

#include "SonbrixKit/share/SBShareComposers.h"
#include "SonbrixKit/share/SBShareConnectDelegate.h"
#include "platform/reactive/Signal.h"

#include <cstdint>
#include <memory>

// The library's share connector: mail, text messages, the outside networks' share
// pages, saving a video into the photo library, photo-library access and the share
// folder. Each share is told to the delegate passed with it (held weakly), tagged
// with its share type, so one share's answers never reach another's delegate. One
// shared instance; main thread.
class SBShareConnect {
 public:
  using Delegate = std::weak_ptr<SBShareConnectDelegate>;
  using SaveCompletion = std::function<void(bool success, const QString& localIdentifier, const QUrl& assetURL)>;
  enum ShareType : int32_t {
    instagramShareType = 0,
    facebookShareType = 1,
    twitterShareType = 2,
    emailShareType = 3,
    smsShareType = 4,
    photosLibraryShareType = 6,
  };

  static SBShareConnect& sharedSocialManager();
  static bool canSendMail() { return SBShareComposers::canSendMail(); }
  static bool canSendSMS() { return SBShareComposers::canSendSMS(); }
  static QUrl URLForDocumentDirectoryForShare() { return SBShareComposers::URLForDocumentDirectoryForShare(); }
  static bool userAuthorizedLibraryAccessPHPhoto() { return SBShareComposers::userAuthorizedLibraryAccessPHPhoto(); }
  static bool userAuthorizationStatusUndeterminedPHPhoto() {
    return SBShareComposers::userAuthorizationStatusUndeterminedPHPhoto();
  }
  // Asks for access; a refusal first shows the "Photo Library" alert, then the
  // handler (may be empty) gets the status, on the main queue.
  static void requestAuthorizationAccessPHPhoto(std::function<void(int64_t status)> handler);
  // One boolean: access granted after asking; never fails.
  static platform::reactive::Signal requestAuthorizationAccessPHPhoto();
  // One boolean: access available; asks first when undetermined, answers NO at once
  // (without an alert) when restricted or denied.
  static platform::reactive::Signal authorize();

  void shareEmailWithViewController(const SBShareComposers::Presenter& presenter, const QVariantMap& params,
                                    Delegate delegate = {});
  bool shareSMSMessageWithViewController(const SBShareComposers::Presenter& presenter, const QVariantMap& params,
                                         Delegate delegate = {});
  bool shareFacebookMessageIOSWithViewController(const QVariantMap& params, Delegate delegate = {});
  bool shareTwitterMessageIOSWithViewController(const QVariantMap& params, Delegate delegate = {});
  void sharePhotosLibrarySaveVideo(const QUrl& videoURL, SaveCompletion completion, Delegate delegate = {});
  void sharePhotosLibrarySaveVideoIG(const QUrl& videoURL, SaveCompletion completion, Delegate delegate = {});
  // A picture for Instagram: saved as a photo, told as an Instagram share.
  void sharePhotosLibrarySavePhotoIG(const QUrl& imageURL, SaveCompletion completion, Delegate delegate = {});

 private:
  SBShareConnect() = default;
  void save(const QUrl& fileURL, SBShareComposers::SavedMedia kind, ShareType shareType, SaveCompletion completion,
            Delegate delegate);
};
