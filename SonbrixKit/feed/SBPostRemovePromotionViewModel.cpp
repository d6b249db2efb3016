/*
 * Asks the user to confirm ending a promotion; accepting calls the post model's unPromotePost, and
 * the signal that call returns is handed back unchanged as the outcome.
 */
#include "SonbrixKit/feed/SBPostRemovePromotionViewModel.h"

#include "SonbrixKit/social/models/SBFeedPostModel.h"

using platform::reactive::Signal;

SBPostRemovePromotionViewModel::SBPostRemovePromotionViewModel(std::shared_ptr<SBFeedPostModel> model,
                                                               std::shared_ptr<SBViewManager> viewManager)
    : SBPostActionViewModel(std::move(model), std::move(viewManager)) {
  setTexts(QStringLiteral("Are you sure you want to stop promoting this post?"));
}

Signal SBPostRemovePromotionViewModel::acceptAction() { return postModel()->unPromotePost(); }
