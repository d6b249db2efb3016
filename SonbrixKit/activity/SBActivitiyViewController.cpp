/*
 * Runs a screen of three segment buttons over three stacked tables, where one index ties together
 * a segment's button, table, adapter, preview manager and list view model. The selected index
 * lives in the tab view model: a tap or an outside call sets it there, then initialLoad() fetches
 * rows and showSelectedTable() fades the tables and moves the marker. Signals from the view model
 * set and clear the "new" marks, hide or show the sign-in prompt and start the first load.
 * loadView() must come before viewDidLoad(), which builds the adapters and buttons before it
 * subscribes. A one-second timer refreshes the row ages between appearing and disappearing.
 */
#include "SonbrixKit/activity/SBActivitiyViewController.h"

#include "SonbrixKit/activity/SBActivitiesViewModel.h"
#include "SonbrixKit/activity/SBActivityCell.h"
#include "SonbrixKit/activity/SBActivityCollaborationJoinCell.h"
#include "SonbrixKit/activity/SBActivityCollaborationRequestCell.h"
#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"
#include "SonbrixKit/activity/SBActivityFollowCell.h"
#include "SonbrixKit/activity/SBActivityFollowViewModel.h"
#include "SonbrixKit/activity/SBActivityJoinCollaborationViewModel.h"
#include "SonbrixKit/activity/SBActivityTabModel.h"
#include "SonbrixKit/activity/SBActivityTabViewModel.h"
#include "SonbrixKit/activity/SBActivityUserActionCell.h"
#include "SonbrixKit/activity/SBActivityUserCommentedCell.h"
#include "SonbrixKit/activity/SBActivityUserCommentedViewModel.h"
#include "SonbrixKit/activity/SBActivityUserLikedPostsCell.h"
#include "SonbrixKit/activity/SBActivityUserLikedPostsViewModel.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBLaidOutView.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/HelpCenter.h"
#include "platform/services/PushService.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/lists/TableView.h"

using platform::ui::AttributedString;
using platform::ui::Button;
using platform::ui::View;

namespace {
// The bar's height includes the marker under the buttons, so the buttons themselves get 44 - 2 =
// 42.
constexpr double segmentBarHeight = 44;
constexpr double markerHeight = 2;
constexpr double fadeSeconds = 0.33;
constexpr double promptSeconds = 0.32;

QString activityText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// True for subclasses of ViewModel too, and false for a null pointer.
template <typename ViewModel>
bool is(const std::shared_ptr<SBBaseViewModel>& viewModel) {
  return std::dynamic_pointer_cast<ViewModel>(viewModel) != nullptr;
}

// The prompt's text: its title, then its explanation.
AttributedString headerString() {
  AttributedString header(activityText("Enable Notifications"), boldSBFeedFontWithSize(16), Qt::white);
  // A line separator, which the text layout breaks at (a plain newline it does not).
  header.append(QString(QChar::LineSeparator) +
                    activityText("Get notified for likes, follows, collaborations, and when you get featured!"),
                mediumSBFeedFontWithSize(14), Qt::white);
  return header;
}
}  // namespace

