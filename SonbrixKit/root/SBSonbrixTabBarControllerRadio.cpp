// How the social root opens the radio: for the display request that the feed, the
// profile page, Discover and Activity post, and for the quick action.
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"

using platform::ui::NavigationController;

namespace {

// The user whose playlist a request names: the profile page's user, or none.
std::shared_ptr<SBUserModel> playlistOwnerOf(const QVariant& object) {
  // The variant has to hold the view model as a pointer to `SBBaseViewModel`. Qt gives an empty
  // pointer for an empty variant or a type it can't convert, and the cast then gives null. The raw
  // pointer outlives the temporary shared pointer because `object` still holds the view model.
  const auto* profile = dynamic_cast<SBProfileViewModel*>(object.value<std::shared_ptr<SBBaseViewModel>>().get());
  return profile && profile->profileModel() ? profile->profileModel()->userModel() : nullptr;
}

// Looks at the first screen of the stack only, so a radio with other pages pushed over it still
// counts as an open radio.
SBSonbrixRadioViewController* radioScreenOf(platform::ui::ViewController* presented) {
  auto* stack = dynamic_cast<NavigationController*>(presented);
  if (!stack || stack->viewControllers().empty()) return nullptr;
  return dynamic_cast<SBSonbrixRadioViewController*>(stack->viewControllers().front().get());
}

// Another user's playlist; their latest posts when their playlist is empty.
std::shared_ptr<SBFeedViewModel> playlistViewModelOf(const std::shared_ptr<SBUserModel>& owner,
                                                     const std::shared_ptr<SBSessionModel>& sessionModel,
                                                     const std::shared_ptr<SBViewManager>& viewManager) {
  // `owner` must not be null; the callers check it first.
  auto playlist = std::make_shared<SBUserFeedPlaylistModel>(sessionModel, owner->profileId());
  // An unknown count is treated like zero. A count of 3 plays the playlist, while 0 or no count at
  // all plays the posts.
  playlist->setUseOpenPosts(owner->counts().playlist.value_or(0) == 0);
  return SBFeedViewModel::create(std::move(playlist), viewManager);
}

// The view model comes from the player, so `setupUserPlaylistView` has to run before this, as it
// does in `handleRadioDisplayForNotificationObject`. The reload is asked for first, so the radio
// isn't left with songs loaded earlier.
void useOwnPlaylist(SBSonbrixRadioViewController& radio, SBSonbrixRadioPlayer& player) {
  if (const auto own = player.userPlaylistModel()) own->forceFullReload();
  radio.setViewModel(player.userPlaylistViewModel());
  radio.setPlaylistTitleName(SBRadioLook::localized(QStringLiteral("My Playlist")));
}

}  // namespace

// An empty object names no owner, which leads to the playlist played last.
void SBSonbrixTabBarController::showPlaylistForShortCut() { handleRadioDisplayForNotificationObject({}); }

// The outcome depends on what is presented. With nothing, or a stack that isn't the radio, a new
// radio is built. With an open radio, only a request that names a user changes it; others leave it
// playing as it was. A presented controller that is no navigation stack makes the request do
// nothing.
void SBSonbrixTabBarController::sbApplicationRequestDisplayRadio(
    const platform::foundation::Notification& notification) {
  platform::ui::ViewController* presented = presentedViewController();
  if (!presented || (dynamic_cast<NavigationController*>(presented) && !radioScreenOf(presented))) {
    handleRadioDisplayForNotificationObject(notification.object);
    return;
  }
  SBSonbrixRadioViewController* radio = radioScreenOf(presented);
  const auto owner = playlistOwnerOf(notification.object);
  if (!radio || !owner) return;
  const auto player = SBSonbrixRadioViewController::radioPlayer();
  auto& settings = SBSettings::sharedInstance();
  if (owner->userIsLoggedInUser()) {
    // The signed-in user's playlist model belongs to the player and is used again, so it is told
    // to reload; another user's model is made new below.
    if (const auto own = player->userPlaylistModel()) own->forceFullReload();
    settings.setLastPlayedPlaylistIndex(0);
    radio->handlePlayPlaylistModelForSearchRequest(player->userPlaylistViewModel());
    radio->setPlaylistTitleName(SBRadioLook::localized(QStringLiteral("My Playlist")));
  } else {
    settings.setLastPlayedPlaylistIndex(0);
    // The open radio keeps its stack, so the new view model takes the manager the player already
    // has.
    radio->handlePlayPlaylistModelForSearchRequest(playlistViewModelOf(owner, sessionModel_, player->viewManager()));
    radio->setPlaylistTitleName(owner->username());
  }
  // The cast is sound because `radioScreenOf` found a radio only after checking that `presented`
  // is a navigation stack. Popping uncovers the radio if another page was pushed over it.
  static_cast<NavigationController*>(presented)->popToRootViewController(true);
}

