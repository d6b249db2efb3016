#pragma once

#include "SonbrixKit/social/models/SBRequestFeedModel.h"

// The posts promoted on the service, 10 a page.
class SBPromotedModel : public SBRequestFeedModel {
 public:
  explicit SBPromotedModel(std::shared_ptr<SBSessionModel> sessionModel);
};
