// The Discover screen's search, radio button, music-library card and tips.
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/discover/SBFeaturedSearchViewController.h"
#include "SonbrixKit/discover/SBSearchView.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedPopTip.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/PopTipView.h"

#include <algorithm>

using namespace platform::ui;
using platform::photos::MusicAuthorizationStatus;
using platform::photos::MusicLibrary;

namespace {
QString searchScreenText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// Restricted counts as an answer because the user cannot change it from a prompt. Any other status
// that is not Authorized, a refusal included, leaves the question open, so the card may still be
// offered.
bool settled(MusicAuthorizationStatus status) {
  return status == MusicAuthorizationStatus::Restricted || status == MusicAuthorizationStatus::Authorized;
}

// isEmpty() is true for a null string as well, so a song with a missing tag still gives the host a
// readable value.
QString orUnknown(const QString& value) { return value.isEmpty() ? QStringLiteral("Unknown") : value; }

// Reports the answer to the system's prompt. Closing the card with its cancel button does not come
// through here.
void trackMusicPermission(bool allowed) {
  QXAAnalytics::trackEvent(QStringLiteral("[SB] MusicPermission"),
                           QVariantMap{{QStringLiteral("Action Type"),
                                        allowed ? QStringLiteral("AllowedAccess") : QStringLiteral("DeniedAccess")}});
}
}  // namespace

// Switches from the featured content to search. The tip goes first, because it points at content
// that is about to be covered; returning true then lets the field take focus.
bool SBFeaturedSearchViewController::searchBarShouldBeginEditing(SearchBar&) {
  hideTip();
  showCancelButton();
  SBSearchView& searchView = this->searchView();
  searchView.segmentControlBar().setHidden(false);
  searchView.setNeedsLayout();
  // The accessibility notice waits for the transition to end, so that assistive technology reads
  // the new layout and not the one being replaced.
  searchView.showFeaturedPostsCollectionView(false, [](bool) {
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
  });
  // The segment may not have changed since the last search, in which case no scope change would be
  // reported. Selecting it again here keeps the view model's scope in step with the bar.
  selectScope(searchView.segmentControlBar().selectedSegmentIndex());
  return true;
}

// Each edit goes straight to the view model, an emptied field included; nothing is delayed or
// filtered here.
void SBFeaturedSearchViewController::searchBarTextDidChange(SearchBar&, const QString& text) {
  viewModel_->search(text);
}

// The results already follow the typing, so the search key has nothing to start and just puts the
// keyboard away.
void SBFeaturedSearchViewController::searchBarSearchButtonClicked(SearchBar& searchBar) {
  if (searchBar.isFirstResponder()) searchBar.resignFirstResponder();
}

void SBFeaturedSearchViewController::scopeBarChanged() {
  selectScope(searchView().segmentControlBar().selectedSegmentIndex());
}

// Maps a segment index to the view model's scope. Music and People are matched by value and
// whatever is left falls to tags, so a new segment needs its own branch here.
void SBFeaturedSearchViewController::selectScope(int index) {
  if (index == SBDiscoverViewModel::Music) {
    viewModel_->musicSelected();
  } else if (index == SBDiscoverViewModel::People) {
    viewModel_->peopleSelected();
  } else {
    viewModel_->tagsSelected();
  }
}

// Runs at each start of editing, and the new button simply replaces the one before.
// didPressCancelButton takes it away again.
void SBFeaturedSearchViewController::showCancelButton() {
  auto close =
      BarButtonItem::withImage(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).bitmap(),
                               BarButtonItem::Style::Plain, [this](BarButtonItem&) { didPressCancelButton(); });
  close->setAccessibilityLabel(searchScreenText("Close Menu"));
  navigationItem().setRightBarButtonItem(close);
}

