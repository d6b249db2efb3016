/*
 * Keeps the process's radio player and connects the radio to the promote sheet, the screen table
 * and the desktop. `install` only registers closures and the desktop media player; the radio
 * player is made by the first `radioPlayer` call, which may come from the playlist insert. The
 * shared objects sit in function-local statics whose accessors return references, so the other
 * functions fill and reset them in place.
 */
#include "SonbrixKit/radio/SBRadioFeature.h"

#include "SonbrixKit/feed/SBPostPromoteViewModel.h"
#include "SonbrixKit/radio/SBFeaturedPostListPlayerController.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "SonbrixKit/radio/SBUserPlaylistPagerViewModel.h"
#include "SonbrixKit/radio/SBUserPlaylistViewController.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/services/MprisMediaPlayer.h"

namespace {

std::shared_ptr<SBSonbrixRadioPlayer>& processRadioPlayer() {
  static std::shared_ptr<SBSonbrixRadioPlayer> player;
  return player;
}

SBRadioFeature::FeaturedPostListPlayerScreen& featuredPostListPlayerMaker() {
  static SBRadioFeature::FeaturedPostListPlayerScreen make;
  return make;
}

std::unique_ptr<platform::services::MprisMediaPlayer>& desktopMediaPlayer() {
  static std::unique_ptr<platform::services::MprisMediaPlayer> mpris;
  return mpris;
}

// Initialising this constant is what registers the teardown, so no call from `install` is needed.
// The desktop media player is dropped before the radio player.
const bool radioEndsWithTheApplication = platform::foundation::ApplicationTeardown::add([] {
  desktopMediaPlayer().reset();
  processRadioPlayer().reset();
});

std::shared_ptr<SBSonbrixRadioPlayer> makeRadioPlayer() {
  auto player = SBSonbrixRadioPlayer::create();
  player->setupRemoteTransportControls();
  // The blocks are handed to the player itself, so they hold it weakly; a strong pointer would
  // make the player keep itself alive after `resetRadioPlayer`.
  std::weak_ptr<SBSonbrixRadioPlayer> weak = player;
  player->setPerformBlockOnReadyToPlay([weak](bool) {
    if (const auto radio = weak.lock()) radio->play();
  });
  player->setPerformBlockOnFinishedItemPlay([weak](const std::shared_ptr<SBFeedPostViewModel>& next) {
    const auto radio = weak.lock();
    // A null `next` means nothing follows, so the radio pauses. With a next post nothing is done
    // here, and the ready block starts it.
    if (radio && !next) radio->pause();
  });
  return player;
}

// The pager covers the screen in a stack of its own, whose close button leaves it.
void installUserPlaylistPager() {
  SBScreenTable::Presentation fullScreen;
  fullScreen.style = platform::ui::ModalPresentationStyle::FullScreen;
  fullScreen.formSheetOnTablet = false;
  SBScreenTable::shared().registerPresentation<SBUserPlaylistPagerViewModel>(
      fullScreen, [](const std::shared_ptr<SBUserPlaylistPagerViewModel>& feed) {
        return std::make_shared<SBFeedNavigationController>(SBUserPlaylistViewController::create(feed));
      });
}

}  // namespace

namespace SBRadioFeature {

void install() {
  // The desktop's media keys and player applets see the radio on the session bus.
  if (!desktopMediaPlayer()) desktopMediaPlayer() = std::make_unique<platform::services::MprisMediaPlayer>();
  // The player is looked up at each insert instead of captured, so after a reset the insert
  // reaches the new player. Without a playlist model the caller gets an empty signal.
  SBPostPromoteViewModel::installPlaylistInsert([](const std::shared_ptr<SBMediaPost>& post) {
    const auto playlist = radioPlayer()->userPlaylistModel();
    return playlist ? playlist->addMediaPostToPlaylist(post, 0) : platform::reactive::Signal::empty();
  });
  installUserPlaylistPager();
  featuredPostListPlayerMaker() = [](std::shared_ptr<SBFeedViewModel> feed) {
    return SBFeaturedPostListPlayerController::create(std::move(feed));
  };
}

const FeaturedPostListPlayerScreen& featuredPostListPlayerScreen() { return featuredPostListPlayerMaker(); }

std::shared_ptr<SBSonbrixRadioPlayer> radioPlayer() {
  auto& player = processRadioPlayer();
  if (!player) player = makeRadioPlayer();
  return player;
}

// Drops only the reference held here: a caller that kept the pointer still has the old player,
// while the next `radioPlayer` call makes a new one.
void resetRadioPlayer() { processRadioPlayer().reset(); }

}  // namespace SBRadioFeature
