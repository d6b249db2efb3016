#pragma once

#include "SonbrixKit/account/SBLoginPromptView.h"
#include "SonbrixKit/activity/SBActivityPermissionView.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "SonbrixKit/social/lists/SBView.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controllers/ViewController.h"

#include <array>
#include <vector>

class SBActivityTabViewModel;
class SBPreviewManager;
namespace platform::foundation {
class Timer;
}  // namespace platform::foundation
namespace platform::ui {
class Button;
class TableView;
}  // namespace platform::ui

// The Activity tab's screen: a bar of three segments (Following, Me, Collab) over
// three stacked lists of which only the selected one shows, each loaded the first
// time its segment shows (Collab again at each selection, any list when a push opens
// it). A segment with unseen entries shows a red "new" mark until it is selected. A
// sign-in prompt covers everything while no registered user is signed in; the first
// time the screen appears while notifications are off it asks, once, to enable them.
// The bar offers the help centre's questions ("FAQ") and, when streaming is on, the
// radio. Main thread.
class SBActivitiyViewController : public platform::ui::ViewController,
                                  public SBLoginPromptViewDelegate,
                                  public SBAdapterConfigurationDelegate,
                                  public SBTableViewAdapterDelegate,
                                  public SBActivityPermissionViewDelegate,
                                  public SBView {
 public:
  static constexpr int segmentCount = 3;
  static inline const QString faqTitle = QStringLiteral("FAQ");

  static std::shared_ptr<SBActivitiyViewController> create(std::shared_ptr<SBActivityTabViewModel> viewModel);
  ~SBActivitiyViewController() override;

  const std::shared_ptr<SBActivityTabViewModel>& viewModel() const { return viewModel_; }
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Selects the segment and reloads its list from the first page; above 2 nothing.
  void showActivityTabAtIndex(qint64 index);
  void showPushPermissionView(bool show, bool animated);
  // Whether the user allows this app's notifications.
  static bool isSBPushEnabled();

  platform::ui::Button& segmentButton(int index) const { return *segments_.at(size_t(index)); }
  platform::ui::TableView& tableAt(int index) const { return *tables_.at(size_t(index)); }
  SBTableViewAdapter& adapterAt(int index) const { return *adapters_.at(size_t(index)); }
  SBActivityPermissionView& permissionView() const { return *permissionView_; }
  platform::ui::View& signInView() const { return *signInView_; }
  bool segmentMarkedNew(int index) const;

  SBAdapterCellClass adapterCellClassForViewModel(const QVariant& viewModel) override;
  std::optional<platform::ui::ContextMenuConfiguration> sbTableViewAdapterDidRequestPreviewAtPoint(
      SBTableViewAdapter& adapter, const QPointF& point) override;
  void loginButtonPressed(platform::ui::Button& sender) override;
  void sbActivityPermissionViewDidSelectButton(qint64 index) override;
  bool sbActivityPermissionViewButtonAtIndexSelected(qint64) override { return false; }

 private:
  void buildSegments();
  void buildLists();
  void buildBarButtons();
  void observeViewModel();
  void updateSegment(int index, bool markNew);
  void segmentChosen(int index);
  void handleActivityTypeSegementIndexChange();
  void initialLoad();
  void showSelectedTable(bool animated);
  void showRemoteNotificationAlert();
  void layoutViews();
  void handleWebBlogInfo();
  void handleRadioDisplay();
  // The ages of the rows shown, against the clock now.
  void showAges();

  std::shared_ptr<SBActivityTabViewModel> viewModel_;
  std::shared_ptr<platform::ui::View> segmentContainerView_;
  std::shared_ptr<platform::ui::View> segmentViewTab_;
  std::shared_ptr<platform::ui::View> activitiesContainerView_;
  std::array<std::shared_ptr<platform::ui::Button>, segmentCount> segments_;
  std::array<bool, segmentCount> markedNew_{};
  std::array<std::shared_ptr<platform::ui::TableView>, segmentCount> tables_;
  std::array<std::shared_ptr<SBTableViewAdapter>, segmentCount> adapters_;
  std::array<std::unique_ptr<SBPreviewManager>, segmentCount> previewManagers_;
  std::shared_ptr<SBActivityPermissionView> permissionView_;
  std::shared_ptr<SBLoginPromptView> signInView_;
  int shownSegment_ = 0;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
  // While the screen shows, the rows' ages follow the clock.
  std::shared_ptr<platform::foundation::Timer> ageTicker_;
};
