// The radio screen's actions on a post: its buttons, the two option sheets and what
// their entries do, the sign-in, the badge animations, the tip and the analytics.
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioAddItemsController.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioView.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/views/ImageView.h"

using namespace platform::ui;
using platform::reactive::Signal;

// A missing session model counts as not registered. The session is tested first because the
// service check is built from it. Actions that need an account ask here and call showSignInOption
// when the answer is false.
bool SBSonbrixRadioViewController::userIsRegistered() const {
  return radioPlayer_->sessionModel() && SBModelServices::userIsRegistered(SBBaseModel(radioPlayer_->sessionModel()));
}

// Title and message are shown as they come, so callers pass text that is already localized; only
// the OK button is translated here. An empty title is allowed, and the load and removal errors use
// one.
void SBSonbrixRadioViewController::showAlert(const QString& title, const QString& message) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(SBRadioLook::localized(QStringLiteral("OK")), AlertAction::Style::Cancel));
  present(alert, true);
}

void SBSonbrixRadioViewController::likeButtonPressed() {
  hideTip();
  if (!currentPlayingModel_ || !currentPlayingModel_->postModel()) return;
  const auto model = currentPlayingModel_->postModel();
  // The request is noted before the command runs, because animateLikeHeart shows the heart only
  // when this flag is set. A post that is already liked leaves the flag alone, so taking a like
  // back asks for no heart.
  if (!model->isLiked()) requestedLike_ = true;
  model->setDoubleTapLike(false);
  currentPlayingModel_->likeCommand().execute(QVariant::fromValue(radioView().likeButton().shared_from_this()));
}

void SBSonbrixRadioViewController::promoteButtonPressed() {
  hideTip();
  if (!currentPlayingModel_) return;
  // The flag is set before the command is asked for. It is true while another list plays and false
  // while the user's own playlist does.
  currentPlayingModel_->setShowAddToPlaylistPost(!radioPlayer_->isPlayingUserPlaylist());
  auto button = std::static_pointer_cast<Button>(radioView().promoteButton().shared_from_this());
  subscribeButton(currentPlayingModel_->promotePostCommand(SBActionSender(std::static_pointer_cast<View>(button))),
                  button);
}

void SBSonbrixRadioViewController::rightActionButtonPressed() {
  hideTip();
  if (!currentPlayingModel_) return;
  currentPlayingModel_->actionButtonCommand().execute(
      QVariant::fromValue(radioView().collabButton().shared_from_this()));
}

// Locks a button for as long as its signal runs. Values are ignored; an error or the completion
// unlocks the button, so the signal has to end in one of the two or the button stays disabled. The
// promote button and the Share entry of the post sheet both go through here.
void SBSonbrixRadioViewController::subscribeButton(const Signal& signal, const std::shared_ptr<Button>& button) {
  button->setUserInteractionEnabled(false);
  // The callbacks hold the button weakly, so a running request does not keep alive a button whose
  // view has gone.
  std::weak_ptr<Button> weak = button;
  const auto release = [weak] {
    if (const auto pressed = weak.lock()) pressed->setUserInteractionEnabled(true);
  };
  // Delivery is moved to the main scheduler because both callbacks touch a control.
  signal.deliverOn(SBModelSchedulers::main())
      .subscribe({{}, [release](const platform::foundation::Error&) { release(); }, release});
}