// The view model is put in place here, before the view loads, because the loading and layout steps
// use it without a null check. Those steps also call shared_from_this(), so the screen has to be
// owned by a shared_ptr, as it is here.
std::shared_ptr<SBActivitiyViewController> SBActivitiyViewController::create(
    std::shared_ptr<SBActivityTabViewModel> viewModel) {
  auto screen = std::make_shared<SBActivitiyViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

SBActivitiyViewController::~SBActivitiyViewController() {
  // The timer's callback holds a plain this. viewWillDisappear() normally stops the timer; this
  // covers a screen destroyed without that call.
  if (ageTicker_) ageTicker_->invalidate();
}

std::shared_ptr<SBBaseViewModel> SBActivitiyViewController::shownViewModel() const { return viewModel_; }

void SBActivitiyViewController::loadView() {
  // The starting size matters little, since layoutViews() works every frame out from the current
  // bounds. That method dereferences the segment buttons and the sign-in view, which viewDidLoad()
  // creates, so no layout may run before then.
  auto root = std::make_shared<SBLaidOutView>(QRectF(0, 0, 320, 480), [this] { layoutViews(); });
  root->setBackgroundColor(sbLineColorLight());
  segmentContainerView_ = std::make_shared<View>();
  segmentContainerView_->setBackgroundColor(Qt::white);
  segmentViewTab_ = std::make_shared<View>();
  segmentViewTab_->setBackgroundColor(sbFeedRedColor());
  activitiesContainerView_ = std::make_shared<View>();
  for (int index = 0; index < segmentCount; ++index) {
    tables_[size_t(index)] = std::make_shared<platform::ui::TableView>();
    activitiesContainerView_->addSubview(tables_[size_t(index)]);
  }
  root->addSubview(activitiesContainerView_);
  root->addSubview(segmentContainerView_);
  segmentContainerView_->addSubview(segmentViewTab_);
  // Added after both containers, so that the prompt lies above them, and kept hidden until
  // showPushPermissionView() asks for it.
  permissionView_ = std::make_shared<SBActivityPermissionView>();
  permissionView_->setHidden(true);
  root->addSubview(permissionView_);
  setView(root);
}

void SBActivitiyViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(viewModel_->title());
  buildLists();
  buildSegments();
  const auto self = std::static_pointer_cast<SBActivitiyViewController>(shared_from_this());
  signInView_ = SBLoginPromptView::create(self);
  // Added to the root last, so that it covers the lists, the segment bar and the notification
  // prompt.
  view().addSubview(signInView_);
  permissionView_->setPermissionDelegate(this);
  permissionView_->setPermissionViewWithTitle(headerString());
  permissionView_->setPermissionViewWithButtons(
      {QVariantMap{{QStringLiteral("buttonTitle"), activityText("Enable Notifications")},
                   {QStringLiteral("buttonImage"), QStringLiteral("EnablePushNotification")}}});
  buildBarButtons();
  // Subscribing comes last because the handlers use the adapters, the segment buttons and the
  // sign-in view, all of which must exist by the time a value arrives.
  observeViewModel();
}

void SBActivitiyViewController::buildLists() {
  const auto self = std::static_pointer_cast<SBActivitiyViewController>(shared_from_this());
  const auto lists = viewModel_->activities();
  const QString emptyTitle = activityText("You currently have no activity");
  const QString emptyDescription = activityText("Start following friends and liking posts to stay connected");
  for (int index = 0; index < segmentCount; ++index) {
    // Each list gets its own data source and configuration, while this screen is the delegate of
    // all three adapters. Delegate methods therefore have to tell the lists apart by the adapter
    // they are given.
    auto configuration =
        std::make_shared<SBAdapterConfiguration>(std::make_shared<SBAsyncDatasource>(lists[size_t(index)]), self);
    configuration->emptyDataSetTitle = emptyTitle;
    configuration->emptyDataSetDescription = emptyDescription;
    configuration->emptyDataSetBackgroundImage = sb_PNGImageNamed(QStringLiteral("EmptyActivity"));
    configuration->emptyDataSetReloadTitle = activityText("Reload");
    // A reference to the array's slot, so the assignment below fills adapters_ itself, and the
    // preview manager is then given the finished adapter.
    auto& adapter = adapters_[size_t(index)];
    adapter = std::make_shared<SBTableViewAdapter>(std::move(configuration), tables_[size_t(index)]);
    adapter->tableAdapterDelegate = self;
    previewManagers_[size_t(index)] = std::make_unique<SBPreviewManager>(tables_[size_t(index)], adapter);
  }
}

void SBActivitiyViewController::buildSegments() {
  const auto lists = viewModel_->activities();
  for (int index = 0; index < segmentCount; ++index) {
    auto button = std::make_shared<Button>();
    button->titleLabel().setFont(mediumSBFeedFontWithSize(12));
    button->setTitleColor(sbActivitiesTextColor());
    button->setTitleColor(sbFeedRedColor(), platform::ui::StateSelected);
    button->setAccessibilityIdentifier(QStringLiteral("ActivitySegment%1").arg(index));
    button->addAction(platform::ui::TouchUpInside, [this, index](auto&) { segmentChosen(index); });
    segments_[size_t(index)] = button;
    segmentContainerView_->addSubview(button);
    // Entries already counted as unseen are marked at once. Later counts reach the Me and Collab
    // segments through observeViewModel(); the remaining segment's count is read only here.
    updateSegment(index, lists[size_t(index)]->unseenActivityCount() > 0);
  }
}

