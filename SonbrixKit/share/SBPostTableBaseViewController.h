#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/Disposable.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableView.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SBPostLabelProgressView;
class SBPostTableViewDelegate;
class SBCollaborationIntroTableViewHeaderFooterView;
class SBShareSonbrixBaseViewModel;

namespace platform::ui {
class BarButtonItem;
}

// The base of the post composers: a grouped table of the caption (with rows the
// subclass adds below it), the post-to-feed switch or the privacy choices, and the
// category choices, with a close button and a post button. Posting runs the view
// model's share command while a bar over the table shows the upload's progress; the
// screen ends with the shared result, or as cancelled. All state lives in the view
// model. Main thread only.
class SBPostTableBaseViewController : public SBBaseViewController,
                                      platform::ui::TableViewDataSource,
                                      platform::ui::TableViewDelegate,
                                      platform::ui::TextViewDelegate {
 public:
  static inline const QString captionCellIdentifier = QStringLiteral("SBSonbrixTextViewCaptionCellIdentifier");
  static inline const QString switchCellIdentifier = QStringLiteral("SBPostToFeedSelectionCell");
  static inline const QString privacyCellIdentifier = QStringLiteral("SBPostToFeedPrivacySelectionCell");
  static inline const QString categoryCellIdentifier = QStringLiteral("SBCategoryPostSelectionCell");
  static constexpr double subclassRowHeight = 44;
  static constexpr double choiceRowHeight = 50;
  static constexpr double categoryRowHeight = 44;

  const std::shared_ptr<SBShareSonbrixBaseViewModel>& baseViewModel() const { return viewModel_; }
  platform::ui::TableView& postTableView() const { return *postTableView_; }
  // The bar shown while an upload runs; null otherwise.
  SBPostLabelProgressView* progressView() const { return progressView_.get(); }
  bool isSharing() const { return sharing_.has_value(); }

  void didPressPostButton();
  void showActivityWithMessage(const QString& text);
  void hideLoadingScreenAnimated(bool animated);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 protected:
  explicit SBPostTableBaseViewController(std::shared_ptr<SBShareSonbrixBaseViewModel> viewModel);
  // Set by the subclass as it is made; it outlives nothing of this screen.
  SBPostTableViewDelegate* delegate = nullptr;
  // A one-button alert.
  void showAlertWithTitle(const QString& title, const QString& message);
  // Asks "Are you sure you want to sign out?" under `title` (the network's name); OK
  // runs `signOut` while this screen is still there, Cancel nothing.
  void confirmSignOut(const QString& title, std::function<void()> signOut);
  // A post button with the view model's current title, unless the caption is edited.
  void refreshPostButton();
  // What a failed share tells the user under "Share Error"; the error's description
  // unless a network says more.
  virtual QString shareErrorMessage(const platform::foundation::Error& error) const { return error.description(); }
  // Whether an edit may make the caption `caption`; a refused edit changes nothing.
  virtual bool acceptsCaption(const QString& /*caption*/) const { return true; }
  // The table's own row callbacks; a subclass's post-row callbacks share their names.
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<platform::ui::BarButtonItem> postButton();
  void beginSharing();
  void endSharing();
  void showProgress();
  void endCaptionEditing();
  void captionDidBeginEditing(platform::ui::TextView& textView);
  void captionDidEndEditing(platform::ui::TextView& textView);
  bool categoriesShown() const;
  std::shared_ptr<platform::ui::TableViewCell> captionCell(platform::ui::TableView& tableView);

  int numberOfSections(platform::ui::TableView& tableView) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;
  // The "Learn how to collaborate" footer under the choices, while a collaboration
  // video is configured; its button opens the video.
  QUrl collaborationVideoURL() const;
  bool showsCollaborationFooter(int section) const;
  double heightForFooter(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& tableView, int section) override;
  bool textViewShouldChangeText(platform::ui::TextView& textView, int position, int length,
                                const QString& replacement) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

  std::shared_ptr<SBShareSonbrixBaseViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> postTableView_;
  std::shared_ptr<platform::ui::BarButtonItem> cancelButton_;
  std::shared_ptr<platform::ui::BarButtonItem> cancelPostButton_;
  std::shared_ptr<platform::ui::BarButtonItem> okButton_;
  platform::ui::TextView* currentTextView_ = nullptr;
  std::shared_ptr<SBPostLabelProgressView> progressView_;
  std::shared_ptr<SBCollaborationIntroTableViewHeaderFooterView> collaborationFooter_;
  platform::foundation::Observation progressObservation_;
  std::optional<platform::reactive::Disposable> sharing_;
  std::optional<platform::reactive::Disposable> categories_;
};
