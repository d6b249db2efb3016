#pragma once

#include "SonbrixKit/feed/SBFeedComments.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Command.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/views/AttributedString.h"

#include <QList>

#include <memory>
#include <optional>

class SBCommentViewModel;
class SBCommentsModel;
class SBFeedPostModel;
class SBMediaPostCommentMention;
class SBUserMentionViewModel;

// The comment thread of one post: the caption as the first row, the comments loaded
// so far (oldest first), the count text a post row shows under its caption, and the
// text being typed. It posts comments and saves an edited caption, writing inserted
// mentions as "@" and the user's id; it keeps the count, announces each change of
// the post ("[SB] FeedPostUpdated"), and offers users to mention. A failed send puts
// the text back and tells the screen. Main thread.
class SBCommentsViewModel : public SBNavigateableBaseViewModel, public SBFeedComments {
 public:
  using Rows = QList<std::shared_ptr<SBCommentViewModel>>;
  using Candidates = QList<std::shared_ptr<SBUserMentionViewModel>>;
  static inline const QString captionUpdatedValue = QStringLiteral("updated caption");
  // The report screen's type for a post.
  static constexpr int postReportType = 1;

  SBCommentsViewModel(std::shared_ptr<SBCommentsModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBCommentsModel>& commentsModel() const { return commentsModel_; }
  const std::shared_ptr<SBCommentViewModel>& caption() const { return caption_; }
  const Rows& comments() const { return comments_; }
  qint64 totalComments() const { return totalComments_; }
  std::shared_ptr<SBBaseViewModel> captionRow() const override;
  QString viewMore() const override { return viewMore_; }
  bool shouldShowKeyboard() const { return shouldShowKeyboard_; }
  void setShouldShowKeyboard(bool show) override { shouldShowKeyboard_ = show; }
  std::shared_ptr<SBFeedPostModel> feedPostModel() const { return feedPostModel_.lock(); }
  void setFeedPostModel(std::weak_ptr<SBFeedPostModel> post) { feedPostModel_ = std::move(post); }

  // The text in the input field, marked mentions included; none once a comment was
  // sent. A QVariant holding an AttributedString, or empty.
  std::optional<platform::ui::AttributedString> commentAttributedString() const;
  void setCommentAttributedString(std::optional<platform::ui::AttributedString> text);
  platform::reactive::Signal commentAttributedStringSignal() const { return commentAttributedString_.signal(); }
  // Booleans: a comment or a caption is being sent.
  platform::reactive::Signal addedNewComment() const { return addedNewComment_.signal(); }
  bool isAddingComment() const { return addedNewComment_.get<bool>(); }

  // Sends the text as a comment (sign-in first for whoever has no account of their
  // own); its value is the new comment's row. A failure puts the text back.
  platform::reactive::Command commentCommand();
  // Saves the text as the caption; its value is "updated caption". Nothing when unchanged.
  platform::reactive::Command updateCaptionCommand();
  // Input: the cursor of the older page (a qint64), or empty for the first page.
  platform::reactive::Command loadMoreCommand();
  // A page (SBPagination) whose data are SBCommentViewModel rows; they go in front
  // of `comments`.
  platform::reactive::Signal nextAfter(std::optional<qint64> after);

  // The comments and their count as the service holds them now, in place of those
  // shown; the post's row shows the new count.
  platform::reactive::Signal reload();

  void handleCommentInsertion(const std::shared_ptr<SBCommentViewModel>& comment);
  void handleCommentDeleteAtIndex(int index);
  void handleCaptionUpdated();

  // Candidates: the post's people for a bare "@" (none), the service's for a name.
  void prepareMentionMatching();
  void resetMentionMatching();
  void mentionMatch(const std::optional<QString>& text);
  Candidates mentionsResult() const;
  // Candidates now and at each change.
  platform::reactive::Signal mentionsResultSignal() const { return mentionsResult_.signal(); }
  Candidates availablePostUsersMentionModel() const;

  void showReportReasonsForPost();

 private:
  platform::reactive::Signal postComment();
  platform::reactive::Signal saveCaption();
  // The model's comments and count, as when the thread is made.
  void takeModelComments();
  void updateViewMore(qint64 count);
  void postUpdated(const QVariantMap& extra);
  std::shared_ptr<SBUserMentionViewModel> candidate(std::shared_ptr<SBMediaPostCommentMention> record) const;

  std::shared_ptr<SBCommentsModel> commentsModel_;
  std::shared_ptr<SBCommentViewModel> caption_;
  Rows comments_;
  QString viewMore_;
  qint64 totalComments_ = 0;
  bool shouldShowKeyboard_ = false;
  bool preppedMentions_ = false;
  std::weak_ptr<SBFeedPostModel> feedPostModel_;
  platform::reactive::ObservableProperty commentAttributedString_;
  platform::reactive::ObservableProperty addedNewComment_{false};
  platform::reactive::ObservableProperty mentionsResult_;
  std::optional<platform::reactive::Command> commentCommand_;
  std::optional<platform::reactive::Command> updateCaptionCommand_;
  std::optional<platform::reactive::Command> loadMoreCommand_;
  QList<std::shared_ptr<SBMediaPostCommentMention>> updatedCaptionMentions_;
  QString updatedCaptionString_;
  platform::reactive::ScopedDisposable mentionBinding_;
};

Q_DECLARE_METATYPE(platform::ui::AttributedString)
Q_DECLARE_METATYPE(SBCommentsViewModel::Candidates)
