#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "SonbrixKit/social/models/SBMentionSearch.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/Signal.h"

#include <QList>

#include <memory>
#include <optional>

class SBAuthenticationModel;
class SBCommentModel;
class SBMediaPost;
class SBUserMentionModel;

// The comments of one post: the caption as the owner's comment, the comments the
// post record carried (oldest first), paging through older ones, posting a comment,
// changing the caption, and the throttled search for users to mention while an "@"
// name is typed. Mentions travel as "@" and the user's id. Every operation answers a
// cold signal. Main thread.
class SBCommentsModel : public SBBaseModel, public std::enable_shared_from_this<SBCommentsModel> {
 public:
  using Comments = QList<std::shared_ptr<SBCommentModel>>;
  using MentionModels = QList<std::shared_ptr<SBUserMentionModel>>;
  static constexpr int pageSize = 10;

  // Search answers arrive on the models' main scheduler (SBModelSchedulers).
  SBCommentsModel(std::shared_ptr<SBMediaPost> post, std::shared_ptr<SBSessionModel> sessionModel);

  const std::shared_ptr<SBMediaPost>& post() const { return post_; }
  const std::shared_ptr<SBCommentModel>& caption() const { return caption_; }
  const Comments& comments() const { return comments_; }
  qint64 totalComments() const { return totalComments_; }
  // The cursor of the next, older page; none when there is none.
  std::optional<qint64> after() const { return after_; }
  void setAfter(std::optional<qint64> after) { after_ = after; }

  // A page (SBPagination) whose data are SBCommentModel, oldest first, from the page
  // after `after`, or the first page without one; moves `after` on.
  platform::reactive::Signal nextAfter(std::optional<qint64> after);
  // Reads the post again and takes its first comments and their count, in place of
  // those loaded so far (the post record's too, which the post's row shows); sends
  // one value once they are in, on the models' main scheduler.
  platform::reactive::Signal reload();
  // The created comment (an SBMediaPostComment record).
  platform::reactive::Signal comment(const QString& text) const;
  platform::reactive::Signal updateCaption(const QString& caption) const;
  std::shared_ptr<SBAuthenticationModel> authentication() const;
  // The caption again, from the post record's current caption.
  void reloadCaption();

  // The name typed after "@": searched after a pause (SBMentionSearch).
  QString mentionSearchText() const { return mentionSearchText_; }
  void setMentionSearchText(const QString& text);
  // Booleans: a name is being typed. Now, then at each change.
  platform::reactive::Signal mentionMatching() const { return mentionMatching_.signal(); }
  // MentionModels of the latest search, now and at each answer.
  platform::reactive::Signal mentionsResult() const { return mentionsResult_.signal(); }
  // The latest failed search's error; a later answer leaves it as it was.
  platform::reactive::Signal mentionError() const { return mentionError_.signal(); }

 private:
  std::shared_ptr<SBCommentModel> commentModel(const QVariant& record) const;
  // The comments, cursor and count the post record carries.
  void takePostComments();

  std::shared_ptr<SBMediaPost> post_;
  std::shared_ptr<SBCommentModel> caption_;
  Comments comments_;
  qint64 totalComments_ = 0;
  std::optional<qint64> after_;
  QString mentionSearchText_;
  platform::reactive::ObservableProperty mentionMatching_{false};
  platform::reactive::ObservableProperty mentionsResult_;
  platform::reactive::ObservableProperty mentionError_;
  std::unique_ptr<SBMentionSearch> mentionSearch_;
};

Q_DECLARE_METATYPE(SBCommentsModel::MentionModels)
