/*
 * Supplies the question and the change for hiding a collaboration; the question uses the same
 * strings key as deletion, and only the call on the post model differs.
 */
#include "SonbrixKit/feed/SBPostHideCollabViewModel.h"

#include "SonbrixKit/social/models/SBFeedPostModel.h"

using platform::reactive::Signal;

SBPostHideCollabViewModel::SBPostHideCollabViewModel(std::shared_ptr<SBFeedPostModel> model,
                                                     std::shared_ptr<SBViewManager> viewManager)
    : SBPostActionViewModel(std::move(model), std::move(viewManager)) {
  setTexts(QStringLiteral("Remove post from your projects and profile?"));
}

Signal SBPostHideCollabViewModel::acceptAction() { return postModel()->hideCollab(); }