// The account is checked before the sheet opens, so its entry needs no check of its own, unlike
// the entries of showPostSheet, which check when they are chosen.
void SBSonbrixRadioViewController::didPressAddPlaylistButton() {
  if (!userIsRegistered()) return showSignInOption();
  const qint64 index = radioPlayer_->getCurrentPlayIndex();
  const auto post = postAt(index);
  if (!post) return;
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  // Read once when the sheet opens and captured by the entry, so the action carried out is the one
  // its title announced.
  const bool own = radioPlayer_->isPlayingUserPlaylist();
  sheet->addAction(AlertAction::make(
      SBRadioLook::localized(own ? QStringLiteral("Remove from Playlist") : QStringLiteral("Add to Playlist")),
      AlertAction::Style::Default, [weak, post, own](AlertAction&) {
        // The sheet can outlive the screen, so the entry holds the screen weakly and does nothing
        // once it has gone. The post is held strongly because its id is needed to find the row
        // again.
        const auto screen = weak.lock();
        if (!screen) return;
        screen->runIfStillListed(post, [&](qint64 row) {
          if (own) return screen->handleRemoveFromPlaylistAtIndex(row);
          screen->handleAddToPlaylistAtIndex(row);
        });
      }));
  sheet->addAction(AlertAction::make(SBRadioLook::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  viewModel_->viewManager()->showActionSheet(sheet, *this,
                                             SBActionSender(radioView().addToPlaylistButton().shared_from_this()));
}

void SBSonbrixRadioViewController::didPressMoreButton() {
  const qint64 index = radioPlayer_->getCurrentPlayIndex();
  if (!postAt(index)) return;
  showPostSheet(index, radioView().moreButton().shared_from_this());
}

// The button's tag is its row in the list, written by cellForRow each time the cell is filled. An
// outdated tag beyond the end of the list is harmless, as postAt then gives null and no sheet
// opens.
void SBSonbrixRadioViewController::didPressMoreCellButton(Button& button) {
  showPostSheet(button.tag(), button.shared_from_this());
}

// Each entry acts on the post the sheet was opened for, and only while that post is
// still in the list: the rows may have moved or gone while the sheet showed.
void SBSonbrixRadioViewController::runIfStillListed(const std::shared_ptr<SBFeedPostViewModel>& post,
                                                    const std::function<void(qint64)>& action) {
  const QString id = SBRadioLook::postId(*post);
  // Posts are compared by id, not by pointer, so a view model rebuilt for the same post still
  // matches. If the sheet opened on row 4 and one post was then added at the top, the loop reaches
  // the id at row 5 and passes 5 on. The action runs before this method returns, which lets
  // callers capture locals by reference, and returning at once means the action may change the
  // list without upsetting the loop.
  for (qint64 row = 0; row < postCount(); ++row) {
    const auto listed = postAt(row);
    if (listed && SBRadioLook::postId(*listed) == id) return action(row);
  }
}

// Builds the sheet from three facts read when it opens: whether the user's own playlist plays,
// whether the user wrote the post, and whether the user already follows its owner. For another
// person's post in another person's list, with the owner not followed and the post not yet
// promoted, it offers Add to Playlist, Follow, Collab, Promote, Share, View Post, the iTunes entry
// if there is music, Report issue and Cancel. For the user's own post, Follow, Collab and Promote
// are left out.
void SBSonbrixRadioViewController::showPostSheet(qint64 index, const std::shared_ptr<View>& sender) {
  const auto post = postAt(index);
  if (!post || !viewModel_) return;
  const auto model = post->postModel();
  const auto media = model ? model->mediaPost() : nullptr;
  if (!media) return;
  const bool own = radioPlayer_->isPlayingUserPlaylist();
  // Without a session the id is an empty string, and the ownership and promotion checks below are
  // made with that.
  const QString me = radioPlayer_->sessionModel()
                         ? SBModelServices::signedInUserId(SBBaseModel(radioPlayer_->sessionModel()))
                         : QString();
  const bool mine = media->isLoggedInUserPost(me);
  const auto owner = SBRadioLook::owner(*post, viewModel_->viewManager());
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  // `registered`: the entry asks for an account of one's own and offers sign-in instead.
  const auto entry = [&](const QString& title, bool registered,
                         std::function<void(SBSonbrixRadioViewController&, qint64)> act) {
    sheet->addAction(AlertAction::make(SBRadioLook::localized(title), AlertAction::Style::Default,
                                       [weak, post, registered, act = std::move(act)](AlertAction&) {
                                         const auto screen = weak.lock();
                                         if (!screen) return;
                                         // Registration is checked when the entry is chosen, not
                                         // when the sheet is built, so the state at that moment
                                         // counts. An unregistered user gets the sign-in screen
                                         // and the chosen action is dropped; it is not resumed
                                         // after signing in.
                                         if (registered && !screen->userIsRegistered())
                                           return screen->showSignInOption();
                                         screen->runIfStillListed(post, [&](qint64 row) { act(*screen, row); });
                                       }));
  };
  if (!own) {
    entry(QStringLiteral("Add to Playlist"), true,
          [](auto& screen, qint64 row) { screen.handleAddToPlaylistAtIndex(row); });
  } else {
    entry(QStringLiteral("Remove from Playlist"), false,
          [](auto& screen, qint64 row) { screen.handleRemoveFromPlaylistAtIndex(row); });
  }
  // The owner can be null, in which case there is nobody to follow and the entry is left out.
  if (owner && !owner->isFollowing() && !mine) {
    entry(QStringLiteral("Follow"), true, [](auto& screen, qint64 row) { screen.handleFollowUserPostAtIndex(row); });
  }
  if (!mine) {
    entry(QStringLiteral("Collab"), true, [sender](auto& screen, qint64 row) {
      if (const auto listed = screen.postAt(row)) listed->actionButtonCommand().execute(QVariant::fromValue(sender));
    });
  }
  if (!mine && !media->isLoggedInUserPromotedPost(me)) {
    entry(QStringLiteral("Promote Post on Feed"), true, [](auto& screen, qint64 row) {
      const auto listed = screen.postAt(row);
      if (!listed || !listed->postModel()) return;
      // The badge plays at once, without waiting for the service. The promotion's result is not
      // observed here, so neither an error nor the completion changes anything on screen.
      screen.animatePromotePost();
      listed->postModel()->promotePost().deliverOn(SBModelSchedulers::main()).subscribe({});
    });
  }
  entry(QStringLiteral("Share"), false, [sender](auto& screen, qint64 row) {
    const auto listed = screen.postAt(row);
    // subscribeButton needs a real button to lock, while the sheet's sender is just a view. With a
    // sender of another kind the cast gives null and nothing is shared.
    auto button = std::dynamic_pointer_cast<Button>(sender);
    if (listed && button) screen.subscribeButton(listed->shareCommand(SBActionSender(sender)), button);
  });
  entry(QStringLiteral("View Post"), false, [](auto& screen, qint64 row) { screen.handleViewPostAtIndex(row); });
  if (post->hasMusic()) {
    entry(QStringLiteral("Listen on iTunes"), false, [](auto& screen, qint64 row) {
      if (const auto listed = screen.postAt(row)) listed->listenMusicCommand().subscribe({});
    });
  }
  entry(QStringLiteral("Report issue"), false, [](auto& screen, qint64 row) { screen.handleReportPostAtIndex(row); });
  sheet->addAction(AlertAction::make(SBRadioLook::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  viewModel_->viewManager()->showActionSheet(sheet, *this, SBActionSender(sender));
}

void SBSonbrixRadioViewController::handleViewPostAtIndex(qint64 index) {
  const auto post = postAt(index);
  if (!post || !viewModel_) return;
  // Playback is paused before the post opens, and the music icon and the play state are brought
  // into line here. When nothing plays, all three are left as they are.
  if (radioPlayer_->isPlayingItem()) {
    radioPlayer_->pause();
    radioView().stopMusicIcon();
    showPlaying(false);
  }
  // The title is set before the detail is selected, so it is already in place when the detail
  // screen is given this view model.
  post->setTitle(SBRadioLook::localized(QStringLiteral("Playlist")));
  radioPlayer_->currentViewModel()->selectDetail(radioPlayer_->currentDataSource(),
                                                 std::static_pointer_cast<SBBaseViewModel>(post));
  useLightBar();
}

void SBSonbrixRadioViewController::handleReportPostAtIndex(qint64 index) {
  const auto post = postAt(index);
  if (!post || !post->postModel() || !viewModel_) return;
  auto reasons = std::make_shared<SBReportReasonsViewModel>(
      SBReportReasonsModel::forFeedPost(post->postModel(), post->postModel()->sessionModel()),
      viewModel_->viewManager());
  reasons->setReportType(1);
  viewModel_->viewManager()->presentViewModel(std::move(reasons));
}

// Callers have already checked for an account and offered Follow only when the owner is not
// followed yet; this method repeats neither check. The command gets the screen's own more button
// as its sender, whichever row the post is in.
void SBSonbrixRadioViewController::handleFollowUserPostAtIndex(qint64 index) {
  const auto post = postAt(index);
  if (!post || !post->postModel() || !viewModel_) return;
  if (const auto owner = SBRadioLook::owner(*post, viewModel_->viewManager())) {
    owner->followPostCommand(post->postModel()->mediaPost())
        .execute(QVariant::fromValue(radioView().moreButton().shared_from_this()));
  }
}

void SBSonbrixRadioViewController::handleAddToPlaylistAtIndex(qint64 index) {
  const auto post = postAt(index);
  const auto own = radioPlayer_->userPlaylistModel();
  if (!post || !post->postModel() || !own) return;
  // The badge appears as soon as the request is made. If the service then refuses, the alert
  // follows with the error's own description.
  animateAddToPlaylist();
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  own->addMediaPostToPlaylist(post->postModel()->mediaPost(), 0)
      .deliverOn(SBModelSchedulers::main())
      .subscribe({{},
                  [weak](const platform::foundation::Error& error) {
                    if (const auto screen = weak.lock())
                      screen->showAlert(SBRadioLook::localized(QStringLiteral("Playlist")), error.description());
                  },
                  [weak] {
                    // Nothing is inserted into the list here: the completion clears the info
                    // label, restores the separators and has the table read its current data
                    // again. A post that arrives as a notification is inserted by
                    // didAddPlaylistItem.
                    const auto screen = weak.lock();
                    if (!screen) return;
                    SBSonbrixRadioView& radio = screen->radioView();
                    radio.hideInfoPlaylistLabel();
                    radio.playlistTableView().setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
                    radio.playlistTableView().reloadData();
                  }});
}

void SBSonbrixRadioViewController::didSelectArtist() {
  hideTip();
  if (!currentPlayingModel_ || !viewModel_) return;
  const auto owner = SBRadioLook::owner(*currentPlayingModel_, viewModel_->viewManager());
  if (!owner) return;
  if (auto select = owner->selectCommand()) {
    select->execute(QVariant::fromValue(radioView().artistLabel().shared_from_this()));
  }
  useLightBar();
}

void SBSonbrixRadioViewController::showSignInOption() {
  const auto manager = radioPlayer_->viewManager();
  // The factory's result is cast because the sign-in view model takes this specific type. If the
  // cast fails, or there is no view manager, no screen opens.
  const auto authentication =
      std::dynamic_pointer_cast<SBAuthenticationModel>(SBModelFactory(radioPlayer_->sessionModel()).authentication());
  if (!manager || !authentication) return;
  manager->presentViewModel(std::make_shared<SBAuthenticationViewModel>(authentication, manager));
}

// Pushed screens (a post, a profile, the add-items screen) show the light bar of the
// feed; the radio's dark bar returns when the radio shows again.
void SBSonbrixRadioViewController::useLightBar() {
  // Without a navigation controller there is no bar to restyle. With one, the style fields are set
  // first and applyStyle then puts them into effect together.
  NavigationController* stack = navigationController();
  if (!stack) return;
  NavigationBar& bar = stack->navigationBar();
  bar.style().translucent = false;
  bar.style().barTintColor = Qt::white;
  bar.style().tintColor = sbFeedVeryDarkTextColor();
  bar.setTitleTextAttributes(boldSBFeedFontWithSize(17), sbFeedVeryDarkTextColor());
  bar.applyStyle();
}

// One badge pops over the cover and fades: grown from 0.42 to 1.1, settled, held a
// second, shrunk away. `flag` holds while it runs, so a badge never doubles up.
void SBSonbrixRadioViewController::animateBadge(ImageView& badge, const QString& image, bool& flag) {
  flag = true;
  badge.setImage(sb_ImageNamed(image).uprightBitmap());
  badge.setHidden(false);
  badge.setAlpha(0);
  badge.setTransform(QTransform::fromScale(0.42, 0.42));
  // The strong reference keeps the image view alive through the whole chain, even if the screen
  // closes halfway.
  auto shown = std::static_pointer_cast<ImageView>(badge.shared_from_this());
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  bool* running = &flag;
  View::animate(
      0.2,
      [shown] {
        shown->setAlpha(1);
        shown->setTransform(QTransform::fromScale(1.1, 1.1));
      },
      [shown, weak, running](bool) {
        View::animate(
            0.22, [shown] { shown->setTransform(QTransform()); },
            [shown, weak, running](bool) {
              platform::foundation::DispatchQueue::main().asyncAfter(1.0, [shown, weak, running] {
                View::animate(
                    0.2,
                    [shown] {
                      shown->setAlpha(0);
                      shown->setTransform(QTransform::fromScale(0.42, 0.42));
                    },
                    [shown, weak, running](bool) {
                      // The view is hidden before its transform returns to normal size, so the
                      // reset is not seen, and the image is released until the next run.
                      shown->setHidden(true);
                      shown->setTransform(QTransform());
                      shown->setImage({});
                      // The pointer leads into the screen object, so it is written through only
                      // when the screen can still be locked; otherwise the member it points to is
                      // gone.
                      if (weak.lock()) *running = false;
                    });
              });
            });
      });
}

// Uses up the request left by likeButtonPressed. The flag is cleared even when a heart is already
// running, so a like given during the animation does not bring up a second heart later.
void SBSonbrixRadioViewController::animateLikeHeart() {
  if (requestedLike_ && !animatingHeart_) {
    animateBadge(radioView().likeLargeImageView(), QStringLiteral("LikedLarge.png"), animatingHeart_);
  }
  requestedLike_ = false;
}

void SBSonbrixRadioViewController::animateAddToPlaylist() {
  if (!addingToPlaylist_) {
    animateBadge(radioView().addedToPlaylistImageView(), QStringLiteral("RecommendedUser2.png"), addingToPlaylist_);
  }
}

void SBSonbrixRadioViewController::animatePromotePost() {
  if (!promotingPost_) {
    animateBadge(radioView().promotionLargeImageView(), QStringLiteral("FeedPromotePostLarge.png"), promotingPost_);
  }
}

void SBSonbrixRadioViewController::showTipWithMessage(const QString& message, const QRectF& rect,
                                                      PopTipView::Direction direction) {
  // One tip at a time: while popTip_ is set, a further call is ignored and the first tip keeps its
  // message. The dismiss handler or hideTip empties the member and makes room for the next one.
  if (popTip_) return;
  popTip_ = std::make_shared<PopTipView>();
  popTip_->setFont(boldSBFeedFontWithSize(14));
  popTip_->setTextColor(Qt::white);
  popTip_->setTextAlignment(TextAlignment::Center);
  popTip_->setBubbleColor(sbFeedBlueColor());
  popTip_->setBorderColor(sbFeedBlueColor());
  popTip_->setBorderWidth(2);
  popTip_->setEdgeInsets(QMarginsF(8, 8, 8, 8));
  popTip_->setAppearDuration(0.7);
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  popTip_->setDismissHandler([weak] {
    if (const auto screen = weak.lock()) screen->popTip_.reset();
  });
  popTip_->show(message, direction, 200, view(), rect);
}

void SBSonbrixRadioViewController::hideTip() {
  if (!popTip_) return;
  // The handler is removed before hiding. Otherwise hide could call back into it and reset
  // popTip_, possibly the last reference, while the tip's own method is still running.
  popTip_->setDismissHandler({});
  popTip_->hide();
  popTip_.reset();
}

// The properties shared by the radio's analytics events. Without a playlist the id is empty and
// the custom flag is true; the flag is false only for a playlist that plays the owner's open
// posts, a choice made in fetchOwnerThenRequest.
QVariantMap SBSonbrixRadioViewController::playlistProperties() const {
  const auto playlist = SBRadioLook::playlistOf(radioPlayer_->currentViewModel());
  return {{QStringLiteral("[SB]SongPlaylistID"), playlist ? playlist->userPlaylistID() : QString()},
          {QStringLiteral("[SB]Custom Playlist Post"), !(playlist && playlist->useOpenPosts())},
          {QStringLiteral("[SB]Custom Playlist Count"), quint64(postCount())}};
}

namespace {
// Works on its own copy of the map and adds both keys in every case, with empty strings when the
// post has no media, so events keep the same set of keys.
QVariantMap withPlayingPost(QVariantMap properties, const SBFeedPostViewModel& post) {
  const auto model = post.postModel();
  const auto media = model ? model->mediaPost() : nullptr;
  properties.insert(QStringLiteral("postId"), media ? media->id : QString());
  properties.insert(QStringLiteral("ownerId"), media ? media->profileID : QString());
  return properties;
}
}  // namespace

void SBSonbrixRadioViewController::trackSongPlay() {
  const auto& post = radioPlayer_->modelPlaying();
  if (!post) return;
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Played Radio Song"), withPlayingPost(playlistProperties(), *post));
}

void SBSonbrixRadioViewController::trackShufflePlay() {
  if (!radioPlayer_->currentViewModel()) return;
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Shuffled Playlist"), playlistProperties());
}

void SBSonbrixRadioViewController::trackCurrentDuration() {
  const auto& post = radioPlayer_->modelPlaying();
  // Nothing is sent while the player is paused or empty, so a caller that wants the played time
  // recorded has to call this before it stops the item.
  if (!post || !radioPlayer_->isPlayingItem()) return;
  QVariantMap properties = withPlayingPost(playlistProperties(), *post);
  properties.insert(QStringLiteral("[SB]Time Duration"), songDurationPlayed_);
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Duration Radio Song"), properties);
}

// The add-items screen lists the signed-in user's own posts; what it adds reaches
// this screen as an outside add.
void SBSonbrixRadioViewController::openAddItems() {
  const auto manager = radioPlayer_->viewManager();
  const auto sessionModel = radioPlayer_->sessionModel();
  if (!manager || !sessionModel) return;
  auto profile = SBProfileViewModel::create(SBProfileModel::forCurrentUser(sessionModel), manager);
  manager->pushViewController(SBSonbrixRadioAddItemsController::create(std::move(profile)));
  // The bar is restyled after the push, and only if the guards above have passed, so a missing
  // manager or session leaves the radio's dark bar alone.
  useLightBar();
}
