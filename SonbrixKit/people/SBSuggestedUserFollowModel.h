#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <memory>

class SBUserMeta;
class SBUserModel;

// One artist the service suggests following: the record it came as and the user
// model made from its id, name and picture (none for a record without a user id).
class SBSuggestedUserFollowModel : public SBBaseModel {
 public:
  SBSuggestedUserFollowModel(std::shared_ptr<SBUserMeta> userMeta, std::shared_ptr<SBSessionModel> sessionModel);

  const std::shared_ptr<SBUserModel>& userModel() const { return userModel_; }
  const std::shared_ptr<SBUserMeta>& userMetaModel() const { return userMetaModel_; }

 private:
  std::shared_ptr<SBUserMeta> userMetaModel_;
  std::shared_ptr<SBUserModel> userModel_;
};
