/*
 * Runs the radio screen by passing taps and drags on to the shared player and letting the player's
 * blocks bring the display up to date. A command such as next only tells the player to move. The
 * new post comes back through itemChanged, which resets the time display and calls
 * setCurrentPlayingModel, and then readyToPlay normally starts playback and the regular time
 * updates. Two alternative layout constraints decide whether the panel is open or folded into the
 * bar, and the navigation buttons are swapped along with them. Nearly every step goes through
 * radioView(), which has the view loaded first.
 */
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioActionHeaderCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioBarView.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayListCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayerLayerView.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlaylistHeaderCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioView.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {

// Both members point to string literals, so a copy may be kept for any length of time. The word is
// a key for SBRadioLook::localized, not text ready to show.
struct RepeatLook {
  const char* image;
  const char* word;
};
// Mode 0 and any value other than 1 or 2 give the None look, so an unexpected mode still yields a
// picture and a word.
RepeatLook repeatLook(int mode) {
  if (mode == 1) return {"RadioRepeatOne.png", "One"};
  if (mode == 2) return {"RadioRepeat.png", "All"};
  return {"RadioRepeatNone.png", "None"};
}

// The element is the view that the announcement concerns. didSelectNowPlayingBar passes the opened
// panel, while didPressModeButton passes null once the panel is folded.
void postScreenChanged(const void* element) {
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, element);
}
}  // namespace

std::shared_ptr<SBSonbrixRadioPlayer> SBSonbrixRadioViewController::radioPlayer() {
  return SBRadioFeature::radioPlayer();
}

// The observer is added here and not in the constructor, because a weak pointer can be had only
// after a shared_ptr owns the screen. The observation is stored in the screen itself, so a strong
// capture in its block would keep the screen alive for good.
std::shared_ptr<SBSonbrixRadioViewController> SBSonbrixRadioViewController::create() {
  std::shared_ptr<SBSonbrixRadioViewController> screen(new SBSonbrixRadioViewController());
  std::weak_ptr<SBSonbrixRadioViewController> weak = screen;
  screen->addedObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      didAddPlaylistItemNotification, nullptr, nullptr, [weak](const platform::foundation::Notification& added) {
        if (const auto self = weak.lock()) self->didAddPlaylistItem(added);
      });
  return screen;
}

// self() must not be called from here, since shared_from_this needs an owning shared_ptr that does
// not exist yet. The two registrations made here are undone in the destructor and have to stay
// paired with it.
SBSonbrixRadioViewController::SBSonbrixRadioViewController() : radioPlayer_(radioPlayer()) {
  setTitle(SBRadioLook::localized(QStringLiteral("Now Playing")));
  checkAddMenuCloseButton();
  isFirstLoad = true;
  registerForAppBackgroundNotification();
  registerForAppActiveNotification();
}

SBSonbrixRadioViewController::~SBSonbrixRadioViewController() {
  unRegisterForAppBackgroundNotification();
  unRegisterForAppActiveNotification();
}

std::shared_ptr<SBSonbrixRadioViewController> SBSonbrixRadioViewController::self() {
  return std::static_pointer_cast<SBSonbrixRadioViewController>(shared_from_this());
}

// Asking for view() comes first so that loadView has filled radioView_ before the weak pointer is
// locked and dereferenced. Code that must not cause the view to load, such as nowPlayingShows,
// locks radioView_ itself and checks the result.
SBSonbrixRadioView& SBSonbrixRadioViewController::radioView() {
  view();
  return *radioView_.lock();
}

// radioView_ is only a weak pointer, so the view stays alive through the strong one handed to
// setView.
void SBSonbrixRadioViewController::loadView() {
  auto radio = SBSonbrixRadioView::create();
  radioView_ = radio;
  setView(radio);
}

