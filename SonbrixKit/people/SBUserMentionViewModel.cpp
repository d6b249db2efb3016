/*
 * Copies the name and picture out of the model's mention, so a later setUserMention doesn't reach
 * the row. `model` must not be null; its mention may be.
 */
#include "SonbrixKit/people/SBUserMentionViewModel.h"

#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/people/SBUserMentionModel.h"

SBUserMentionViewModel::SBUserMentionViewModel(std::shared_ptr<SBUserMentionModel> model,
                                               std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)) {
  if (const auto& mention = model->userMention()) {
    userDisplayName_ = mention->username();
    profileImageURL_ = mention->thumbnailUrl();
  }
}
