#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <memory>

class SBMediaPostCommentMention;
class SBUserModel;

// A user that can be written into a text as an "@" name, or that a tapped mention
// stands for: the mention record and the user's model (none when the record has no
// user id). Main thread.
class SBUserMentionModel : public SBBaseModel {
 public:
  SBUserMentionModel(std::shared_ptr<SBMediaPostCommentMention> mention, std::shared_ptr<SBSessionModel> sessionModel);

  const std::shared_ptr<SBMediaPostCommentMention>& userMention() const { return userMention_; }
  void setUserMention(std::shared_ptr<SBMediaPostCommentMention> mention) { userMention_ = std::move(mention); }
  const std::shared_ptr<SBUserModel>& userModel() const { return userModel_; }
  void setUserModel(std::shared_ptr<SBUserModel> model) { userModel_ = std::move(model); }

 private:
  std::shared_ptr<SBMediaPostCommentMention> userMention_;
  std::shared_ptr<SBUserModel> userModel_;
};
