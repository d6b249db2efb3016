#pragma once

#include "SonbrixKit/comments/SBCommentTableViewCell.h"
#include "SonbrixKit/comments/SBMentionField.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/foundation/Error.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableView.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

class SBCommentViewModel;
class SBCommentsViewModel;
class SBNotificationBarView;

namespace platform::foundation {
class Timer;
}  // namespace platform::foundation

namespace platform::ui {
class AlertController;
class Button;
class RefreshControl;
class TextView;
}  // namespace platform::ui

// One post's comments: the caption, a "Load more comments" row while older ones
// exist, the comments oldest first (read from the service when the screen opens and
// at each pull of the list), and an input bar whose field understands "@"
// mentions, with candidates listed above it. Rows open their actions (reply, report,
// delete, block); a bar at the top tells of the operation running. A comment that
// fails to send comes back into the field with a message. Main thread.
class SBCommentsViewController : public SBBaseViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public SBCommentTableViewCellDelegate {
 public:
  enum Section { CaptionSection, LoadMoreSection, CommentsSection };
  static constexpr qsizetype commentLimit = SBMentionEntry::commentLimit;

  static std::shared_ptr<SBCommentsViewController> create(std::shared_ptr<SBCommentsViewModel> viewModel);
  ~SBCommentsViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  platform::ui::TableView& tableView() const { return *tableView_; }
  platform::ui::TableView& mentionTableView() const { return *mentionTableView_; }
  platform::ui::TextView& commentTextView() const { return *commentTextView_; }
  platform::ui::Button& commentButton() const { return *commentButton_; }
  platform::ui::RefreshControl& refreshControl() const { return *refreshControl_; }
  SBNotificationBarView& notificationBarView() const { return *notificationBarView_; }
  const QList<std::shared_ptr<SBCommentViewModel>>& comments() const { return comments_; }
  bool hasMore() const { return after_.has_value(); }
  double commentViewHeight() const { return commentViewHeight_; }

  void showLatestComment();
  void insertComments(const QList<std::shared_ptr<SBCommentViewModel>>& page);
  void updateTextViewHeight();
  void showMentionsSearch(bool show);
  void handleMentionMatchWithModel(const std::shared_ptr<SBUserMentionViewModel>& candidate);
  void handleReplyActionForCommentModel(const SBCommentViewModel& comment);
  void displayDeleteCommentAlertForModel(const std::shared_ptr<SBCommentViewModel>& comment);
  void displayBlockReportCommentAlertForModel(const std::shared_ptr<SBCommentViewModel>& comment, bool caption);

  int numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;

  void sbCommentTableViewCellDidSelectReply(SBCommentTableViewCell& cell) override;
  void sbCommentTableViewCellDidSelectReport(SBCommentTableViewCell& cell) override;
  void sbCommentTableViewCellDidSelectDelete(SBCommentTableViewCell& cell) override;
  void sbCommentTableViewCellDidOpenEditActions(SBCommentTableViewCell& cell) override;

  void keyboardWillShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

 private:
  explicit SBCommentsViewController(std::shared_ptr<SBCommentsViewModel> viewModel);
  void layout();
  void observeViewModel();
  void mentionsArrived();
  void commentArrived(const std::shared_ptr<SBCommentViewModel>& comment);
  void commentFailed(const platform::foundation::Error& error);
  void loadMore();
  // The comments as the service holds them now, in place of those shown.
  void reloadComments();
  void commentsReloaded();
  void deleteConfirmed(const std::shared_ptr<SBCommentViewModel>& comment);
  void removeComment(const std::shared_ptr<SBCommentViewModel>& comment);
  void tellCommentWasGone();
  void handleBlockUserFromCommentModel(const std::shared_ptr<SBCommentViewModel>& comment);
  void configureActions(SBCommentTableViewCell& cell, const SBCommentViewModel& row, bool caption) const;
  void present(std::shared_ptr<platform::ui::AlertController> alert);
  // The ages of the rows shown, against the clock now.
  void showAges();

  std::shared_ptr<SBCommentsViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::RefreshControl> refreshControl_;
  std::shared_ptr<platform::ui::TableView> mentionTableView_;
  std::shared_ptr<platform::ui::View> inputBar_;
  std::shared_ptr<platform::ui::TextView> commentTextView_;
  std::shared_ptr<platform::ui::Button> commentButton_;
  std::shared_ptr<SBNotificationBarView> notificationBarView_;
  SBMentionField field_;
  QList<std::shared_ptr<SBCommentViewModel>> comments_;
  std::optional<qint64> after_;
  bool shouldShowKeyboard_ = false;
  bool isFirstCommentLoad_ = true;
  double keyboardHeight_ = 0;
  double commentViewHeight_ = 50;
  std::vector<platform::reactive::ScopedDisposable> observations_;
  // While the screen shows, the rows' ages follow the clock.
  std::shared_ptr<platform::foundation::Timer> ageTicker_;
};
