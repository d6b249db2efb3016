#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QString>
#include <QUrl>
#include <QVariant>

struct SBBanner;

// One discover banner made ready to show: its texts and picture by type. The banner
// list is a file on the storage bucket, outside input: a picture comes from the
// device's image address only when that is a web (http or https) address, and
// otherwise is the type's own picture of the library; nothing else names a file.
// A "featuredPosts" banner raises how many featured posts the popular grid puts
// first, never past one page of them. Main thread.
class SBBannerModel : public SBBaseModel {
 public:
  static inline const QString unknownType = QStringLiteral("unknown");
  // The featured posts the popular grid can put first: one page of them.
  static constexpr qint64 maximumFeatureCount = 10;

  SBBannerModel(std::shared_ptr<SBSessionModel> sessionModel, const SBBanner& banner);

  // One of "featuredPosts", "collabs", "channels", "profile", "apps", "promotedPosts", or "unknown".
  const QString& type() const { return type_; }
  const QString& title() const { return title_; }
  const QString& subtitle() const { return subtitle_; }
  // A web address, or the name of one of the library's pictures; empty for none.
  const QString& image() const { return image_; }
  // The round picture in the middle of a profile banner.
  const QUrl& remoteImageURL() const { return remoteImageURL_; }
  // What the banner opens: the std::shared_ptr<QXKUser> of a profile banner.
  const QVariant& content() const { return content_; }

 private:
  void raiseFeaturedPosts(qint64 featureCount) const;

  QString type_;
  QString title_;
  QString subtitle_;
  QString image_;
  QUrl remoteImageURL_;
  QVariant content_;
};