// Does the wiring that is needed once per loaded view. The image loaders are made at the end, and
// setCurrentPlayingModel dereferences them, so no post may be shown before this has run to its
// end.
void SBSonbrixRadioViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  SBSonbrixRadioView& radio = radioView();
  connectControls();
  TableView& playlist = radio.playlistTableView();
  playlist.registerCellClass<SBSonbrixRadioPlayListCell>();
  playlist.registerCellClass<SBSonbrixRadioActionHeaderCell>();
  TableView& playlists = radio.playlistListTableView();
  playlists.registerCellClass<SBSonbrixRadioPlaylistHeaderCell>();
  for (TableView* table : {&playlist, &playlists}) {
    table->setDelegate(this);
    table->setDataSource(this);
  }
  // The bar and the panel get a recognizer of their own but share one handler, which tells them
  // apart by the view the recognizer sits on.
  const auto pan = [this](View& on) {
    auto recognizer =
        std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& r) { didPanUserNowPlayingBar(r); });
    // Dragging the slider or pressing the panel's add and more buttons is theirs, not a drag of the panel.
    recognizer->setShouldReceiveTouch([this](GestureRecognizer& r, const Touch& touch) {
      SBSonbrixRadioView& radio = radioView();
      // The kept controls are checked for the panel's recognizer only; a touch on the bar may
      // start a drag anywhere.
      if (r.view() != &radio.nowPlayingView()) return true;
      const QPointF at = touch.locationIn(radio.nowPlayingView());
      for (View* kept : {static_cast<View*>(&radio.timeSlider()), static_cast<View*>(&radio.addToPlaylistButton()),
                         static_cast<View*>(&radio.moreButton())}) {
        // The control's bounds are in its own coordinates, so they are converted to those of the
        // panel, in which the touch was measured, before the two are compared.
        if (kept->convertRect(kept->bounds(), &radio.nowPlayingView()).contains(at)) return false;
      }
      return true;
    });
    on.addGestureRecognizer(std::move(recognizer));
  };
  pan(radio.nowPlayingBarView());
  pan(radio.nowPlayingView());
  refreshPlaylistControl_ = std::make_shared<RefreshControl>();
  refreshPlaylistControl_->setTintColor(Qt::white);
  refreshPlaylistControl_->addAction(ValueChanged, [this](Control&) { refreshPlaylist(); });
  playlist.addSubview(refreshPlaylistControl_);
  installPlayerBlocks();
  using SBRadioLook::tapEnded;
  radio.artistLabel().setUserInteractionEnabled(true);
  radio.artistLabel().addGestureRecognizer(tapEnded([this] { didSelectArtist(); }));
  radio.mediaPlayer().setUserInteractionEnabled(true);
  radio.mediaPlayer().addGestureRecognizer(tapEnded([this] { didSelectPlayButton(); }));
  radio.nowPlayingBarView().addGestureRecognizer(tapEnded([this] { didSelectNowPlayingBar(); }));
  radio.nowPlayingBarView().setBackgroundColor(Qt::black);
  const QSizeF screen = DeviceScreen::main().bounds;
  // Taking the shorter and longer side makes the test independent of rotation: 320 by 480 and 480
  // by 320 both give 320 and 480. A short side of 320 gets the smaller play button, and a long
  // side of 480 also makes the collab button transparent.
  if (std::min(screen.width(), screen.height()) == 320) {
    radio.setPlayButtonSize(64, 54);
    if (std::max(screen.width(), screen.height()) == 480) radio.collabButton().setAlpha(0);
  }
  // The player outlives the screen and may carry a repeat mode chosen earlier, so the button takes
  // its first look from the player and not from a default.
  const RepeatLook look = repeatLook(radioPlayer_->repeatMode());
  radio.repeatButton().setImage(sb_ImageNamed(QString::fromUtf8(look.image)).uprightBitmap());
  radio.repeatButton().setAccessibilityValue(SBRadioLook::localized(QString::fromUtf8(look.word)));
  radio.onboardRadioView().setOnboardDelegate(this);
  coverLoading_ = std::make_unique<SBImageViewLoading>(radio.coverArt());
  pictureLoading_ = std::make_unique<SBImageViewLoading>(radio.profilePicImageView());
}

void SBSonbrixRadioViewController::connectControls() {
  SBSonbrixRadioView& radio = radioView();
  const auto tap = [](Button& button, std::function<void()> action) {
    button.addAction(TouchUpInside, [action = std::move(action)](Control&) { action(); });
  };
  tap(radio.addToPlaylistButton(), [this] { didPressAddPlaylistButton(); });
  // The player is told when a drag of the slider begins and gets the new position once, on
  // release. The release counts inside and outside the slider, so letting go beside it still
  // seeks. The value needs no scaling, because readyToPlay sets the slider's maximum to the
  // duration.
  radio.timeSlider().addAction(TouchDown, [this](Control&) { radioPlayer_->beginScrub(); });
  radio.timeSlider().addAction(TouchUpInside | TouchUpOutside, [this](Control& slider) {
    radioPlayer_->scrubToValue(static_cast<Slider&>(slider).value());
    radioPlayer_->endScrub();
  });
  tap(radio.nextButton(), [this] { didSelectNextItem(); });
  tap(radio.backButton(), [this] { didSelectPreviousItem(); });
  tap(radio.playButton(), [this] { didSelectPlayButton(); });
  tap(radio.collabButton(), [this] { rightActionButtonPressed(); });
  tap(radio.listenButton(), [this] { listenButtonPressed(); });
  tap(radio.likeButton(), [this] { likeButtonPressed(); });
  tap(radio.moreButton(), [this] { didPressMoreButton(); });
  tap(radio.promoteButton(), [this] { promoteButtonPressed(); });
  tap(radio.currentPlaylistButton(), [this] { didSelectViewPlaylists(); });
  tap(radio.repeatButton(), [this] { repeatButtonPressed(); });
}

