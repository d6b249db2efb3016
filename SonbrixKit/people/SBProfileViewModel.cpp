/*
 * Stands between the profile model and its screen: it turns the model's feeds into tabs, keeps one
 * of them active and hands paging, deletions and selection on to it. User details and actions come
 * from the user model and are styled or wrapped in commands here. The first tabs and those of a
 * later account take the same path, through the subscription that create sets up. Paging goes
 * through fetchThen, which loads the user ahead of the page when needed and yields nothing while
 * the profile may not be shown. Deferred paging holds this object weakly and looks it up again
 * when it runs.
 */
#include "SonbrixKit/people/SBProfileViewModel.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/session/SBApplicationConfiguration.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBHookSlot.h"
#include "SonbrixKit/people/SBProfileActionButtonStyling.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileText.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBProfileFeedModel.h"
#include "SonbrixKit/social/models/SBReportable.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/viewmodels/SBRefusalAlert.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::reactive::Command;
using platform::reactive::Signal;
using platform::ui::AttributedString;

namespace {
const QString profileName = QStringLiteral("Profile");

// A static inside the function is built on first use, so installing a screen does not depend on
// the order in which globals are initialised.
SBHookSlot<SBProfileViewModel::InformationScreen>& informationScreen() {
  static SBHookSlot<SBProfileViewModel::InformationScreen> slot;
  return slot;
}

AttributedString profileCaption(const char* key) {
  return {sbProfileText(key), mediumSBFeedFontWithSize(11), Qt::white};
}

// A plain decimal ("12345"), with no grouping or abbreviation; empty until sent.
AttributedString profileCountText(const std::optional<qint64>& count) {
  // A count not yet sent gives empty text and so differs from a real count of 0, which is shown as
  // "0".
  if (!count) return {};
  return {QString::number(*count), boldSBFeedFontWithSize(14), Qt::white};
}

// The user, as the report screen reports an item.
class ReportedUser : public SBReportable {
 public:
  explicit ReportedUser(std::shared_ptr<SBUserModel> user) : user_(std::move(user)) {}
  QString reportItemId() const override { return user_->profileId(); }
  Signal reportWithReason(qint64 reasonId) override { return user_->reportUserWithReason(reasonId); }

 private:
  std::shared_ptr<SBUserModel> user_;
};
}  // namespace

// Install before creating profiles: bind reads the slot once, so a later screen does not reach
// view models that already exist.
void SBProfileViewModel::installInformationScreen(InformationScreen make) {
  informationScreen().install(std::move(make));
}

// The base class gets copies of both pointers, since they are moved from afterwards. The user view
// model reads profileModel_ and not `model`, which is empty by then, so profileModel_ must be
// initialised before it.
SBProfileViewModel::SBProfileViewModel(std::shared_ptr<SBProfileModel> model,
                                       std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager),
      profileModel_(std::move(model)),
      userViewModel_(std::make_shared<SBUserViewModel>(profileModel_->userModel(), std::move(viewManager))) {
  setTitle(sbProfileText("Profile"));
  setTrackingViewController(profileName);
}

// The tabs subscription captures this object bare, so the bindings must end before the members
// they write to are destroyed.
SBProfileViewModel::~SBProfileViewModel() {
  for (auto& binding : bindings_) binding.dispose();
}

std::shared_ptr<SBProfileViewModel> SBProfileViewModel::create(std::shared_ptr<SBProfileModel> model,
                                                               std::shared_ptr<SBViewManager> viewManager) {
  // Construction and binding are two steps, so that a shared pointer already owns the object, and
  // weak_from_this works, when the first values arrive.
  std::shared_ptr<SBProfileViewModel> profile(new SBProfileViewModel(std::move(model), std::move(viewManager)));
  profile->bind();
  return profile;
}

