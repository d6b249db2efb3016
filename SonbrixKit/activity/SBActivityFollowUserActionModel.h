#pragma once

#include "SonbrixKit/activity/SBActivityUserActionModel.h"

// A row of the Following list about one post: worded for a followed user's action.
class SBActivityFollowUserActionModel : public SBActivityUserActionModel {
 public:
  SBActivityFollowUserActionModel(std::shared_ptr<SBSessionModel> sessionModel,
                                  std::shared_ptr<SBActivityUserAction> activity);
};