void SBActivitiyViewController::buildBarButtons() {
  // The handlers hold the screen weakly, because the screen owns the navigation item that keeps
  // the buttons; a strong pointer would make the screen keep itself alive.
  const std::weak_ptr<SBActivitiyViewController> weak =
      std::static_pointer_cast<SBActivitiyViewController>(shared_from_this());
  // The setting is read once, as the view loads, so a later change neither adds nor removes the
  // radio button on this screen.
  if (SBModelServices::settings(*viewModel_->tabModel()).displayStreaming()) {
    auto radio = platform::ui::BarButtonItem::withImage(sb_PNGImageNamed(QStringLiteral("RadioDisplay")).bitmap(),
                                                        platform::ui::BarButtonItem::Style::Plain, [weak](auto&) {
                                                          if (const auto self = weak.lock()) self->handleRadioDisplay();
                                                        });
    radio->setAccessibilityLabel(activityText("Radio"));
    navigationItem().setLeftBarButtonItem(radio);
  }
  navigationItem().setRightBarButtonItem(
      platform::ui::BarButtonItem::withTitle(faqTitle, platform::ui::BarButtonItem::Style::Plain, [weak](auto&) {
        if (const auto self = weak.lock()) self->handleWebBlogInfo();
      }));
}

void SBActivitiyViewController::observeViewModel() {
  // The subscriptions are kept in bindings_, a member of the screen, so their handlers hold it
  // weakly to avoid a cycle and do nothing once it is gone.
  const std::weak_ptr<SBActivitiyViewController> weak =
      std::static_pointer_cast<SBActivitiyViewController>(shared_from_this());
  const auto main = SBModelSchedulers::main();
  const auto lists = viewModel_->activities();
  for (int index : {int(SBActivityTabViewModel::meSegment), int(SBActivityTabViewModel::collabSegment)}) {
    bindings_.emplace_back(lists[size_t(index)]->unseenActivityCountSignal().deliverOn(main).subscribeNext(
        [weak, index](const QVariant& count) {
          // A count above zero sets the mark, but a count of zero does not clear it: if 3 is
          // followed by 0, the segment stays marked until it is selected.
          if (const auto self = weak.lock(); self && count.toLongLong() > 0) self->updateSegment(index, true);
        }));
  }
  bindings_.emplace_back(
      viewModel_->showActivities().ignoreNone().deliverOn(main).subscribeNext([weak](const QVariant& show) {
        const auto self = weak.lock();
        if (!self) return;
        self->signInView_->setHidden(show.toBool());
        if (show.toBool()) self->initialLoad();
      }));
  // This is where a selected segment loses its mark, so code that changes the selection need not
  // clear it. An index outside 0 to 2 is dropped before it can reach the arrays.
  bindings_.emplace_back(viewModel_->selectActivity().deliverOn(main).subscribeNext([weak](const QVariant& value) {
    const auto self = weak.lock();
    const int index = value.toInt();
    if (!self || index < 0 || index >= segmentCount) return;
    self->shownSegment_ = index;
    self->updateSegment(index, false);
    self->showSelectedTable(false);
  }));
}

// An index outside 0 to 2 throws std::out_of_range. A negative one does so too, as the cast turns
// it into a very large number.
bool SBActivitiyViewController::segmentMarkedNew(int index) const { return markedNew_.at(size_t(index)); }

void SBActivitiyViewController::updateSegment(int index, bool markNew) {
  auto& button = *segments_.at(size_t(index));
  const QString title = viewModel_->activities()[size_t(index)]->title();
  markedNew_[size_t(index)] = markNew;
  // Set in both states, because a marked button has an empty title and shows its name only as part
  // of a picture.
  button.setAccessibilityLabel(title);
  if (!markNew) {
    // A button shows either a title or a picture. The one not in use is emptied, or the name would
    // appear twice.
    button.setImage({});
    button.setTitle(title);
    return;
  }
  // The name is drawn into the picture together with the mark, so its colour is fixed here and
  // does not follow the button's selected state.
  const AttributedString text(title, mediumSBFeedFontWithSize(12), sbActivitiesTextColor());
  button.setTitle({});
  button.setImage(sb_ImageWithText(sb_PNGImageNamed(QStringLiteral("NewNotification")), text, Qt::white, 1).bitmap());
}