void SBProfileViewModel::bind() {
  // One's own profile needs a registered user, while another user's is shown either way. With a
  // session the answer follows registration as it changes; without one there is nothing to follow
  // and a fixed value is set.
  const bool ownProfile = profileModel_->currentUserModel();
  if (const auto& session = profileModel_->session()) {
    bindings_.push_back(shouldShowProfilePage_.bind(session->registerdUser().map(
        [ownProfile](const QVariant& registered) { return QVariant(registered.toBool() || !ownProfile); })));
  } else {
    shouldShowProfilePage_.setValue(!ownProfile);
  }
  // The signal also gives the feeds the model has now, so the first tabs are made during this
  // call.
  bindings_.push_back(
      profileModel_->feedModelsSignal().subscribeNext([this](const QVariant& feeds) { makeTabs(feeds); }));
  // The information command is made only in single-app mode and with a screen installed; otherwise
  // informationCommand_ stays as it was constructed.
  if (SBApplicationConfiguration::sharedInstance().singleAppMode()) {
    if (const auto make = informationScreen().get()) {
      informationCommand_ = Command([manager = viewManager(), make](const QVariant&) {
        manager->pushViewController(make());
        return Signal::empty();
      });
    }
  }
}

// Makes one tab for each feed, in the model's order, so a tab's index is also its mode.
void SBProfileViewModel::makeTabs(const QVariant& feeds) {
  Tabs tabs;
  for (const auto& feed : feeds.value<SBProfileModel::FeedModels>()) {
    auto tab = SBFeedViewModel::create(feed, viewManager());
    tab->setTrackingViewController(trackingViewController());
    tabs.push_back(std::move(tab));
  }
  // A request that setShowCurrentAppTab stored before there were tabs is used up here, once. The
  // app's own posts are the last feed, so with three feeds the mode becomes 2.
  if (showCurrentAppTab_ && !tabs.empty()) {
    currentMode_ = qint64(tabs.size()) - 1;
    showCurrentAppTab_ = false;
    setActive(tabs.back());
  } else if (!tabs.empty()) {
    setActive(tabs.front());
  }
  tabs_ = std::move(tabs);
  // Raised after tabs_ is replaced, so whoever reacts to the new number finds the new tabs. The
  // active tab was announced earlier, while tabs_ still held the old ones.
  tabsRevision_.setValue(tabsRevision_.get<int>() + 1);
}

void SBProfileViewModel::setActive(const std::shared_ptr<SBFeedViewModel>& tab) {
  active_.setValue(QVariant::fromValue(tab));
}

std::shared_ptr<SBFeedViewModel> SBProfileViewModel::activeFeedPostViewModel() const {
  return active_.get<std::shared_ptr<SBFeedViewModel>>();
}

// An index outside the tabs is ignored and leaves tab and mode alone: with three tabs, 0 to 2 are
// taken, while -1 and 3 do nothing.
void SBProfileViewModel::changedToMode(qint64 index) {
  if (index < 0 || index >= qint64(tabs_.size())) return;
  setActive(tabs_[size_t(index)]);
  currentMode_ = index;
}

// With tabs present the switch happens at once and no request is kept; without them it waits for
// makeTabs. Passing false only withdraws a waiting request and does not move away from the app's
// tab.
void SBProfileViewModel::setShowCurrentAppTab(bool on) {
  if (on && !tabs_.empty()) {
    currentMode_ = qint64(tabs_.size()) - 1;
    setActive(tabs_.back());
    showCurrentAppTab_ = false;
    return;
  }
  showCurrentAppTab_ = on;
}

AttributedString SBProfileViewModel::username() const {
  return {profileModel_->userModel()->username(), boldSBFeedFontWithSize(16), sbFeedBlueColor()};
}

AttributedString SBProfileViewModel::about() const {
  const QString& bio = profileModel_->userModel()->bio();
  if (bio.isEmpty()) return {};
  return {bio, mediumSonbrixShareFontWithSize(12), sbProfileTextColor()};
}

AttributedString SBProfileViewModel::followersText() const { return profileCaption("Followers"); }
AttributedString SBProfileViewModel::followingsText() const { return profileCaption("Following"); }
AttributedString SBProfileViewModel::collaboratorsText() const { return profileCaption("Collaborators"); }

AttributedString SBProfileViewModel::followersCountText() const {
  return profileCountText(profileModel_->userModel()->counts().followedBy);
}
AttributedString SBProfileViewModel::followingCountText() const {
  return profileCountText(profileModel_->userModel()->counts().follows);
}
AttributedString SBProfileViewModel::collaboratorsCountText() const {
  return profileCountText(profileModel_->userModel()->counts().collaborates);
}

const QList<std::shared_ptr<QXKService>>& SBProfileViewModel::linkedServiceArray() const {
  return profileModel_->userModel()->linkedServiceArray();
}

