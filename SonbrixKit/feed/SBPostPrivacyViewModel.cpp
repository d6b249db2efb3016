/*
 * Reads a post's privacy from its featured flag and wraps the switch in a command that is created
 * once and then handed out again, so its users share one execution state.
 */
#include "SonbrixKit/feed/SBPostPrivacyViewModel.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"

using platform::reactive::Command;
using platform::reactive::Signal;

SBPostPrivacyViewModel::SBPostPrivacyViewModel(std::shared_ptr<SBFeedPostModel> model,
                                               std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)) {}

bool SBPostPrivacyViewModel::isPrivatePost() const {
  const auto post = std::static_pointer_cast<SBFeedPostModel>(model());
  return !post->mediaPost()->featured;
}

Command SBPostPrivacyViewModel::changePrivacy() {
  if (!changePrivacy_) {
    // Captures the post and not this view model, which owns the command, so no ownership cycle
    // forms. Deferring means the model is asked to change privacy once per execution, when that
    // execution is subscribed.
    changePrivacy_.emplace([post = std::static_pointer_cast<SBFeedPostModel>(model())](const QVariant&) {
      return Signal::defer([post] { return post->changePrivacy(); });
    });
  }
  return *changePrivacy_;
}
