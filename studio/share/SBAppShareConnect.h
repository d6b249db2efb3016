#pragma once

#include "studio/share/SBAppShareConnectDelegate.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

// The studio's share connector: where share and export files live, whether the
// photo library may be read, and saving a rendered video to the photo library for
// a share destination. One shared instance, used from the main thread.
class SBAppShareConnect {
 public:
  // Share type of the photo library destination.
  static constexpr int64_t cameraRollShareType = 15;

  // `localIdentifier` is the new library item's identifier, empty on failure;
  // `assetURL` is never supplied.
  using SaveCompletion = std::function<void(bool success, const QString& localIdentifier, const QUrl& assetURL)>;

  static SBAppShareConnect& sharedSocialManager();
  // The user's Documents folder as a file URL, where every render and export is
  // written; an empty URL when there is none.
  static QUrl URLForDocumentDirectoryForShare();
  // True when the photo library may be read (full or limited access).
  static bool userAuthorizedLibraryAccessPHPhoto();

  // Not owned; null detaches the delegate.
  void setShareDelegate(std::weak_ptr<SBAppShareConnectDelegate> delegate) { shareDelegate_ = std::move(delegate); }
  std::shared_ptr<SBAppShareConnectDelegate> shareDelegate() const { return shareDelegate_.lock(); }

  // Saves the video file into the photo library in one change. On the main queue
  // the delegate hears that the share of `shareType` finished or failed, and then
  // `completion` (may be empty) gets the real outcome: success only when the
  // library holds the new item.
  void sharePhotosLibrarySaveVideoWithType(int64_t shareType, const QUrl& videoURL, SaveCompletion completion);

 private:
  SBAppShareConnect() = default;

  std::weak_ptr<SBAppShareConnectDelegate> shareDelegate_;
};
