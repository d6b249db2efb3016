#pragma once

#include "SonbrixKit/activity/SBActivityUserPostsModel.h"

// A followed user's likes of several posts.
class SBActivityUserLikedPostsModel : public SBActivityUserPostsModel {
 public:
  using SBActivityUserPostsModel::SBActivityUserPostsModel;
};
