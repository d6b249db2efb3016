#pragma once

#include "SonbrixKit/account/SBLoginPromptView.h"
#include "SonbrixKit/social/lists/SBBaseAdapter.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/lists/SBView.h"
#include "SonbrixKit/social/widgets/SBGridLoadingNotice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class SBNotificationBarView;
class SBPreviewManager;
class SBProfileViewModel;

namespace platform::ui {
class ActivityIndicatorView;
class CollectionView;
class Label;
class PopTipView;
}  // namespace platform::ui

// One profile page: the profile header over the active tab's posts, two to a row.
// Around the grid: a spinner while a page loads, "No items available" for an empty
// tab, the sign-in prompt over the signed-in user's own page when the viewer has no
// account, an alert when the profile cannot be loaded, and a one-time tip at the
// listen button. The Profile tab's own page offers the radio and follows profile
// saves; another user's page offers More Options: block or unblock, and report.
// Main thread.
class SBUserProfileViewController : public platform::ui::ViewController,
                                    public SBView,
                                    public SBBaseAdapterDelegate,
                                    public SBCollectionViewAdapterDelegate,
                                    public SBLoginPromptViewDelegate {
 public:
  // Posted by the profile editor after a save.
  static inline const QString profileUpdateNotification =
      QStringLiteral("com.sonbrix.sbuserdidrequestprofileupdatenotification");

  static std::shared_ptr<SBUserProfileViewController> create(std::shared_ptr<SBProfileViewModel> viewModel);
  ~SBUserProfileViewController() override;

  const std::shared_ptr<SBProfileViewModel>& viewModel() const { return viewModel_; }
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;
  bool isMainProfilePage() const { return isMainProfilePage_; }
  // Set by the Profile tab before the page is first shown.
  void setIsMainProfilePage(bool on) { isMainProfilePage_ = on; }

  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *loadingNotice_.activityIndicatorView(); }
  platform::ui::Label& infoItemLabel() const { return *loadingNotice_.infoItemLabel(); }
  SBNotificationBarView& notificationBarView() const { return *notificationBarView_; }
  SBLoginPromptView& signInView() const { return *signInView_; }
  const std::shared_ptr<SBCollectionViewAdapter>& adapter() const { return adapter_; }
  const std::shared_ptr<platform::ui::PopTipView>& popTip() const { return popTip_; }
  double totalHeaderHeight() const { return totalHeaderHeight_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void adapterDidScroll(SBBaseAdapter& adapter) override;
  std::optional<platform::ui::ContextMenuConfiguration> sbCollectionViewAdapterDidRequestPreviewAtPoint(
      SBCollectionViewAdapter& adapter, const QPointF& point) override;
  void loginButtonPressed(platform::ui::Button& sender) override;

  void didSelectProfileUpdate();
  void didSelectProfileMoreOptions();
  void showBlockUserAlertView();
  void handleBlockUser();
  // The bar slides in when hidden (then `completion` runs); a shown bar only changes.
  void showNotificationBarWithMessage(const QString& message, bool spinAnimation, std::function<void()> completion);
  void hideNotificationBarViewCompletion(std::function<void()> completion = {});
  void handleRadioDisplay();
  void showTipWithMessage(const QString& message, const QRectF& rect);
  void hideTip();

 private:
  explicit SBUserProfileViewController(std::shared_ptr<SBProfileViewModel> viewModel);
  void buildBarButtons();
  void loadingChanged(bool loading);
  void sizeHeaderToProfile();
  void placeLoadingNotice();
  void showPlaylistTipOnce();
  void showLoadError();
  void presentAlert(const QString& message, const QString& title = {});

  std::shared_ptr<SBProfileViewModel> viewModel_;
  bool isMainProfilePage_ = false;
  bool isFirstLoad_ = true;
  double totalHeaderHeight_ = 0;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  SBGridLoadingNotice loadingNotice_;
  std::shared_ptr<SBNotificationBarView> notificationBarView_;
  std::shared_ptr<SBLoginPromptView> signInView_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
  std::unique_ptr<SBPreviewManager> previewManager_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
  platform::foundation::Observation loading_;
  platform::foundation::Observation profileUpdates_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
