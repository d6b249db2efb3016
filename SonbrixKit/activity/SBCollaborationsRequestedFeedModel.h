#pragma once

#include "SonbrixKit/social/models/SBSignedInUserFeedModel.h"

// The posts on which the signed-in user asked to collaborate and waits for the
// owner's approval, 30 a page, named "Post you've requested".
class SBCollaborationsRequestedFeedModel : public SBSignedInUserFeedModel {
 public:
  explicit SBCollaborationsRequestedFeedModel(std::shared_ptr<SBSessionModel> sessionModel);
};
