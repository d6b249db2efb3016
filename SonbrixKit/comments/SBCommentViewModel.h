#pragma once

#include "SonbrixKit/feed/SBFeedCommentRow.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Signal.h"
#include "platform/ui/views/AttributedString.h"

#include <memory>

class SBCommentModel;
class SBUserMentionViewModel;
class SBUserViewModel;

// One comment (or a post's caption) as the screens show it: the text with each
// mentioned user's id written as "@" and the name (the run carrying the user's
// record) and the hashtags linked, the same after the author's name, and its age.
// It opens a tapped hashtag, author or mention, deletes or reports the comment, and
// offers its author for a reply. Main thread.
class SBCommentViewModel : public SBNavigateableBaseViewModel, public SBFeedCommentRow {
 public:
  static inline const QString hashtagScheme = QStringLiteral("hash");
  static inline const QString userScheme = QStringLiteral("sbuser");

  SBCommentViewModel(std::shared_ptr<SBCommentModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBCommentModel>& commentModel() const { return commentModel_; }
  // None when the author has no id.
  const std::shared_ptr<SBUserViewModel>& userViewModel() const { return userViewModel_; }
  // Empty when the comment has no text.
  const platform::ui::AttributedString& comment() const { return comment_; }
  platform::ui::AttributedString commentWithUser() const override { return commentWithUser_; }
  // " 3d": the short age of the comment; empty without a date.
  platform::ui::AttributedString commentDate() const;

  void shouldInteractWithURL(const QString& link) override;
  void shouldInteractWithMention(const QVariant& mention) override;
  platform::reactive::Signal deleteComment() const;
  // The report screen for the comment.
  void showReportReasons();
  // The author as a mention candidate, for a reply.
  std::shared_ptr<SBUserMentionViewModel> replyMentionModel() const;

 private:
  std::shared_ptr<SBCommentModel> commentModel_;
  std::shared_ptr<SBUserViewModel> userViewModel_;
  platform::ui::AttributedString comment_;
  platform::ui::AttributedString commentWithUser_;
};
