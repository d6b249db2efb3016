#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class SBHTTPClient;
class SBMediaPost;

// What the user is told once a repost sits in the photo library, and the item to
// open Instagram on.
struct SBInstagramActivityConfirmation {
  QString phAssetID;
  QString title;
  QString message;
};
Q_DECLARE_METATYPE(SBInstagramActivityConfirmation)

// The work of reposting a service post to Instagram: download its media into the
// share folder, put it in the photo library, and open Instagram on it with a caption
// on the clipboard. Main thread.
class SBInstagramActivityModel : public SBBaseModel {
 public:
  SBInstagramActivityModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBMediaPost> mediaPost);

  const std::shared_ptr<SBMediaPost>& mediaPost() const { return mediaPost_; }
  // "SonbrixInstagramRepost.mp4" for a video post, ".png" otherwise, in the share folder.
  QString downloadedFilePath() const;

  // Sends the downloaded file's URL and completes; `progress` hears 0 to 1 on the main
  // queue. Disposing cancels the transfer.
  platform::reactive::Signal downloadMedia(std::function<void(double)> progress) const;
  // Sends the new photo-library item's identifier and completes. A picture is saved as
  // a photo, a video as a video. The file is deleted after the attempt either way.
  platform::reactive::Signal saveMediaToPhotos(const QUrl& fileURL) const;
  // Puts the caption on the clipboard where Instagram needs it and opens Instagram on
  // the item, or on its camera without one. Empty signal.
  platform::reactive::Signal open(const QString& localIdentifier) const;

 private:
  std::shared_ptr<SBMediaPost> mediaPost_;
  std::shared_ptr<SBHTTPClient> httpClient_;
};