// Undoes searchBarShouldBeginEditing. The keyboard and the close button go at once, while the
// text, the results and the scope bar stay until the featured content is back, so the search does
// not empty in full view during the transition.
void SBFeaturedSearchViewController::didPressCancelButton() {
  SBSearchView& searchView = this->searchView();
  if (searchView.searchBar().isFirstResponder()) searchView.searchBar().resignFirstResponder();
  // The transition can outlast the screen, so its completion holds a weak reference and does
  // nothing once the screen is gone.
  const std::weak_ptr<SBFeaturedSearchViewController> weakSelf =
      std::static_pointer_cast<SBFeaturedSearchViewController>(shared_from_this());
  searchView.showFeaturedPostsCollectionView(true, [weakSelf](bool) {
    const auto self = weakSelf.lock();
    if (!self) return;
    self->searchView().searchBar().setText(QString());
    self->viewModel_->search(QString());
    self->searchView().segmentControlBar().setHidden(true);
    self->searchView().setNeedsLayout();
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
  });
  navigationItem().setRightBarButtonItem(nullptr);
}

// The radio needs a registered user: a missing session and an unregistered one both lead to the
// sign-in. Otherwise the screen just posts a notification, and whoever observes it opens the
// player.
void SBFeaturedSearchViewController::handleRadioDisplay() {
  const auto& session = viewModel_->model()->session();
  if (!session || !session->userIsRegisterd()) return showSignInOption();
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Displayed Radio"),
                           QVariantMap{{QStringLiteral("Container"), QStringLiteral("DiscoverView")}});
  platform::foundation::NotificationCenter::defaultCenter().post(SBFeedViewController::displayPlayRadioNotification,
                                                                 this);
}

// Borrows the popular feed's view manager, both to present the sign-in and to give its view model
// one. Without that feed, or when the factory's authentication is not an SBAuthenticationModel,
// nothing is shown.
void SBFeaturedSearchViewController::showSignInOption() {
  const auto& popular = viewModel_->popularViewModel();
  const auto factory = viewModel_->model()->modelFactory();
  auto authentication = factory ? std::dynamic_pointer_cast<SBAuthenticationModel>(factory->authentication()) : nullptr;
  if (!authentication || !popular) return;
  popular->viewManager()->presentViewModel(
      std::make_shared<SBAuthenticationViewModel>(std::move(authentication), popular->viewManager()));
}

// The stack is read now and kept, since the manager's top controller may be another one by the
// time the users are displayed. Passing null clears both the view model and the stack.
void SBFeaturedSearchViewController::setRecommendedViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  recommendedViewModel_ = std::move(viewModel);
  const auto manager = recommendedViewModel_ ? recommendedViewModel_->viewManager() : nullptr;
  recommendedStack_ = manager ? manager->currentTopController() : nullptr;
}

// The pager goes on the recommended users' own stack, which their view manager closes.
void SBFeaturedSearchViewController::displayRecommendedUsers() {
  if (recommendedViewModel_ && recommendedStack_) {
    recommendedStack_->setViewControllers({SBRecommendedUsersViewController::create(recommendedViewModel_)}, false);
    recommendedStack_->setNavigationBarHidden(true);
    recommendedStack_->setModalPresentationStyle(platform::ui::DeviceScreen::main().padIdiom
                                                     ? platform::ui::ModalPresentationStyle::FormSheet
                                                     : platform::ui::ModalPresentationStyle::OverFullScreen);
    present(recommendedStack_, true);
  }
  // Cleared even when nothing could be presented, so one request leads to at most one attempt and
  // later appearances do not repeat it.
  recommendedViewModel_.reset();
  recommendedStack_.reset();
  shouldDisplayTopUsers_ = false;
}

// Both the cloud service and the library must be settled to skip the card; with one still open it
// is shown. The stored flag comes first, so a user who has been asked is not asked again whatever
// the statuses are.
void SBFeaturedSearchViewController::checkShouldShowMusicPermission() {
  if (SBModelServices::settings(*viewModel_->model()).songAccessRequested()) return;
  if (settled(MusicLibrary::cloudServiceAuthorizationStatus()) && settled(MusicLibrary::authorizationStatus())) return;
  searchView().showAnalyzeMusicPermissionView(true, true);
}

