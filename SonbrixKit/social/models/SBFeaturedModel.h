#pragma once

#include "SonbrixKit/social/models/SBRequestFeedModel.h"

// The service's featured posts, 10 a page: the home feed of whoever is not
// registered, a banner's list and the model factory's `featuredPosts`.
class SBFeaturedModel : public SBRequestFeedModel {
 public:
  explicit SBFeaturedModel(std::shared_ptr<SBSessionModel> sessionModel);
};
