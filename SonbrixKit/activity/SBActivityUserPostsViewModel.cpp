/*
 * Composes "name plus wording" for one user's action on several posts and opens the profile or a
 * post on a tap. The posts are copied from the model at construction, and their number decides the
 * wording.
 */
#include "SonbrixKit/activity/SBActivityUserPostsViewModel.h"

#include "SonbrixKit/activity/SBActivityMessageText.h"
#include "SonbrixKit/activity/SBActivityUserPostsModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

SBActivityUserPostsViewModel::SBActivityUserPostsViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                                           std::shared_ptr<SBViewManager> viewManager, Wording wording,
                                                           bool withAccessibility)
    : SBActivityRowViewModel(std::move(model), std::move(viewManager)) {
  // A model of another kind leaves the list empty, which selects the wording for one post and
  // leaves the cell without a grid.
  if (const auto several = std::dynamic_pointer_cast<SBActivityUserPostsModel>(rowModel())) posts_ = several->posts();
  auto message = SBActivityMessageText::name(rowModel()->userModel());
  const char* words = posts_.size() > 1 ? wording.severalPosts : wording.onePost;
  SBActivityMessageText::appendBody(message, SBCoreKitConstants::localizedString(QString::fromLatin1(words)));
  setTexts(std::move(message), withAccessibility);
}

void SBActivityUserPostsViewModel::activityMessageSelected() { openProfile(rowModel()->userModel()); }

void SBActivityUserPostsViewModel::activityPostSelected(const std::shared_ptr<SBActivityPost>& post) const {
  // The grid can hold null posts, so a tap on one is ignored here.
  if (post) openPost(post->postId);
}
