#pragma once

#include "SonbrixKit/core/lists/SBActivityUserAction.h"
#include "platform/mapping/JsonMap.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// One row of the Following activity list: something a followed user did.
class SBActivityFollowing : public SBActivityUserAction {
 public:
  bool isFollowing = false;
  QString userId;
  QString userName;
  QUrl profileImageUrl;
  QList<std::shared_ptr<SBActivityPost>> posts;

  QList<std::shared_ptr<SBActivityPost>> actionPosts() const override { return posts; }
  // The followed user who acted.
  QList<std::shared_ptr<QXKUser>> users() const override;
  // The first post's comment, or null.
  std::shared_ptr<SBMediaPostComment> comment() const override;

  static const platform::mapping::JsonMap<SBActivityFollowing>& jsonMap();
};
