/*
 * Words a row from the followed users' vocabulary, once the base constructor has set the type that
 * the lookup needs.
 */
#include "SonbrixKit/activity/SBActivityFollowUserActionModel.h"

#include "SonbrixKit/activity/SBActivityMessages.h"

SBActivityFollowUserActionModel::SBActivityFollowUserActionModel(std::shared_ptr<SBSessionModel> sessionModel,
                                                                 std::shared_ptr<SBActivityUserAction> activity)
    : SBActivityUserActionModel(std::move(sessionModel), std::move(activity)) {
  setMessage(SBActivityMessages::followedMessage(type()));
}
