#pragma once

#include "SonbrixKit/core/records/SBResult.h"

// The answer to the creation of a video post: the pre-signed private URLs its
// thumbnail and video are put to, and the public URLs they are served from after.
class SBVideoResult : public SBResult {
 public:
  const QString& thumbnailContentType() const { return thumbnailContentType_; }
  void setThumbnailContentType(const QString& type) { thumbnailContentType_ = type; }
  const QUrl& thumbnailPublicUrl() const { return thumbnailPublicUrl_; }
  void setThumbnailPublicUrl(const QUrl& url) { thumbnailPublicUrl_ = url; }
  const QUrl& thumbnailPrivateUrl() const { return thumbnailPrivateUrl_; }
  void setThumbnailPrivateUrl(const QUrl& url) { thumbnailPrivateUrl_ = url; }
  const QString& videoContentType() const { return videoContentType_; }
  void setVideoContentType(const QString& type) { videoContentType_ = type; }
  const QUrl& videoPublicUrl() const { return videoPublicUrl_; }
  void setVideoPublicUrl(const QUrl& url) { videoPublicUrl_ = url; }
  const QUrl& videoPrivateUrl() const { return videoPrivateUrl_; }
  void setVideoPrivateUrl(const QUrl& url) { videoPrivateUrl_ = url; }

  static const platform::mapping::JsonMap<SBVideoResult>& jsonMap();

 private:
  QString thumbnailContentType_;
  QUrl thumbnailPublicUrl_;
  QUrl thumbnailPrivateUrl_;
  QString videoContentType_;
  QUrl videoPublicUrl_;
  QUrl videoPrivateUrl_;
};

Q_DECLARE_METATYPE(std::shared_ptr<SBVideoResult>)
