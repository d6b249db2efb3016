/*
 * Joins a user's name and the model's message into the row's text, and supplies that user's follow
 * state and the destination of a tap. Without a user the name is empty and the follow state is a
 * constant false.
 */
#include "SonbrixKit/activity/SBActivityFollowViewModel.h"

#include "SonbrixKit/activity/SBActivityMessageText.h"
#include "SonbrixKit/activity/SBActivityUserActionModel.h"
#include "SonbrixKit/people/SBUserModel.h"

SBActivityFollowViewModel::SBActivityFollowViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                                     std::shared_ptr<SBViewManager> viewManager)
    : SBActivityRowViewModel(std::move(model), std::move(viewManager)) {
  auto message = SBActivityMessageText::name(rowModel()->userModel());
  SBActivityMessageText::appendBody(message, rowModel()->message());
  setTexts(std::move(message));
}

platform::reactive::Signal SBActivityFollowViewModel::isFollowingSignal() const {
  const auto& user = rowModel()->userModel();
  return user ? user->isFollowingSignal() : platform::reactive::Signal::value(false);
}

void SBActivityFollowViewModel::activityMessageSelected() {
  const auto& users = rowModel()->userModels();
  // An empty list also goes to the list screen; only exactly one user has a profile to open.
  if (users.size() == 1) {
    openProfile(users.first());
  } else {
    openUsers(QString());
  }
}