// A card left on screen when both answers are already settled could never be closed:
// it goes as well.
void SBFeaturedSearchViewController::sbAppPermissionViewDidSelectButton(qint64 index) {
  SBSettings& settings = SBModelServices::settings(*viewModel_->model());
  SBSearchView& searchView = this->searchView();
  // Cancelling counts as having been asked. The playlists tip follows once the card is told to
  // hide, so the two do not compete for the screen.
  if (index == cancelIndex) {
    settings.setSongAccessRequested(true);
    searchView.showAnalyzeMusicPermissionView(false, true);
    handlePlaylistPopup();
    return;
  }
  // With the library already settled there is no prompt to wait for, so the card closes without a
  // request, a song query or a tracking event.
  if (settled(MusicLibrary::authorizationStatus())) {
    settings.setSongAccessRequested(true);
    searchView.showAnalyzeMusicPermissionView(false, true);
    return;
  }
  const std::weak_ptr<SBFeaturedSearchViewController> weakSelf =
      std::static_pointer_cast<SBFeaturedSearchViewController>(shared_from_this());
  MusicLibrary::requestAuthorization([weakSelf, index](MusicAuthorizationStatus status) {
    // The answer may arrive on another thread, while views and settings belong to the main one.
    // The screen is locked inside the queued block, so it may go away at any point before that.
    platform::foundation::DispatchQueue::main().async([weakSelf, index, status] {
      const auto self = weakSelf.lock();
      if (!self) return;
      const bool allowed = status == MusicAuthorizationStatus::Authorized;
      if (allowed) {
        // The index of the tapped button is also its row in the card's only section used here,
        // section 0, and reloading redraws that row with the new status.
        self->searchView().permissionView().permissionTableView().reloadRows({{0, int(index)}});
        self->querySongs();
      }
      trackMusicPermission(allowed);
      self->searchView().showAnalyzeMusicPermissionView(false, true);
    });
  });
  // Stored as soon as the request is made, without waiting for the answer, so leaving the app
  // during the prompt does not bring the card back.
  settings.setSongAccessRequested(true);
}

// The five songs played most, for the host app; the list stays on this machine.
void SBFeaturedSearchViewController::querySongs() {
  auto songs = MusicLibrary::items({});
  // Sorts by play count, highest first, and keeps the library's order among equals: counts 3, 9, 3
  // give the 9, then the first 3, then the second.
  std::stable_sort(songs.begin(), songs.end(),
                   [](const auto& one, const auto& other) { return one.playCount > other.playCount; });
  QVariantList top;
  for (const auto& song : songs) {
    // Tested before adding, so the list holds at most topSongCount entries; a library of three
    // songs gives three.
    if (top.size() == topSongCount) break;
    top << QVariantMap{{QStringLiteral("songTitle"), orUnknown(song.title)},
                       {QStringLiteral("songArtist"), orUnknown(song.artist)},
                       {QStringLiteral("songAlbum"), orUnknown(song.albumTitle)}};
  }
  // An empty library leaves the previously stored list as it is.
  if (!top.isEmpty()) SBModelServices::settings(*viewModel_->model()).setMusicTopSongList(top);
}

// The flag is stored only when streaming is on, so a user without streaming keeps the tip for
// later.
void SBFeaturedSearchViewController::handlePlaylistPopup() {
  SBSettings& settings = SBModelServices::settings(*viewModel_->model());
  if (settings.didShowStreamPlaylistBarItemOnboard() || !settings.displayStreaming()) return;
  settings.setDidShowStreamPlaylistBarItemOnboard(true);
  showTipWithMessage(searchScreenText("Playlists"), QRectF(24, 0, 20, 2));
}

// One tip at a time: a message that comes while another tip is up is dropped, not queued. The
// dismiss handler empties popTip_, which makes room for the next.
void SBFeaturedSearchViewController::showTipWithMessage(const QString& message, const QRectF& rect) {
  if (popTip_) return;
  popTip_ = sbFeedPopTip();
  popTip_->setDismissHandler([this] { popTip_.reset(); });
  popTip_->show(message, PopTipView::Direction::Down, 200, view(), rect);
}

void SBFeaturedSearchViewController::hideTip() {
  if (!popTip_) return;
  // popTip_ is emptied before hiding, and the local reference keeps the tip alive until hide()
  // returns. The handler is removed first so that hiding cannot call back into this screen.
  const auto tip = std::exchange(popTip_, nullptr);
  tip->setDismissHandler({});
  tip->hide();
}
