/*
 * Prepares everything a post's comment section shows, in one pass over the post record at
 * construction. The caption and the carried comments become SBCommentViewModel objects that share
 * the post and the view manager with this one.
 */
#include "SonbrixKit/feed/SBCommentsViewModel.h"

#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/core/SBMediaPost.h"
#include "SonbrixKit/core/SBMediaPostComment.h"
#include "SonbrixKit/core/SBPagination.h"
#include "SonbrixKit/feed/SBCommentViewModel.h"
#include "SonbrixKit/social/SBFeedPostModel.h"

using CommentList = QList<std::shared_ptr<SBCommentViewModel>>;

SBCommentsViewModel::SBCommentsViewModel(std::shared_ptr<SBFeedPostModel> post,
                                         std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(post, viewManager) {
  // `post` and its media post must not be null, as both are dereferenced unchecked.
  const SBMediaPost& record = *post->mediaPost();
  caption_ = std::make_shared<SBCommentViewModel>(record.captionWithMentions(), post, viewManager);
  // The number is the record's total, not the count of comments it carries, so it can exceed the
  // rows built below.
  if (record.totalComments > 0) {
    viewMore_ = SBCoreKitConstants::localizedString(QStringLiteral("View all %1 comments")).arg(record.totalComments);
  }
  CommentList comments;
  if (record.comments) {
    for (const QVariant& item : record.comments->data) {
      // Items of another type, and null comments, are left out.
      if (auto comment = item.value<std::shared_ptr<SBMediaPostComment>>()) {
        comments << std::make_shared<SBCommentViewModel>(std::move(comment), post, viewManager);
      }
    }
  }
  comments_.setValue(QVariant::fromValue(comments));
}

std::shared_ptr<SBFeedPostModel> SBCommentsViewModel::feedPostModel() const {
  return std::static_pointer_cast<SBFeedPostModel>(model());
}

CommentList SBCommentsViewModel::comments() const { return comments_.value().value<CommentList>(); }