// The player outlives this screen, so its blocks hold the screen weakly.
void SBSonbrixRadioViewController::installPlayerBlocks() {
  // self() works only for a screen that a shared_ptr already owns, which holds here because create
  // makes the screen before its view is loaded.
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  radioPlayer_->setPerformBlockOnReadyToPlay([weak](bool ready) {
    if (const auto screen = weak.lock()) screen->readyToPlay(ready);
  });
  radioPlayer_->setPerformBlockOnFinishedItemPlay([weak](const std::shared_ptr<SBFeedPostViewModel>& next) {
    if (const auto screen = weak.lock()) screen->itemChanged(next);
  });
  radioPlayer_->setPerformBlockOnListCannotPlay([weak] {
    if (const auto screen = weak.lock()) screen->listCannotPlay();
  });
  radioPlayer_->setPerformBlockOnPostSkipped([weak](const std::shared_ptr<SBFeedPostViewModel>& post) {
    if (const auto screen = weak.lock()) screen->postSkipped(post);
  });
}

// Called at each appearance and not just once, so the dark look is put back if the bar was styled
// differently in between. Without a navigation controller there is no bar to style and nothing
// happens.
void SBSonbrixRadioViewController::useRadioBar() {
  NavigationController* stack = navigationController();
  if (!stack) return;
  NavigationBar& bar = stack->navigationBar();
  bar.style().translucent = false;
  bar.style().barTintColor = sbFeedDarkBackgroundColor();
  bar.style().tintColor = Qt::white;
  bar.setTitleTextAttributes(mediumSBFeedFontWithSize(16), sbTextColor());
  bar.applyStyle();
}

// The first appearance picks what to show, and later ones only bring the play button and music
// icon back in step with a player that is playing. Once the onboarding has been shown, a stored
// playlist descriptor comes first, then a pending request, and otherwise the table is just
// reloaded.
void SBSonbrixRadioViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  useRadioBar();
  SBSonbrixRadioView& radio = radioView();
  if (isFirstLoad) {
    isFirstLoad = false;
    if (SBSettings::sharedInstance().didShowStreamOnboard()) {
      if (!loadPlaylistDictionary_.isEmpty()) {
        handleLastPlaylistInitalLoad();
      } else if (needsDataRequest_) {
        requestList();
      } else {
        radio.playlistTableView().reloadData();
      }
    } else {
      handleOnBoardDisplay();
    }
    radio.headerPlayListLabel().setAttributedText(currentPlaylistName_);
  } else if (radioPlayer_->isPlayingItem()) {
    showPlaying(true);
    radio.playMusicIcon();
  }
  // The flag makes readyToPlay skip starting the next post. Clearing it at each appearance keeps
  // an old value from holding back a post that becomes ready later.
  didAddOutsideItem_ = false;
}

// Only the icon's animation stops. The player is not touched, so the sound goes on while another
// screen covers this one.
void SBSonbrixRadioViewController::viewDidDisappear(bool animated) {
  SBBaseViewController::viewDidDisappear(animated);
  radioView().stopMusicIcon();
}

// Display modes.

bool SBSonbrixRadioViewController::nowPlayingShows() const {
  // The panel counts as open when its own top constraint is active, which is also true while the
  // bar is being dragged. A view that has not been loaded gives false.
  const auto radio = radioView_.lock();
  return radio && radio->nowPlayingViewBarTopConstraint().isActive();
}

// Moves the folded bar: 0 shows it and restingBarTop tucks it away. With the panel open the folded
// constraint is inactive, so the call changes nothing and callers need not check the mode first.
void SBSonbrixRadioViewController::setBarConstant(double constant) {
  LayoutConstraint& bar = radioView().nowPlayingViewBarTopControlConstraint();
  if (!bar.isActive()) return;
  bar.setConstant(constant);
  layoutAnimated();
}

