#pragma once

#include "SonbrixKit/core/lists/SBActivityUserAction.h"
#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"
#include "platform/mapping/JsonMap.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <memory>

// One row of the Me activity list: something others did to the user's post.
class SBActivityMe : public SBActivityUserAction {
 public:
  QString postId;
  QUrl thumbnailUrl;
  QUrl videoUrl;
  std::shared_ptr<SBMediaPostAppLinks> appLinks;
  QVariantList activityUsers;  // "users": the user objects as they came

  // The one post of the row.
  QList<std::shared_ptr<SBActivityPost>> posts() const;
  QList<std::shared_ptr<SBActivityPost>> actionPosts() const override { return posts(); }
  // The users of `activityUsers` that map and have an id, in order.
  QList<std::shared_ptr<QXKUser>> users() const override;
  // The first user's comment when it has text; else null.
  std::shared_ptr<SBMediaPostComment> comment() const override;

  static const platform::mapping::JsonMap<SBActivityMe>& jsonMap();
};