const QStringList& SBProfileViewModel::instrumentArray() const { return profileModel_->userModel()->instrumentArray(); }

// The first username to arrive is dropped and only later ones are passed on, merged with the
// profile's own signal.
Signal SBProfileViewModel::profileSignal() const {
  const auto& user = profileModel_->userModel();
  return Signal::merge({user->profileSignal(), user->usernameSignal().skip(1)});
}

// One playlist or one open post is enough, and a count not yet sent is taken as 0.
bool SBProfileViewModel::showPlaylistButton() const {
  const auto& counts = profileModel_->userModel()->counts();
  return counts.playlist.value_or(0) > 0 || counts.openPosts.value_or(0) > 0;
}

// Gives a new button style each time either the signed-in state or the follow state changes, once
// both have sent a value.
Signal SBProfileViewModel::actionButtonType() const {
  const auto user = profileModel_->userModel();
  const auto manager = viewManager();
  return Signal::combineLatest({user->isLoggedInUser(), user->isFollowingSignal()})
      .map([user, manager](const QVariant& pair) {
        const QVariantList both = pair.toList();
        // Tested before the follow state, so one's own profile gets the settings button whatever
        // the other value is.
        if (both.value(0).toBool()) {
          return QVariant::fromValue(SBProfileActionButtonStyling::settings(Command([user, manager](const QVariant&) {
            manager->pushViewModel(std::make_shared<SBUserSettingsViewModel>(user, manager));
            return Signal::empty();
          })));
        }
        // The user model itself: a viewer without an account gets "Action not possible".
        Command follow([user, weakManager = std::weak_ptr<SBViewManager>(manager)](const QVariant&) {
          return SBRefusalAlert::saying(user->follow(), weakManager);
        });
        // Both looks run the same command, so the follow state read here decides only the
        // appearance.
        return QVariant::fromValue(both.value(1).toBool() ? SBProfileActionButtonStyling::following(follow)
                                                          : SBProfileActionButtonStyling::follow(follow));
      });
}

Signal SBProfileViewModel::blockUser() const { return userViewModel_->blockUser(); }

void SBProfileViewModel::showReportUser() {
  auto reasons = std::make_shared<SBReportReasonsModel>(std::make_shared<ReportedUser>(profileModel_->userModel()),
                                                        SBReportReasonsModel::userType, profileModel_->sessionModel());
  auto report = std::make_shared<SBReportReasonsViewModel>(std::move(reasons), viewManager());
  report->setReportType(SBReportReasonsViewModel::Account);
  viewManager()->presentViewModel(std::move(report));
}

void SBProfileViewModel::pushUsers(const std::shared_ptr<SBFeedUsersViewModel>& users) {
  viewManager()->pushViewModel(users);
}

void SBProfileViewModel::showFollowers() {
  pushUsers(std::make_shared<SBFeedUsersViewModel>(profileModel_->followedByModel(), viewManager(),
                                                   sbProfileText("Followers")));
}

void SBProfileViewModel::showFollowing() { pushUsers(topUsersFollowing()); }

void SBProfileViewModel::showCollaborators() {
  pushUsers(std::make_shared<SBFeedUsersViewModel>(profileModel_->collaboratesWithModel(), viewManager(),
                                                   sbProfileText("Collaborators")));
}

// Each call makes a new list, so the one showFollowing pushes is a separate object from one a
// caller holds.
std::shared_ptr<SBFeedUsersViewModel> SBProfileViewModel::topUsersFollowing() const {
  return std::make_shared<SBFeedUsersViewModel>(profileModel_->followingModel(), viewManager(),
                                                sbProfileText("Following"));
}

void SBProfileViewModel::signInPressed() {
  viewManager()->presentViewModel(std::make_shared<SBAuthenticationViewModel>(
      std::make_shared<SBAuthenticationModel>(profileModel_->sessionModel()), viewManager()));
}

// The flag turns true only when the fetch completes. After a failure it keeps its value, so a
// profile not yet fetched is asked for again with the next page. The weak pointer lets this object
// go while the request is still running.
Signal SBProfileViewModel::fetchProfile() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return profileModel_->userModel()->fetch().doCompleted([weak] {
    if (const auto self = std::static_pointer_cast<SBProfileViewModel>(weak.lock()))
      self->fetchedProfile_.setValue(true);
  });
}

