/*
 * Holds what activity rows share: the first user's view model, the styled message, and helpers
 * that build a screen's view model and push it through the view manager. Subclasses supply the
 * message through setTexts and call the helpers to open screens. The message is stored without its
 * age, which both getters add from the row's creation date at each read. With no view manager the
 * helpers open nothing.
 */
#include "SonbrixKit/activity/SBActivityRowViewModel.h"

#include "SonbrixKit/activity/SBActivityMessageText.h"
#include "SonbrixKit/activity/SBActivityUserActionModel.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

// The base gets copies of both pointers because they are needed again afterwards. Once `model` is
// moved into rowModel_ it is null, so the body has to read rowModel_, which must not be null
// itself.
SBActivityRowViewModel::SBActivityRowViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                               std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager), rowModel_(std::move(model)) {
  if (rowModel_->userModel()) userViewModel_ = std::make_shared<SBUserViewModel>(rowModel_->userModel(), viewManager);
}

QUrl SBActivityRowViewModel::postImageURL() const { return rowModel_->thumbnailUrl(); }

std::shared_ptr<platform::ui::ViewController> SBActivityRowViewModel::previewUser() const {
  return userViewModel_ && viewManager() ? viewManager()->preview(userViewModel_) : nullptr;
}

platform::ui::AttributedString SBActivityRowViewModel::message() const {
  return SBActivityMessageText::withAge(message_, rowModel_->createDate()).message;
}

QString SBActivityRowViewModel::accessibilityMessage() const {
  // spoken_ starts false, so this is empty until setTexts has run.
  return spoken_ ? SBActivityMessageText::withAge(message_, rowModel_->createDate()).accessibility : QString();
}

// Nothing is announced here, so a cell already showing the old text has to ask for the message
// again.
void SBActivityRowViewModel::setTexts(platform::ui::AttributedString message, bool withAccessibility) {
  message_ = std::move(message);
  spoken_ = withAccessibility;
}

void SBActivityRowViewModel::openProfile(const std::shared_ptr<SBUserModel>& user) const {
  if (user && viewManager()) viewManager()->pushViewModel(std::make_shared<SBUserViewModel>(user, viewManager()));
}

void SBActivityRowViewModel::openUsers(const QString& title) const {
  QVariantList users;
  // A QVariant is read back by its stored type, so each user goes in as a pointer to the base
  // type. Without a registered conversion, one stored as an SBUserModel pointer would come back
  // null to a reader asking for SBBaseModel.
  for (const auto& user : rowModel_->userModels()) users << QVariant::fromValue(std::shared_ptr<SBBaseModel>(user));
  auto list = SBFeedUsersModel::withUsers(users, rowModel_->sessionModel());
  if (viewManager()) viewManager()->pushViewModel(std::make_shared<SBFeedUsersViewModel>(list, viewManager(), title));
}

void SBActivityRowViewModel::openPost(const QString& postId, std::shared_ptr<SBBaseViewModel> context) const {
  const auto factory = rowModel_->modelFactory();
  // An empty id, a missing factory or a missing view manager ends the call before any feed model
  // is requested.
  if (postId.isEmpty() || !factory || !viewManager()) return;
  auto feed = SBFeedViewModel::create(factory->feedModelFromPostId(postId), viewManager());
  // Set before the push, so the view manager receives a feed that already has its context.
  feed->setContext(std::move(context));
  viewManager()->pushViewModel(std::move(feed));
}

void SBActivityRowViewModel::openHashtag(const QString& tag) const {
  const auto factory = rowModel_->modelFactory();
  if (tag.isEmpty() || !factory || !viewManager()) return;
  viewManager()->pushViewModel(
      std::make_shared<SBHashtagFeedViewModel>(factory->feedModelFromTag(tag), viewManager(), 0));
}
