#pragma once

#include "SonbrixKit/activity/SBActivityUserPostsModel.h"

// A followed user's comments on several posts.
class SBActivityUserCommentedPostsModel : public SBActivityUserPostsModel {
 public:
  using SBActivityUserPostsModel::SBActivityUserPostsModel;
};