// Callers change the constraints first and then call this. The layout pass inside the animation
// block turns those changes into movement; laid out beforehand, the views would jump. If the view
// is gone, the completion is not run.
void SBSonbrixRadioViewController::layoutAnimated(std::function<void()> completion) {
  auto radio = radioView_.lock();
  if (!radio) return;
  radio->setNeedsLayout();
  View::animate(
      layoutDuration, [radio] { radio->layoutIfNeeded(); },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

// Stops the radio but keeps the player object. The play time is tracked before the pause and only
// if a post was playing. The player's list, post and blocks are then cleared in either case.
void SBSonbrixRadioViewController::handleRadioClose() {
  hideTip();
  SBSonbrixRadioView& radio = radioView();
  if (radioPlayer_->isPlayingItem()) {
    trackCurrentDuration();
    radioPlayer_->pause();
    radio.stopMusicIcon();
    showPlaying(false);
    if (radio.nowPlayingViewBarTopControlConstraint().isActive()) setBarConstant(restingBarTop);
  }
  radioPlayer_->setViewModel(nullptr);
  radioPlayer_->setupPlayerWithPostModel(nullptr);
  radioPlayer_->cleanupAudioPlayerBlocks();
}

// Playback is shut down before the screen goes. The view manager of the list closes the radio when
// there is one; with no list or no manager the screen dismisses itself.
void SBSonbrixRadioViewController::didPressCloseRadio() {
  handleRadioClose();
  if (const auto& manager = viewModel_ ? viewModel_->viewManager() : nullptr) {
    manager->dismiss();
  } else {
    dismiss(true);
  }
}

// Folds the panel into the bar and gives the navigation bar the buttons that suit the list behind
// it.
void SBSonbrixRadioViewController::didPressModeButton() {
  SBSonbrixRadioView& radio = radioView();
  // One constraint goes off before its alternative comes on, so the two do not compete. The
  // constant is reset to restingBarTop while inactive, so that the next opening finds the panel
  // fully up.
  radio.nowPlayingViewBarTopConstraint().setActive(false);
  radio.nowPlayingViewBarTopConstraint().setConstant(restingBarTop);
  radio.nowPlayingViewBarTopControlConstraint().setActive(true);
  // The folded bar stays in sight only while a post plays; with nothing playing it goes straight
  // to its tucked-away place.
  radio.nowPlayingViewBarTopControlConstraint().setConstant(radioPlayer_->isPlayingItem() ? 0 : restingBarTop);
  std::weak_ptr<SBSonbrixRadioView> weakRadio = radioView_;
  layoutAnimated([weakRadio] {
    if (const auto shown = weakRadio.lock()) {
      shown->setAccessibilityElements({});
      postScreenChanged(nullptr);
    }
  });
  // The right button depends on what lies behind the panel: the playlists panel gets its done
  // button, the user's own playlist its edit button, and another list none.
  if (playlistsPanelShows()) {
    setupPlaylistDoneButton();
  } else {
    if (radioPlayer_->isPlayingUserPlaylist()) {
      setupUserPlaylistEditButton();
    } else {
      navigationItem().setRightBarButtonItem(nullptr);
    }
    setTitle(SBRadioLook::localized(QStringLiteral("Now Playing")));
  }
  // Puts the close button back on the left, where displayPlaylistButton had placed the button that
  // folds the panel.
  checkAddMenuCloseButton();
}

void SBSonbrixRadioViewController::checkAddMenuCloseButton() {
  auto close = BarButtonItem::withImage(SBRadioLook::whitePicture(QStringLiteral("MenuClose"), QStringLiteral("png")),
                                        BarButtonItem::Style::Plain, [this](BarButtonItem&) { didPressCloseRadio(); });
  close->setAccessibilityLabel(SBRadioLook::localized(QStringLiteral("Close Menu")));
  navigationItem().setLeftBarButtonItem(std::move(close));
}

// The counterpart of the button handling in didPressModeButton: while the panel is open, the left
// button folds it instead of closing the radio, and the right button is removed.
void SBSonbrixRadioViewController::displayPlaylistButton() {
  setTitle(SBRadioLook::localized(QStringLiteral("Now Playing")));
  navigationItem().setLeftBarButtonItem(BarButtonItem::withImage(
      sbImageNamed(QStringLiteral("RadioNowPlayingClose"), QStringLiteral("png")).uprightBitmap(),
      BarButtonItem::Style::Plain, [this](BarButtonItem&) { didPressModeButton(); }));
  navigationItem().setRightBarButtonItem(nullptr);
}

void SBSonbrixRadioViewController::didSelectNowPlayingBar() {
  hideTip();
  SBSonbrixRadioView& radio = radioView();
  radio.nowPlayingViewBarTopControlConstraint().setActive(false);
  radio.nowPlayingViewBarTopConstraint().setActive(true);
  // Editing is dealt with before displayPlaylistButton removes the right bar button that belongs
  // to the list.
  if (editingPlaylist()) handlePlaylistEdit();
  displayPlaylistButton();
  std::weak_ptr<SBSonbrixRadioView> weakRadio = radioView_;
  layoutAnimated([weakRadio] {
    if (const auto shown = weakRadio.lock()) postScreenChanged(&shown->nowPlayingView());
  });
}

// Follows a drag of either the bar or the open panel. While the finger moves, the open panel's
// constraint carries the position; on release the panel settles open or folded.
void SBSonbrixRadioViewController::didPanUserNowPlayingBar(GestureRecognizer& recognizer) {
  auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
  SBSonbrixRadioView& radio = radioView();
  LayoutConstraint& top = radio.nowPlayingViewBarTopConstraint();
  LayoutConstraint& folded = radio.nowPlayingViewBarTopControlConstraint();
  const bool onPanel = recognizer.view() == &radio.nowPlayingView();
  // The folded constraint keeps its constant, so the bar returns to where it was before the drag.
  // The other constant is reset, because the drag left it at the last finger position.
  const auto fallBackToBar = [&] {
    folded.setActive(true);
    top.setActive(false);
    top.setConstant(restingBarTop);
  };
  switch (recognizer.state()) {
    case GestureRecognizer::State::Began:
      isChangingFrame_ = false;
      newTranslationPoint_ = newScrollTranslationPoint_ = pan.translationInView(recognizer.view());
      folded.setActive(false);
      top.setActive(true);
      // Starting from the bar's present frame keeps the panel from jumping when the constraint
      // changes hands.
      originalTop_ = radio.nowPlayingBarView().frame().y();
      top.setConstant(originalTop_);
      break;
    case GestureRecognizer::State::Changed: {
      isChangingFrame_ = true;
      const QPointF now = pan.translationInView(recognizer.view());
      // With originalTop_ at 600, a start translation of 0 and a present one of -120.5, the
      // difference is 120.5, cut to 120, and the candidate is 480. The next line keeps it from
      // going above restingBarTop.
      double candidate = originalTop_ - std::trunc(newTranslationPoint_.y() - now.y());
      candidate = std::max(candidate, restingBarTop);
      // A position that would bring the bar down to the player controls is skipped, not clamped,
      // so the bar stays at the last accepted place.
      if (candidate + SBSonbrixRadioView::barHeight < radio.playerControlsView().frame().y()) {
        top.setConstant(candidate);
        radio.setNeedsLayout();
        radio.layoutIfNeeded();
      }
      newScrollTranslationPoint_ = now;
      break;
    }
    case GestureRecognizer::State::Ended:
      isChangingFrame_ = false;
      if (onPanel) {
        // From an open panel at -50, a drag down by 40 gives -10 and the panel springs back, while
        // one by 60 gives 10 and folds it. The early return skips the layout call below, since
        // didPressModeButton animates by itself.
        if (top.constant() > 0) return didPressModeButton();
        top.setConstant(restingBarTop);
      } else if (top.constant() < radio.playlistTableView().bounds().height() - 75) {
        top.setConstant(restingBarTop);
        if (editingPlaylist()) handlePlaylistEdit();
        displayPlaylistButton();
      } else {
        fallBackToBar();
      }
      layoutAnimated();
      break;
    // A cancelled drag goes back to the mode it started from, whatever distance it had covered.
    case GestureRecognizer::State::Cancelled:
      isChangingFrame_ = false;
      if (onPanel) {
        top.setConstant(restingBarTop);
      } else {
        fallBackToBar();
      }
      layoutAnimated();
      break;
    default:
      break;
  }
}

// Now playing.

void SBSonbrixRadioViewController::setCurrentPlayingModel(std::shared_ptr<SBFeedPostViewModel> post) {
  currentPlayingModel_ = std::move(post);
  if (!currentPlayingModel_) {
    likedSubscription_ = {};
    return;
  }
  // Besides giving the view, this has it loaded, which creates the two image loaders used below.
  SBSonbrixRadioView& radio = radioView();
  const auto& media = currentPlayingModel_->mediaViewModel();
  SBImageViewLoading::Options cover;
  cover.placeholder = sb_ImageNamed(QStringLiteral("NowPlayingDefault.png"));
  const QUrl thumbnail = media ? media->thumbnailURL() : QUrl();
  coverLoading_->loadImageAtURL(thumbnail, cover);
  // A post without a thumbnail gets the default cover set directly, so that the cover of the post
  // before does not stay.
  if (thumbnail.isEmpty()) radio.coverArt().setImage(cover.placeholder.uprightBitmap());
  const auto owner = SBRadioLook::owner(*currentPlayingModel_, nullptr);
  pictureLoading_->loadImageAtURL(owner ? owner->profilePictureURL() : QUrl());
  const QString title = SBRadioLook::songTitle(*currentPlayingModel_);
  radio.titleLabel().setText(title);
  radio.marqueeLabel().setMarqueeText(title);
  radio.nowPlayingBarView().titleLabel().setText(title);
  radio.nowPlayingBarView().setAccessibilityLabel(title);
  radio.listenButton().setHidden(!currentPlayingModel_->hasMusic());
  radio.listenButton().setAlpha(currentPlayingModel_->hasMusic() ? 1 : 0);
  const QString artist = SBRadioLook::ownerName(*currentPlayingModel_);
  radio.artistLabel().setText(artist);
  radio.nowPlayingBarView().artistLabel().setText(artist);
  const qint64 current = radioPlayer_->getCurrentPlayIndex();
  for (const IndexPath& row : radio.playlistTableView().indexPathsForVisibleRows()) {
    // The play index counts posts, which are the rows of section 1; a row of another section with
    // the same number must not be marked.
    if (row.section != 1) continue;
    if (auto* cell = dynamic_cast<SBSonbrixRadioPlayListCell*>(radio.playlistTableView().cellForRow(row))) {
      cell->setCurrentPlayItem(row.row == current);
    }
  }
  scrollToCurrentPost(TableView::ScrollPosition::Middle);
  const auto action = currentPlayingModel_->rightActionButton();
  Button& collab = radio.collabButton();
  // The collab button takes its whole look from the post's right action. It is hidden when there
  // is no action or when the action's title is the localized word for Edit.
  if (action && action->title() != SBRadioLook::localized(QStringLiteral("Edit"))) {
    collab.setHidden(false);
    collab.setAlpha(1);
    collab.setTitle(action->title());
    collab.setImage(sb_ImageNamed(action->imageName()).uprightBitmap());
    collab.setBackgroundColor(action->backgroundColor());
    collab.setTitleColor(action->tintColor());
    collab.setEnabled(action->enabled());
  } else {
    collab.setHidden(true);
  }
  radio.addToPlaylistButton().setSelected(radioPlayer_->isPlayingUserPlaylist());
  // noPlayIndex is a marker and not a row, so 0 is stored in its place and the setting holds the
  // first row.
  SBSettings::sharedInstance().setLastPlayedPlaylistIndex(current == SBSonbrixRadioPlayer::noPlayIndex ? 0 : current);
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  const auto model = currentPlayingModel_->postModel();
  // The assignment replaces the subscription of the post before, so the button follows the present
  // post. Repeated equal values are dropped and the rest arrive on the main scheduler, as they
  // touch views. A post without a model gets an empty subscription.
  likedSubscription_ = model ? model->isLikedSignal()
                                   .distinctUntilChanged()
                                   .deliverOn(SBModelSchedulers::main())
                                   .subscribeNext([weak](const QVariant& liked) {
                                     const auto screen = weak.lock();
                                     if (!screen) return;
                                     screen->radioView().likeButton().setSelected(liked.toBool());
                                     if (liked.toBool()) screen->animateLikeHeart();
                                   })
                             : platform::reactive::Disposable();
}

// With a duration of 200 and a progress of 75 the labels read 01:15 and -02:05. The slider's
// position is not set here; the interval block in readyToPlay does that just before calling this.
void SBSonbrixRadioViewController::setPlayerTimeStatus() {
  const double duration = radioPlayer_->duration();
  const double progress = radioPlayer_->progressTime();
  songDurationPlayed_ = progress;
  SBSonbrixRadioView& radio = radioView();
  radio.currentTimeLabel().setText(convertTimeInterval(progress));
  radio.remainingTimeLabel().setText(QStringLiteral("-%1").arg(convertTimeInterval(duration - progress)));
  radio.timeSlider().setAccessibilityValue(accessibilityLabelForTimeString(convertTimeInterval(progress)));
}

// Writes minutes and seconds with at least two digits and no hours: 125.7 gives 2 minutes and a
// rest of 5.7, so 02:05, and 3725 gives 62:05. Zero, negative values and NaN fail the comparison
// with 0 and give 00:00.
QString SBSonbrixRadioViewController::convertTimeInterval(double seconds) {
  const auto part = [](double value) {
    const auto whole = value > 0 ? static_cast<unsigned long long>(value) : 0ULL;
    return whole;
  };
  const auto minutes = part(seconds / 60);
  const auto rest = part(seconds - 60.0 * static_cast<double>(minutes));
  const auto written = [](unsigned long long value) {
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
  };
  return QStringLiteral("%1:%2").arg(written(minutes), written(rest));
}

// Turns 02:05 into words for a screen reader, in English "02 Minutes, 05 Seconds". Text that does
// not split into exactly two parts at the colon is returned unchanged.
QString SBSonbrixRadioViewController::accessibilityLabelForTimeString(const QString& time) {
  const QStringList parts = time.split(QLatin1Char(':'));
  if (parts.size() != 2) return time;
  return QStringLiteral("%1 %2, %3 %4")
      .arg(parts[0], SBRadioLook::localized(QStringLiteral("Minutes")), parts[1],
           SBRadioLook::localized(QStringLiteral("Seconds")));
}

// Changes the button alone, not the player. The label names what the next tap does, so it says
// Pause while a post plays.
void SBSonbrixRadioViewController::showPlaying(bool playing) {
  Button& play = radioView().playButton();
  play.setSelected(playing);
  play.setAccessibilityLabel(SBRadioLook::localized(playing ? QStringLiteral("Pause") : QStringLiteral("Play")));
}

// Second half of a change of post, after itemChanged. A failed post only stops the spinner and
// leaves the play button as itemChanged set it.
void SBSonbrixRadioViewController::readyToPlay(bool ready) {
  SBSonbrixRadioView& radio = radioView();
  radio.playActivityIndicatorView().stopAnimating();
  if (!ready) return;
  radio.playButton().setEnabled(true);
  radio.timeSlider().setMinimumValue(0);
  radio.timeSlider().setMaximumValue(radioPlayer_->duration());
  setPlayerTimeStatus();
  // An item added from outside becomes ready without starting to play. The flag is cleared further
  // down, so it holds back one ready post and no more.
  if (!didAddOutsideItem_) {
    radioPlayer_->play();
    showPlaying(true);
    radio.playMusicIcon();
    trackSongPlay();
    if (radio.nowPlayingViewBarTopControlConstraint().isActive() &&
        radio.nowPlayingViewBarTopControlConstraint().constant() == restingBarTop) {
      setBarConstant(0);
    }
  }
  didAddOutsideItem_ = false;
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  // Installed once the post is ready, because by then the slider's maximum is the real duration
  // and the reported seconds fall within its range.
  radioPlayer_->setNotificationInterval(1.0, [weak](double seconds) {
    const auto screen = weak.lock();
    if (!screen) return;
    screen->radioView().timeSlider().setValue(seconds);
    screen->setPlayerTimeStatus();
  });
}

void SBSonbrixRadioViewController::itemChanged(const std::shared_ptr<SBFeedPostViewModel>& next) {
  SBSonbrixRadioView& radio = radioView();
  radio.stopMusicIcon();
  showPlaying(false);
  // No next post means that the list has come to its end: the player is paused and the play button
  // stays usable, with the last post still on display.
  if (!next) {
    radioPlayer_->pause();
    radio.playActivityIndicatorView().stopAnimating();
    radio.playButton().setEnabled(true);
    return;
  }
  radio.playButton().setEnabled(false);
  radio.timeSlider().setMinimumValue(0);
  radio.timeSlider().setMaximumValue(1);
  radio.timeSlider().setValue(0);
  radio.currentTimeLabel().setText(QStringLiteral("00:00"));
  radio.remainingTimeLabel().setText(QStringLiteral("-00:00"));
  setCurrentPlayingModel(next);
}

// The bar shows, so that next, previous and the list stay at hand to try the posts again.
void SBSonbrixRadioViewController::listCannotPlay() {
  hideTip();
  setBarConstant(0);
  showAlert({}, SBRadioLook::localized(QStringLiteral("The posts of this playlist cannot be played")));
}

// A short word in the middle of the screen, gone by itself after a few seconds: the
// radio goes on with the next post, and the person knows why one was left out.
void SBSonbrixRadioViewController::postSkipped(const std::shared_ptr<SBFeedPostViewModel>& post) {
  if (!post) return;
  hideTip();
  SBSonbrixRadioView& radio = radioView();
  const QString notice = SBRadioLook::localized(QStringLiteral("Skipped a post by %1: it cannot be played"))
                             .arg(SBRadioLook::ownerName(*post));
  showTipWithMessage(notice, QRectF(radio.bounds().center(), QSizeF()), PopTipView::Direction::None);
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  platform::foundation::DispatchQueue::main().asyncAfter(
      skippedNoticeSeconds, [weak, shown = std::weak_ptr<PopTipView>(popTip_)] {
        const auto screen = weak.lock();
        // Only the tip this timer was started for is hidden. If posts are skipped at 0 and 3
        // seconds, the timer of the first fires at 4 and finds the second tip, which stays until
        // 7. The null check matters because a vanished tip would compare equal to an empty
        // popTip_.
        if (screen && screen->popTip_ && screen->popTip_ == shown.lock()) screen->hideTip();
      });
}

void SBSonbrixRadioViewController::didSelectPlayButton() {
  hideTip();
  if (!radioPlayer_->modelPlaying()) return;
  SBSonbrixRadioView& radio = radioView();
  // Read once before the player is told anything, since play or pause changes the answer that the
  // later lines depend on.
  const bool pausing = radioPlayer_->isPlayingItem();
  if (pausing) {
    radioPlayer_->pause();
    radio.stopMusicIcon();
  } else {
    radioPlayer_->play();
    radio.playMusicIcon();
  }
  showPlaying(!pausing);
  setBarConstant(pausing ? restingBarTop : 0);
}

void SBSonbrixRadioViewController::didSelectNextItem() { moveInList(true); }

void SBSonbrixRadioViewController::didSelectPreviousItem() { moveInList(false); }

// The display follows through the item-change and ready blocks.
void SBSonbrixRadioViewController::moveInList(bool forward) {
  hideTip();
  if (!radioPlayer_->modelPlaying()) return;
  SBSonbrixRadioView& radio = radioView();
  radio.timeSlider().setValue(0);
  radio.currentTimeLabel().setText(QStringLiteral("00:00"));
  radio.remainingTimeLabel().setText(QStringLiteral("-00:00"));
  radio.playActivityIndicatorView().startAnimating();
  // Tracked before the player moves, while the post being left is still the current one.
  trackCurrentDuration();
  if (forward) {
    radioPlayer_->playNextItem();
  } else {
    radioPlayer_->playPreviousItem();
  }
}

void SBSonbrixRadioViewController::repeatButtonPressed() {
  hideTip();
  // None, then All, then One, then None again.
  const int mode = radioPlayer_->repeatMode();
  // In numbers the cycle is 0, 2, 1 and back to 0. A mode outside these goes to 2.
  const int next = mode == 1 ? 0 : mode == 2 ? 1 : 2;
  radioPlayer_->setRepeatMode(next);
  const RepeatLook look = repeatLook(next);
  Button& repeat = radioView().repeatButton();
  repeat.setImage(sb_ImageNamed(QString::fromUtf8(look.image)).uprightBitmap());
  repeat.setAccessibilityValue(SBRadioLook::localized(QString::fromUtf8(look.word)));
}

void SBSonbrixRadioViewController::listenButtonPressed() {
  // The command is subscribed to without a callback, so its outcome is not looked at here.
  if (currentPlayingModel_) currentPlayingModel_->listenMusicCommand().subscribe({});
}

void SBSonbrixRadioViewController::sbApplicationDidEnterBackground(const Notification&) { radioView().stopMusicIcon(); }

// Playback may have changed while the app was in the background, so the button and icon are set
// again from the player's own state.
void SBSonbrixRadioViewController::sbApplicationDidBecomeActive(const Notification&) {
  const bool playing = radioPlayer_->isPlayingItem();
  showPlaying(playing);
  if (playing) radioView().playMusicIcon();
}
