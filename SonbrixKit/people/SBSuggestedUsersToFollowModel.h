#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

// The artists the service suggests following: always its first page, as one page
// record whose data are SBSuggestedUserFollowModels. Main thread.
class SBSuggestedUsersToFollowModel : public SBBaseModel,
                                      public SBAsyncModel,
                                      public std::enable_shared_from_this<SBSuggestedUsersToFollowModel> {
 public:
  using SBBaseModel::SBBaseModel;

  platform::reactive::Signal next() override;
};
