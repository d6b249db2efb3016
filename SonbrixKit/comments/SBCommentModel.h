#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "SonbrixKit/social/models/SBReportable.h"
#include "platform/reactive/Signal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class SBMediaPost;
class SBMediaPostCommentMention;
class SBUserModel;
struct SBMediaPostComment;

// One comment of a post, or the post's caption shown as its first comment, as the
// service stored it: mentions in the text are "@" and the user's id. It deletes and
// reports itself. Main thread.
class SBCommentModel : public SBBaseModel, public SBReportable {
 public:
  SBCommentModel(const SBMediaPostComment& comment, std::shared_ptr<SBSessionModel> sessionModel);

  // The post the comment belongs to; none for the caption, which cannot be deleted.
  std::shared_ptr<SBMediaPost> post() const { return post_.lock(); }
  void setPost(std::weak_ptr<SBMediaPost> post) { post_ = std::move(post); }
  // Empty for the caption.
  const QString& commentID() const { return commentID_; }
  const QString& comment() const { return comment_; }
  const QDateTime& createdDate() const { return createdDate_; }
  const QList<std::shared_ptr<SBMediaPostCommentMention>>& mentions() const { return mentions_; }
  // None when the record's author has no id.
  const std::shared_ptr<SBUserModel>& user() const { return user_; }

  // The service's answer to deleting it; fails at once, without a request, for a
  // comment without an id or a post (the caption).
  platform::reactive::Signal deleteComment() const;
  platform::reactive::Signal reportCommentWithReason(qint64 reasonId) const;

  QString reportItemId() const override { return commentID_; }
  platform::reactive::Signal reportWithReason(qint64 reasonId) override { return reportCommentWithReason(reasonId); }

 private:
  std::weak_ptr<SBMediaPost> post_;
  QString commentID_;
  QString comment_;
  QDateTime createdDate_;
  QList<std::shared_ptr<SBMediaPostCommentMention>> mentions_;
  std::shared_ptr<SBUserModel> user_;
};
