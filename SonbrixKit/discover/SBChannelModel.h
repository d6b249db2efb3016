#pragma once

#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

class SBFeedModel;

// One channel of the service: its category record and the feed of its posts.
class SBChannelModel : public SBBaseModel {
 public:
  SBChannelModel(SBCategory category, std::shared_ptr<SBSessionModel> sessionModel);

  const SBCategory& category() const { return category_; }
  // A new feed of the channel's featured posts, paged, at each call.
  std::shared_ptr<SBFeedModel> feedModel() const;

 private:
  SBCategory category_;
};
