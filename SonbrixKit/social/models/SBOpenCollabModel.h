#pragma once

#include "SonbrixKit/social/models/SBRequestFeedModel.h"

// The posts open to collaboration, 10 a page.
class SBOpenCollabModel : public SBRequestFeedModel {
 public:
  explicit SBOpenCollabModel(std::shared_ptr<SBSessionModel> sessionModel);
};
