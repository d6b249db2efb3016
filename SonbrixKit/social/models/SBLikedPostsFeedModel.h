#pragma once

#include "SonbrixKit/social/models/SBSignedInUserFeedModel.h"

// The posts the signed-in user liked, 30 a page, named "Post you've liked".
class SBLikedPostsFeedModel : public SBSignedInUserFeedModel {
 public:
  explicit SBLikedPostsFeedModel(std::shared_ptr<SBSessionModel> sessionModel);
};
