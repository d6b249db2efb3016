#pragma once

#include "SonbrixKit/comments/SBMentionField.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableView.h"

#include <QVariantMap>

#include <memory>
#include <vector>

class SBFeedPostEditViewModel;
class SBNotificationBarView;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace platform::ui

// The owner's editor of a post: the post's picture, its caption with "@" mentions
// picked from candidates (at most 512 characters), and its music tag, tagged in the
// host's song picker or removed. Save sends the caption and closes the screen; a
// failed save says so and keeps the screen open. Main thread.
class SBFeedPostEditController : public SBBaseViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<SBFeedPostEditController> create(std::shared_ptr<SBFeedPostEditViewModel> viewModel);
  ~SBFeedPostEditController() override;

  // While the song picker is asked for and has not answered; the social root
  // presents the picker over this screen meanwhile.
  bool didRequestMusic() const { return didRequestMusic_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  platform::ui::TextView& commentTextView() const { return *commentTextView_; }
  platform::ui::TableView& mentionTableView() const { return *mentionTableView_; }
  platform::ui::Button& tagMusicButton() const { return *tagMusicButton_; }
  platform::ui::View& musicInfoView() const { return *musicInfoView_; }
  SBNotificationBarView& notificationBarView() const { return *notificationBarView_; }

  void keyboardWillShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

  void didPressTagMusic();
  void didSelectDeleteMusicTag();
  void updateMusicWithDictionary(const QVariantMap& song);
  void handleMusicDisplay();

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return 58; }
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

 private:
  explicit SBFeedPostEditController(std::shared_ptr<SBFeedPostEditViewModel> viewModel);
  void layout();
  void observeViewModel();
  void showMentionsSearch(bool show);
  void captionChanged();
  void tell(const char* message);

  std::shared_ptr<SBFeedPostEditViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> editThumbnailView_;
  std::shared_ptr<platform::ui::TextView> commentTextView_;
  std::shared_ptr<platform::ui::Label> emptyCaptionLabel_;
  std::shared_ptr<platform::ui::TableView> mentionTableView_;
  std::shared_ptr<platform::ui::Button> tagMusicButton_;
  std::shared_ptr<platform::ui::View> musicInfoView_;
  std::shared_ptr<platform::ui::ImageView> songImageView_;
  std::shared_ptr<platform::ui::Label> songTitleLabel_;
  std::shared_ptr<platform::ui::Label> songSubtitleLabel_;
  std::shared_ptr<platform::ui::Button> deleteMusicTagButton_;
  std::shared_ptr<SBNotificationBarView> notificationBarView_;
  std::unique_ptr<SBImageViewLoading> thumbnailLoading_;
  std::unique_ptr<SBImageViewLoading> songImageLoading_;
  SBMentionField field_;
  bool isFirstCommentLoad_ = true;
  bool didRequestMusic_ = false;
  double keyboardHeight_ = 0;
  std::vector<platform::reactive::ScopedDisposable> observations_;
};
