/*
 * Turns an activity entry into the plain values a row shows. The public constructor reads the
 * entry once and stores the results; the protected one starts without an entry and fills in just
 * the user and the message.
 */
#include "SonbrixKit/activity/SBActivityUserActionModel.h"

#include "SonbrixKit/activity/SBActivityMessages.h"
#include "SonbrixKit/people/SBUserModel.h"

SBActivityUserActionModel::SBActivityUserActionModel(std::shared_ptr<SBSessionModel> sessionModel,
                                                     std::shared_ptr<SBActivityUserAction> activity)
    : SBActivityModel(std::move(sessionModel), std::move(activity)) {
  if (const auto& record = this->activity()) {
    for (const auto& user : record->users()) {
      // Null users and users that yield no model are skipped, so the list holds no null and can be
      // shorter than the entry's own.
      if (auto model = user ? SBUserModel::fromUser(*user, this->sessionModel()) : nullptr) {
        userModels_.append(std::move(model));
      }
    }
    const auto posts = record->actionPosts();
    // An entry without posts leaves the id and both addresses empty.
    if (!posts.isEmpty() && posts.first()) {
      postId_ = posts.first()->postId;
      thumbnailUrl_ = posts.first()->thumbnailUrl;
      videoUrl_ = posts.first()->videoUrl;
    }
  }
  if (!userModels_.isEmpty()) userModel_ = userModels_.first();
  message_ = SBActivityMessages::ownMessage(type());
}

SBActivityUserActionModel::SBActivityUserActionModel(std::shared_ptr<SBSessionModel> sessionModel,
                                                     std::shared_ptr<SBUserModel> user, QString message)
    : SBActivityModel(std::move(sessionModel), nullptr), userModel_(std::move(user)), message_(std::move(message)) {
  if (userModel_) userModels_.append(userModel_);
}