// The flag is cleared by the call itself, before anyone subscribes, so a page asked for meanwhile
// fetches the user first. Whether the profile may be shown is tested only on subscription. The
// tabs' posts are not reloaded here.
Signal SBProfileViewModel::fullProfileRefresh() {
  fetchedProfile_.setValue(false);
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return Signal::defer([weak] {
    const auto self = std::static_pointer_cast<SBProfileViewModel>(weak.lock());
    return self && self->shouldShowProfilePage() ? self->fetchProfile() : Signal::empty();
  });
}

// The common path of next and refresh. With `always` false and the user already fetched, the tab's
// page runs directly; in the other cases the user is fetched first and the page follows on
// completion.
Signal SBProfileViewModel::fetchThen(bool always, std::function<Signal(SBFeedViewModel& tab)> page) {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return Signal::defer([weak, always, page] {
    const auto self = std::static_pointer_cast<SBProfileViewModel>(weak.lock());
    // Tested on subscription and not on the call, so a signal made early still sees the state at
    // the time it is used.
    if (!self || !self->shouldShowProfilePage() || !self->activeFeedPostViewModel()) return Signal::empty();
    // The tab is looked up again when the page starts, because during the fetch the tabs may have
    // been made anew or another one chosen; `self` could point to the old tab's time.
    const auto activePage = [weak, page] {
      const auto profile = std::static_pointer_cast<SBProfileViewModel>(weak.lock());
      const auto tab = profile ? profile->activeFeedPostViewModel() : nullptr;
      return tab ? page(*tab) : Signal::empty();
    };
    return self->fetchedProfile() && !always ? activePage() : self->fetchProfile().then(activePage);
  });
}

Signal SBProfileViewModel::next() {
  return fetchThen(false, [](SBFeedViewModel& tab) { return tab.next(); });
}

Signal SBProfileViewModel::refresh() {
  return fetchThen(true, [](SBFeedViewModel& tab) { return tab.refresh(); });
}

// Without an active tab there is nothing to page, so the answer is false.
bool SBProfileViewModel::hasMore() const {
  const auto tab = activeFeedPostViewModel();
  return tab && tab->hasMore();
}

// The tab active on subscription is skipped, as only a change of tab calls for a refresh. Each new
// tab gives true at once and then its own refresh requests, and switching to the latest drops
// those of the tab before it.
Signal SBProfileViewModel::shouldRefresh() {
  return active_.signal()
      .skip(1)
      .filter([](const QVariant& tab) { return bool(tab.value<std::shared_ptr<SBFeedViewModel>>()); })
      .map([](const QVariant& tab) {
        return QVariant::fromValue(
            Signal::value(true).concat(tab.value<std::shared_ptr<SBFeedViewModel>>()->shouldRefresh()));
      })
      .switchToLatest();
}

// Nothing is skipped here, unlike in shouldRefresh: deletions in the tab already active must be
// passed on too. A change of tab ends the listening to the old one.
Signal SBProfileViewModel::itemDeleted() {
  return active_.signal()
      .filter([](const QVariant& tab) { return bool(tab.value<std::shared_ptr<SBFeedViewModel>>()); })
      .map([](const QVariant& tab) {
        return QVariant::fromValue(tab.value<std::shared_ptr<SBFeedViewModel>>()->itemDeleted());
      })
      .switchToLatest();
}

void SBProfileViewModel::selectDetail(std::shared_ptr<SBDataSource> dataSource, const QVariant& detail) {
  if (const auto tab = activeFeedPostViewModel()) tab->selectDetail(std::move(dataSource), detail);
}

std::shared_ptr<platform::ui::ViewController> SBProfileViewModel::commitDetail(std::shared_ptr<SBDataSource> dataSource,
                                                                               const QVariant& detail) {
  // With no active tab there is no screen to commit, and the result is null.
  const auto tab = activeFeedPostViewModel();
  return tab ? tab->commitDetail(std::move(dataSource), detail) : nullptr;
}

// The push happens on subscription and not on the call. The weak capture keeps a stored signal
// from holding the profile alive, and if the profile is gone by then, the signal just completes.
std::optional<Signal> SBProfileViewModel::selectSignal() {
  return Signal::defer([weak = weak_from_this()] {
    if (const auto self = weak.lock())
      std::static_pointer_cast<SBProfileViewModel>(self)->viewManager()->pushViewModel(self);
    return Signal::empty();
  });
}
