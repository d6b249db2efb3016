/*
 * Supplies the question and the change for deleting a post; the confirmation card runs the
 * deletion and reports its outcome.
 */
#include "SonbrixKit/feed/SBPostDeleteViewModel.h"

#include "SonbrixKit/social/models/SBFeedPostModel.h"

using platform::reactive::Signal;

SBPostDeleteViewModel::SBPostDeleteViewModel(std::shared_ptr<SBFeedPostModel> model,
                                             std::shared_ptr<SBViewManager> viewManager)
    : SBPostActionViewModel(std::move(model), std::move(viewManager)) {
  setTexts(QStringLiteral("Remove post from your projects and profile?"));
}

Signal SBPostDeleteViewModel::acceptAction() { return postModel()->deletePost(); }
