#pragma once

#include "SonbrixKit/core/lists/SBActivity.h"
#include "SonbrixKit/core/lists/SBActivityPost.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"

#include <QList>

#include <memory>

// An activity entry about users acting on posts: how the rows read any list's entry.
class SBActivityUserAction : public SBActivity {
 public:
  // The posts the users acted on, in the entry's order.
  virtual QList<std::shared_ptr<SBActivityPost>> actionPosts() const = 0;
  // The users who acted, in order.
  virtual QList<std::shared_ptr<QXKUser>> users() const = 0;
  // The comment the entry quotes, or null.
  virtual std::shared_ptr<SBMediaPostComment> comment() const = 0;
};