void SBActivitiyViewController::segmentChosen(int index) {
  // Pressing the selected segment again does nothing once its list is loaded. If it is not loaded,
  // the press goes on and asks for the load again.
  if (index == viewModel_->selectedActivity() && adapters_[size_t(index)]->alreadyLoaded()) return;
  viewModel_->setSelectedActivity(index);
  handleActivityTypeSegementIndexChange();
}

void SBActivitiyViewController::handleActivityTypeSegementIndexChange() {
  // Both steps read the selected index from the view model, so it must be set before this method
  // is called.
  initialLoad();
  showSelectedTable(true);
}

void SBActivitiyViewController::initialLoad() {
  const qint64 selected = viewModel_->selectedActivity();
  if (selected < 0 || selected >= segmentCount) return;
  auto& adapter = *adapters_[size_t(selected)];
  // A loaded Collab list is fetched again each time it is selected or the sign-in state allows the
  // lists. The other two go through load() instead, and so does Collab the first time.
  if (selected == SBActivityTabViewModel::collabSegment && adapter.alreadyLoaded()) {
    adapter.forceTableRefresh();
  } else {
    adapter.load();
  }
}

void SBActivitiyViewController::showActivityTabAtIndex(qint64 index) {
  if (index < 0 || index >= segmentCount) return;
  viewModel_->setSelectedActivity(index);
  handleActivityTypeSegementIndexChange();
  // Selecting a segment does not by itself reload a Following or Me list that is already loaded,
  // so the refresh is forced here.
  auto& adapter = *adapters_[size_t(index)];
  if (adapter.alreadyLoaded()) adapter.forceTableRefresh();
}

// Only the selected list shows and takes touches; the others keep their rows.
void SBActivitiyViewController::showSelectedTable(bool animated) {
  const int selected = int(viewModel_->selectedActivity());
  for (int index = 0; index < segmentCount; ++index) segments_[size_t(index)]->setSelected(index == selected);
  // The chosen table is unhidden before the fade, since a hidden table would not be seen gaining
  // opacity. The others are hidden only afterwards, so that they can be seen fading out.
  tables_[size_t(selected)]->setHidden(false);
  const auto apply = [this, selected] {
    for (int index = 0; index < segmentCount; ++index) tables_[size_t(index)]->setAlpha(index == selected ? 1 : 0);
    // Layout runs inside the same block so that the marker slides to the selected segment along
    // with the fade.
    layoutViews();
  };
  // The end of the fade may come after the screen is gone, so the weak pointer is tested before
  // this is used.
  const auto hideOthers = [weak = weak_from_this(), this, selected](bool) {
    if (weak.expired()) return;
    for (int index = 0; index < segmentCount; ++index) tables_[size_t(index)]->setHidden(index != selected);
  };
  if (animated) {
    View::animate(fadeSeconds, apply, hideOthers);
  } else {
    apply();
    hideOthers(true);
  }
}

// With bounds of 360 by 480, each segment is 120 wide, segment 2 starts at x = 240, the marker
// lies at y = 42 and the lists get 480 - 44 = 436 of height from y = 44.
void SBActivitiyViewController::layoutViews() {
  const QRectF area = view().bounds();
  const double segmentWidth = area.width() / segmentCount;
  segmentContainerView_->setFrame(QRectF(0, 0, area.width(), segmentBarHeight));
  for (int index = 0; index < segmentCount; ++index) {
    segments_[size_t(index)]->setFrame(QRectF(segmentWidth * index, 0, segmentWidth, segmentBarHeight - markerHeight));
  }
  segmentViewTab_->setFrame(QRectF(segmentWidth * double(viewModel_->selectedActivity()),
                                   segmentBarHeight - markerHeight, segmentWidth, markerHeight));
  activitiesContainerView_->setFrame(QRectF(0, segmentBarHeight, area.width(), area.height() - segmentBarHeight));
  for (const auto& table : tables_) table->setFrame(activitiesContainerView_->bounds());
  signInView_->setFrame(area);
  const QSizeF prompt = permissionView_->intrinsicContentSize();
  // The prompt keeps its own size and is centred: one of 200 by 100 in an area of 360 by 480 is
  // placed at (80, 190).
  permissionView_->setFrame(
      QRectF(QPointF((area.width() - prompt.width()) / 2, (area.height() - prompt.height()) / 2), prompt));
}

void SBActivitiyViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto* navigation = navigationController()) {
    auto& bar = navigation->navigationBar();
    bar.style().tintColor = sbFeedVeryDarkTextColor();
    bar.setTitleTextAttributes(boldSBFeedFontWithSize(17), sbFeedVeryDarkTextColor());
    bar.applyStyle();
  }
  showSelectedTable(false);
  // The timer first fires after a second, so the ages are brought up to date now; otherwise rows
  // would reappear with the ages they had when the screen was left.
  showAges();
  // Guards against a second timer if the screen is told to appear twice without disappearing
  // between.
  if (!ageTicker_) {
    // Each tick that changes no age changes nothing shown, so it draws nothing.
    ageTicker_ = platform::foundation::Timer::scheduled(1, true, [this] { showAges(); });
    ageTicker_->markAsBackgroundPoll();
  }
  auto& settings = SBModelServices::settings(*viewModel_->tabModel());
  // The flag is set only when the prompt is really shown. If notifications are on at the first
  // visit it stays unset, and a later visit with them off can still ask.
  if (!settings.activityPushShowSonbrix() && !isSBPushEnabled()) {
    settings.setActivityPushShowSonbrix(true);
    showPushPermissionView(true, false);
  }
}

void SBActivitiyViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  viewModel_->viewDidAppear();
}

void SBActivitiyViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (ageTicker_) ageTicker_->invalidate();
  // Cleared as well as stopped, because viewWillAppear() starts a new timer only when there is
  // none.
  ageTicker_.reset();
}

void SBActivitiyViewController::showAges() {
  for (const auto& table : tables_) {
    for (const platform::ui::IndexPath& shown : table->indexPathsForVisibleRows()) {
      // Only rows in view are touched; a row scrolled in later is reached by the next tick. A
      // missing cell, or one of another class, gives null and is passed over.
      if (auto* row = dynamic_cast<SBActivityCell*>(table->cellForRow(shown))) row->showAge();
    }
  }
}

bool SBActivitiyViewController::isSBPushEnabled() {
  return platform::services::PushService::shared().userNotificationsAllowed();
}

void SBActivitiyViewController::showPushPermissionView(bool show, bool animated) {
  // Nothing to do when the prompt is already in the wanted state: asking to show a visible prompt
  // compares true with true and returns.
  if (show == !permissionView_->isHidden()) return;
  const double behind = show ? 0.5 : 1;
  // The lists and the bar stay visible at half opacity behind the prompt and return to full
  // opacity when it goes.
  const auto settle = [this, behind, show] {
    permissionView_->setAlpha(show ? 1 : 0);
    activitiesContainerView_->setAlpha(behind);
    segmentContainerView_->setAlpha(behind);
  };
  // Shown before the fade in, but hidden only after the fade out, so both can be seen.
  if (show) permissionView_->setHidden(false);
  const auto done = [weak = weak_from_this(), this, show](bool) {
    if (weak.expired()) return;
    if (!show) permissionView_->setHidden(true);
    // The dimmed lists and bar take no touches while the prompt is up. This is switched at the end
    // of the animation, together with the final hiding.
    activitiesContainerView_->setUserInteractionEnabled(!show);
    segmentContainerView_->setUserInteractionEnabled(!show);
  };
  if (!animated) {
    settle();
    done(true);
    return;
  }
  View::animate(promptSeconds, settle, done);
}

void SBActivitiyViewController::sbActivityPermissionViewDidSelectButton(qint64 index) {
  // Every button closes the prompt; any but cancel then leads on to the alert.
  showPushPermissionView(false, true);
  if (index != SBActivityPermissionView::cancelIndex) showRemoteNotificationAlert();
}

