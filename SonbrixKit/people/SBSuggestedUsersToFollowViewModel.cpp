/*
 * Turns the model's page into one view model per user, keeps them as the current list and delivers
 * the same objects to the subscriber.
 */
#include "SonbrixKit/people/SBSuggestedUsersToFollowViewModel.h"

#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/people/SBSuggestedUserFollowModel.h"
#include "SonbrixKit/people/SBSuggestedUserToFollowViewModel.h"
#include "SonbrixKit/people/SBSuggestedUsersToFollowModel.h"

using platform::reactive::Signal;

SBSuggestedUsersToFollowViewModel::SBSuggestedUsersToFollowViewModel(
    std::shared_ptr<SBSuggestedUsersToFollowModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), followModel_(std::move(model)) {}

// Needs a shared owner, so it cannot be called from the constructor.
std::weak_ptr<SBSuggestedUsersToFollowViewModel> SBSuggestedUsersToFollowViewModel::weakSelf() {
  return std::static_pointer_cast<SBSuggestedUsersToFollowViewModel>(shared_from_this());
}

Signal SBSuggestedUsersToFollowViewModel::next() {
  const auto weak = weakSelf();
  return followModel_->next().map([weak](const QVariant& value) {
    const auto self = weak.lock();
    const auto page = value.value<std::shared_ptr<SBPagination>>();
    // Delivers an empty list but leaves the stored one as it was.
    if (!self || !page) return QVariant(QVariantList());
    Artists artists;
    QVariantList list;
    for (const auto& artist : page->records<SBSuggestedUserFollowModel>()) {
      if (!artist->userModel()) continue;
      artists << std::make_shared<SBSuggestedUserToFollowViewModel>(artist, self->viewManager());
      // Stored as the base pointer type, because a QVariant gives a custom value back only under
      // the exact type it was stored with.
      list << QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(artists.back());
    }
    // Replaces the list in one step, once all the view models are built.
    self->suggestedUsers_ = artists;
    return QVariant(list);
  });
}

// Unlike a direct call to next, this asks the model only on subscription, and completes empty if
// the view model is gone by then.
Signal SBSuggestedUsersToFollowViewModel::refresh() {
  const auto weak = weakSelf();
  return Signal::defer([weak] {
    const auto self = weak.lock();
    return self ? self->next() : Signal::empty();
  });
}
