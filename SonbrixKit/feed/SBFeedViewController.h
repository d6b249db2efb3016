#pragma once

#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/Command.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controllers/ViewController.h"

#include <QUrl>

#include <functional>
#include <memory>

class SBBaseModel;
class SBCircularProgressView;
class SBDataSource;
class SBDetailFeedViewModel;
class SBFeedViewModel;
class SBHTTPClient;
class SBPreviewManager;
class SBSuggestedUsersHeader;
class SBViewManager;

namespace platform::ui {
class Label;
class TableView;
}  // namespace platform::ui

// The list of any feed: a post cell per post (a join cell per joinable collaboration),
// pages loaded as the user scrolls, the first post's video started after a page
// load when its post asks to play by itself, paging and network errors in a banner,
// edited posts refreshed while visible, and a visible post's video saved to the
// photo library on request. While a save runs the whole application ignores
// touches; every way out of a save (done, failed, or this screen freed) gives touches
// back and deletes the downloaded file. Main thread only.
class SBFeedViewController : public platform::ui::ViewController,
                             public SBAdapterConfigurationDelegate,
                             public SBTableViewAdapterDelegate {
 public:
  static inline const QString feedPostUpdatedNotification = QStringLiteral("[SB] FeedPostUpdated");
  static inline const QString feedPostNewCaptionKey = QStringLiteral("[SB] FeedPostNewCaption");
  static inline const QString feedPostNewMusicKey = QStringLiteral("[SB] FeedPostNewMusic");
  // The downloaded file of a save, in the share folder.
  static inline const QString saveFileName = QStringLiteral("SonbrixSavetoPhotoLibrary.mp4");
  // Object: the screen whose radio button was pressed; the social root presents the radio.
  static inline const QString displayPlayRadioNotification =
      QStringLiteral("com.sonbrix.sbSonbrixkDisplayPlayRadioItemNotification");
  // Presents the sign-in screen over an authentication model; the account screens
  // install it. Without it a signed-out user's press on the radio button opens nothing.
  using SignInPresenter = std::function<void(const std::shared_ptr<SBBaseModel>& authentication,
                                             const std::shared_ptr<SBViewManager>& viewManager)>;
  static void installSignInPresenter(SignInPresenter presenter);

  static std::shared_ptr<SBFeedViewController> create(std::shared_ptr<SBFeedViewModel> viewModel);
  // Over the list the user came from, opened at the chosen post.
  static std::shared_ptr<SBFeedViewController> createWithDetail(std::shared_ptr<SBDetailFeedViewModel> detail);
  ~SBFeedViewController() override;

  const std::shared_ptr<SBFeedViewModel>& viewModel() const { return viewModel_; }
  SBTableViewAdapter& adapter() const { return *adapter_; }
  platform::ui::TableView& tableView() const { return *tableView_; }
  platform::ui::Label& errorMessageLabel() const { return *errorMessageLabel_; }
  platform::ui::View& progressBackgroundView() const { return *progressBackgroundView_; }
  bool isMainUserFeed() const { return isMainUserFeed_; }
  void setIsMainUserFeed(bool main) { isMainUserFeed_ = main; }

  // The home feed's radio button: a registered user gets the radio, anyone else the
  // sign-in screen.
  void handleRadioDisplay();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  SBAdapterCellClass adapterCellClassForViewModel(const QVariant& viewModel) override;
  void sbTableViewAdapterDidFinishLoad(SBTableViewAdapter& adapter) override;
  void sbTableViewAdapterDidRequestRefresh(SBTableViewAdapter& adapter) override;
  void sbTableViewAdapterDidFinishScrolling(SBTableViewAdapter& adapter) override;
  void sbTableViewAdapterWillBeginScrolling(SBTableViewAdapter& adapter) override;
  std::optional<platform::ui::ContextMenuConfiguration> sbTableViewAdapterDidRequestPreviewAtPoint(
      SBTableViewAdapter& adapter, const QPointF& point) override;

 private:
  SBFeedViewController(std::shared_ptr<SBFeedViewModel> viewModel, std::shared_ptr<SBDataSource> datasource,
                       std::shared_ptr<SBDetailFeedViewModel> detail);
  void buildRadioButton();
  void buildCloseButton(const platform::reactive::Command& cancel);
  void buildSuggestedUsersHeader();
  // Keeps the strip for a signed-in user who has suggestions; a removed strip stays gone.
  void loadSuggestedUsersHeader();
  void removeSuggestedUsersHeader();
  void buildErrorBanner();
  void buildSaveOverlay();
  void showErrorMessage(const QString& message);
  // The visible items in row order.
  QVariantList visibleItems() const;
  template <typename Each>
  void forEachVisiblePostCell(Each each) const;
  void postUpdated(const platform::foundation::Notification& notification);
  void reloadUpdatedPost();

  // Saving a post's video (SBFeedViewControllerSave.cpp).
  void saveRequested(const platform::foundation::Notification& notification);
  void downloadMediaFileToSave();
  platform::reactive::Signal saveSignal();
  platform::reactive::Signal downloadMedia();
  platform::reactive::Signal saveMediaToPhotos(const QString& file);
  void saveEnded(const std::optional<platform::foundation::Error>& error);
  void blockTouches();
  void releaseTouches();
  void hideProgressView();
  void showPhotoLibraryAlert();
  QString saveFilePath() const;
  std::shared_ptr<SBFeedViewController> self() {
    return std::static_pointer_cast<SBFeedViewController>(shared_from_this());
  }
  std::weak_ptr<SBFeedViewController> weakSelf() { return self(); }

  std::shared_ptr<SBFeedViewModel> viewModel_;
  std::shared_ptr<SBDataSource> datasource_;
  std::shared_ptr<SBDetailFeedViewModel> detail_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<SBTableViewAdapter> adapter_;
  std::unique_ptr<SBPreviewManager> previewManager_;
  std::shared_ptr<SBSuggestedUsersHeader> tableSuggestedHeaderView_;
  platform::reactive::ScopedDisposable suggestedUsersLoad_;
  std::shared_ptr<platform::ui::View> errorMessageContainer_;
  std::shared_ptr<platform::ui::Label> errorMessageLabel_;
  std::shared_ptr<platform::ui::View> progressBackgroundView_;
  std::shared_ptr<platform::ui::Label> progressTitleLabel_;
  std::shared_ptr<platform::ui::Label> progressLabel_;
  std::shared_ptr<SBCircularProgressView> progressView_;
  std::shared_ptr<SBHTTPClient> httpClient_;
  platform::foundation::Observation postUpdatedObservation_;
  platform::foundation::Observation saveObservation_;
  platform::reactive::ScopedDisposable errorBinding_;
  platform::reactive::ScopedDisposable saving_;
  QString postUpdateID_;
  QUrl mediaToSaveURL_;
  bool newCaptionString_ = false;
  bool newMusicUpdated_ = false;
  bool isMainUserFeed_ = false;
  bool isFirstLoad_ = true;
  bool touchesBlocked_ = false;
  bool saveRunning_ = false;
};