// There is no system page of notification settings: the program's own settings are
// the place where a person allows them.
void SBActivitiyViewController::showRemoteNotificationAlert() {
  auto alert = platform::ui::AlertController::make(
      activityText("Enable notifications"),
      activityText("To get notified of new activities you need to allow notifications from this app in SETTINGS"),
      platform::ui::AlertController::Style::Alert);
  alert->addAction(
      platform::ui::AlertAction::make(activityText("OK"), platform::ui::AlertAction::Style::Cancel, [](auto&) {
        const QUrl settings(platform::ui::Application::openSettingsURLString);
        if (platform::ui::Application::shared().canOpenURL(settings))
          platform::ui::Application::shared().openURL(settings);
      }));
  present(alert, true);
}

// Without an address of the service's FAQ the help centre shows the host's own pages.
void SBActivitiyViewController::handleWebBlogInfo() {
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Viewed Blog"));
  const auto& tab = *viewModel_->tabModel();
  // Loaded anew at each press, so a changed address takes effect without rebuilding the screen.
  const QString faq = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard()).faqPageURL;
  if (faq.isEmpty()) return platform::services::HelpCenter::shared().showHelpCenter();
  auto page = std::make_shared<SBWebContentModel>(faq, activityText("FAQ"), tab.sessionModel());
  // Without a view manager there is nothing to present the page with, and the press ends here,
  // though the event has been tracked.
  if (viewModel_->viewManager()) {
    viewModel_->viewManager()->presentViewModel(
        std::make_shared<SBWebContentViewModel>(page, viewModel_->viewManager()));
  }
}

void SBActivitiyViewController::handleRadioDisplay() {
  // A visitor without a registered account is sent to sign in instead, and no radio event is
  // tracked or posted.
  if (!SBModelServices::userIsRegistered(*viewModel_->tabModel())) {
    viewModel_->signInPressed();
    return;
  }
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Displayed Radio"),
                           QVariantMap{{QStringLiteral("Container"), QStringLiteral("ActivityView")}});
  // The radio is not opened here: the request goes out as a notification, with this screen as its
  // sender, for an observer to act on.
  platform::foundation::NotificationCenter::defaultCenter().post(SBFeedViewController::displayPlayRadioNotification,
                                                                 this);
}

void SBActivitiyViewController::loginButtonPressed(Button&) { viewModel_->signInPressed(); }

// Matches the row view model's class to the cell that draws it. The tests accept subclasses, so a
// class derived from one tested here needs its own test placed earlier.
SBAdapterCellClass SBActivitiyViewController::adapterCellClassForViewModel(const QVariant& item) {
  const auto viewModel = item.value<std::shared_ptr<SBBaseViewModel>>();
  if (is<SBActivityFollowViewModel>(viewModel)) return SBAdapterCellClass::of<SBActivityFollowCell>();
  if (is<SBActivityCollaborationRequestViewModel>(viewModel)) {
    return SBAdapterCellClass::of<SBActivityCollaborationRequestCell>();
  }
  if (is<SBActivityUserLikedPostsViewModel>(viewModel)) return SBAdapterCellClass::of<SBActivityUserLikedPostsCell>();
  if (is<SBActivityUserCommentedViewModel>(viewModel)) return SBAdapterCellClass::of<SBActivityUserCommentedCell>();
  if (is<SBActivityJoinCollaborationViewModel>(viewModel)) {
    return SBAdapterCellClass::of<SBActivityCollaborationJoinCell>();
  }
  // Plain user-action rows end here, and so does any class not tested above, so a new kind of row
  // gets this cell until it has its own line.
  return SBAdapterCellClass::of<SBActivityUserActionCell>();
}

std::optional<platform::ui::ContextMenuConfiguration>
SBActivitiyViewController::sbTableViewAdapterDidRequestPreviewAtPoint(SBTableViewAdapter& adapter,
                                                                      const QPointF& point) {
  // The adapter's address gives the index of its preview manager. An adapter that is not one of
  // the three gets no preview.
  for (int index = 0; index < segmentCount; ++index) {
    if (adapters_[size_t(index)].get() == &adapter)
      return previewManagers_[size_t(index)]->previewProviderAtLocation(point);
  }
  return std::nullopt;
}
