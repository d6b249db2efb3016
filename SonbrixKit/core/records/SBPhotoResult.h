#pragma once

#include "SonbrixKit/core/records/SBResult.h"

// The answer to the creation of a photo post: the pre-signed private URLs its photo
// and full-size original are put to, and the public URLs they are served from after.
class SBPhotoResult : public SBResult {
 public:
  const QUrl& photoPrivateUrl() const { return photoPrivateUrl_; }
  void setPhotoPrivateUrl(const QUrl& url) { photoPrivateUrl_ = url; }
  const QUrl& photoPublicUrl() const { return photoPublicUrl_; }
  void setPhotoPublicUrl(const QUrl& url) { photoPublicUrl_ = url; }
  const QUrl& originalPhotoPrivateUrl() const { return originalPhotoPrivateUrl_; }
  void setOriginalPhotoPrivateUrl(const QUrl& url) { originalPhotoPrivateUrl_ = url; }
  const QUrl& originalPhotoPublicUrl() const { return originalPhotoPublicUrl_; }
  void setOriginalPhotoPublicUrl(const QUrl& url) { originalPhotoPublicUrl_ = url; }

  static const platform::mapping::JsonMap<SBPhotoResult>& jsonMap();

 private:
  QUrl photoPrivateUrl_;
  QUrl photoPublicUrl_;
  QUrl originalPhotoPrivateUrl_;
  QUrl originalPhotoPublicUrl_;
};

Q_DECLARE_METATYPE(std::shared_ptr<SBPhotoResult>)
