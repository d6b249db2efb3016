#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QString>
#include <QUrl>

struct SBHashtag;

// One trending hashtag: the tag without "#", the picture of its first post (none
// when it has no posts) and whether the service features it.
class SBTagModel : public SBBaseModel {
 public:
  SBTagModel(const SBHashtag& hashTag, std::shared_ptr<SBSessionModel> sessionModel);

  const QString& tag() const { return tag_; }
  const QUrl& tagThumbnailURL() const { return tagThumbnailURL_; }
  bool featured() const { return featured_; }

 private:
  QString tag_;
  QUrl tagThumbnailURL_;
  bool featured_ = false;
};
