#pragma once

#include "SonbrixKit/social/models/SBRequestFeedModel.h"

class SBMediaPost;

// The collaborations recorded into a post, 10 a page.
class SBRelatedPostsModel : public SBRequestFeedModel {
 public:
  SBRelatedPostsModel(const std::shared_ptr<SBMediaPost>& mediaPost, std::shared_ptr<SBSessionModel> sessionModel);
};
