#pragma once

#include "SonbrixKit/share/SBShareComposers.h"
#include "studio/share/SBAppShareConnectDelegate.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

// The studio's share connector: where share and export files live, whether the
// photo library may be read, mail and text messages (which may carry the rendered
// video or a picture), the outside networks' share pages, and saving a rendered
// video into the photo library for a share destination. Each share is told to the
// delegate passed with it (held weakly), tagged with its destination's share type,
// so one share's answers never reach another's delegate. One shared instance, used
// from the main thread.
class SBAppShareConnect {
 public:
  using Delegate = std::weak_ptr<SBAppShareConnectDelegate>;
  // `localIdentifier` is the new library item's identifier, empty on failure;
  // `assetURL` is never supplied.
  using SaveCompletion = std::function<void(bool success, const QString& localIdentifier, const QUrl& assetURL)>;

  // The share types this connector reports, from the share destination table.
  static constexpr int64_t instagramShareType = 1;
  static constexpr int64_t facebookShareType = 2;
  static constexpr int64_t twitterShareType = 4;
  static constexpr int64_t emailShareType = 13;
  static constexpr int64_t smsShareType = 14;
  static constexpr int64_t cameraRollShareType = 15;

  static SBAppShareConnect& sharedSocialManager();
  static bool canSendMail() { return SBShareComposers::canSendMail(); }
  static bool canSendSMS() { return SBShareComposers::canSendSMS(); }
  // The user's Documents folder as a file URL, where every render and export is
  // written; an empty URL when there is none.
  static QUrl URLForDocumentDirectoryForShare() { return SBShareComposers::URLForDocumentDirectoryForShare(); }
  // "SBAssetImportFileToCopy" in the share folder, with the picked file's extension
  // when it is 1 to 8 ASCII letters and digits, and without one otherwise.
  static QUrl assetImportFileURL(const QString& extension);
  // True when the photo library may be read (full or limited access).
  static bool userAuthorizedLibraryAccessPHPhoto() { return SBShareComposers::userAuthorizedLibraryAccessPHPhoto(); }
  static bool userAuthorizationStatusUndeterminedPHPhoto() {
    return SBShareComposers::userAuthorizationStatusUndeterminedPHPhoto();
  }
  // Asks for access; the handler gets the status on the main queue. Shows nothing:
  // each screen explains a refusal its own way.
  static void requestAuthorizationAccessPHPhoto(std::function<void(int64_t status)> handler);

  void shareEmailWithViewController(const SBShareComposers::Presenter& presenter, const QVariantMap& params,
                                    Delegate delegate = {});
  // "imageShare" and "videoURL" are attached under "attachmentTitle"; false, with
  // nothing shown, when either comes without a title or cannot be attached.
  bool shareSMSMessageWithViewController(const SBShareComposers::Presenter& presenter, const QVariantMap& params,
                                         Delegate delegate = {});
  bool shareFacebookMessageIOSWithViewController(const QVariantMap& params, Delegate delegate = {});
  bool shareTwitterMessageIOSWithViewController(const QVariantMap& params, Delegate delegate = {});

  // Saves the video file into the photo library in one change. On the main queue
  // the delegate hears that the share of `shareType` finished or failed, and then
  // `completion` (may be empty) gets the real outcome: success only when the
  // library holds the new item. The item's file is named `fileName` when one is given.
  void sharePhotosLibrarySaveVideoDevice(const QUrl& videoURL, int64_t shareType, SaveCompletion completion,
                                         Delegate delegate = {}, const QString& fileName = {});
  void sharePhotosLibrarySaveVideoCameraRoll(const QUrl& videoURL, SaveCompletion completion, Delegate delegate = {});
  void sharePhotosLibrarySaveVideoIG(const QUrl& videoURL, SaveCompletion completion, Delegate delegate = {});
  void sharePhotosLibrarySaveVideoWithType(int64_t shareType, const QUrl& videoURL, SaveCompletion completion,
                                           Delegate delegate = {}, const QString& fileName = {});

 private:
  SBAppShareConnect() = default;
};