// Builds a new radio in its own stack, chooses what it plays, and presents it last. The choice
// goes by rank: the user named by `object`, then the playlist stored as last played, then the
// signed-in user's own.
void SBSonbrixTabBarController::handleRadioDisplayForNotificationObject(const QVariant& object) {
  const auto player = SBSonbrixRadioViewController::radioPlayer();
  auto radio = SBSonbrixRadioViewController::create();
  auto navigation = std::make_shared<SBFeedNavigationController>();
  navigation->setViewControllers({radio}, false);
  platform::ui::NavigationBar& bar = navigation->navigationBar();
  bar.style().translucent = false;
  bar.style().tintColor = Qt::white;
  bar.style().barTintColor = sbFeedDarkBackgroundColor();
  bar.setTitleTextAttributes(mediumSBFeedFontWithSize(16), sbTextColor());
  bar.applyStyle();
  navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  auto manager = std::make_shared<SBViewManager>(navigation, false);
  sessionModel_->addViewManager(manager);
  // `closePresented` asks the player for this manager when it has to dismiss the radio.
  player->setViewManager(manager);
  // Has to come before the choice below, because `useOwnPlaylist` reads the player's own playlist
  // view model.
  player->setupUserPlaylistView();
  auto& settings = SBSettings::sharedInstance();
  if (const auto owner = playlistOwnerOf(object)) {
    if (owner->userIsLoggedInUser()) {
      useOwnPlaylist(*radio, *player);
    } else {
      radio->setViewModel(playlistViewModelOf(owner, sessionModel_, manager));
      radio->setPlaylistTitleName(owner->username());
    }
    settings.setLastPlayedPlaylistIndex(0);
  } else if (const QString lastId = settings.lastPlayedPlaylistID(); !lastId.isEmpty()) {
    // The loop doesn't stop at a match, so with duplicate ids the later entry wins. With a last id
    // of "42" and entries "7" and "42", the first is skipped and the second sets the view model,
    // dictionary and title. An entry without an id reads as an empty string and can't match, since
    // `lastId` isn't empty here.
    bool matched = false;
    for (const QVariant& entry : settings.lastPlayedPlayLists()) {
      const QVariantMap descriptor = entry.toMap();
      if (descriptor.value(SBSonbrixRadioViewController::userProfileIDKey).toString() != lastId) continue;
      matched = true;
      radio->setViewModel(radio->viewModelForLastPlayedDictionary(descriptor));
      radio->setLoadPlaylistDictionary(descriptor);
      radio->setPlaylistTitleName(descriptor.value(SBSonbrixRadioViewController::userPlaylistNameKey).toString());
    }
    // The stored id may name a playlist that is no longer in the list; the radio then still gets
    // something to play.
    if (!matched) useOwnPlaylist(*radio, *player);
  } else {
    settings.setLastPlayedPlaylistIndex(0);
    useOwnPlaylist(*radio, *player);
  }
  // Comes last so the radio has its view model and title before it is shown. Whatever is presented
  // is closed or covered by the rules of that method.
  handleSessionDelegateController(std::move(navigation));
}
