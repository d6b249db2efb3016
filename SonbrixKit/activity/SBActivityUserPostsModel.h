#pragma once

#include "SonbrixKit/activity/SBActivityUserActionModel.h"

// A followed user's likes or comments on several posts: the row shows them all.
class SBActivityUserPostsModel : public SBActivityUserActionModel {
 public:
  using SBActivityUserActionModel::SBActivityUserActionModel;

  // The entry's posts, in its order.
  QList<std::shared_ptr<SBActivityPost>> posts() const {
    return activity() ? activity()->actionPosts() : QList<std::shared_ptr<SBActivityPost>>();
  }
};
