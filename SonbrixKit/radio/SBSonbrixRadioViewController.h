/*
 * Declares the controller that joins the shared radio player, the feed view model of the current
 * list and the radio view into one screen. It serves as delegate and data source for both tables
 * of that view and as delegate of the onboarding view. User actions enter through the public
 * methods, while answers from the player arrive in private ones such as readyToPlay and
 * itemChanged, which the player's blocks reach through weak pointers. The flags and subscriptions
 * at the end carry state between those calls.
 */
#pragma once

#include "SonbrixKit/radio/SBSonbrixRadioOnboardView.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/viewmodels/SBActionSender.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/PopTipView.h"

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// Names are enough here because these types appear only behind pointers and references; code that
// uses their members has to include their headers.
class SBFeedPostViewModel;
class SBFeedViewModel;
class SBSonbrixRadioPlayer;
class SBSonbrixRadioView;

namespace platform::ui {
class Button;
class GestureRecognizer;
class ImageView;
class RefreshControl;
}  // namespace platform::ui

// The radio: the post that plays (cover, owner, song, time and controls) in a panel
// that covers the screen or folds into a bar at its foot, the list of the playlist
// that plays, and a panel with the user's own playlist and the playlists played
// last. It plays the shared radio player of the process, which outlives every radio
// screen; closing the screen stops playback and keeps the player. The user's own
// playlist can be edited here: posts removed, and posts added from the add-items
// screen and from other screens. Made with `create` by the social root for each
// opening; main thread.
class SBSonbrixRadioViewController : public SBBaseViewController,
                                     public SBSonbrixRadioOnboardViewDelegate,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  // create observes this name with no particular sender, and what arrives is passed to
  // didAddPlaylistItem for as long as the screen lives.
  static inline const QString didAddPlaylistItemNotification =
      QStringLiteral("com.sonbrix.sbSonbrixkDidAddPlaylistItemNotification");
  static inline const QString playlistHeaderViewIdentifier = QStringLiteral("SBSonbrixRadioPlaylistHeaderViewID");
  // Descriptor keys of a playlist in the last-played list.
  static inline const QString userProfileIDKey = QStringLiteral("userProfileID");
  static inline const QString userPlaylistNameKey = QStringLiteral("userPlaylistName");
  static inline const QString userProfileURLKey = QStringLiteral("userProfileURL");
  static inline const QString officialPlaylistName = QStringLiteral("VocalyneApp");
  // In seconds, the length of the animated layout change that layoutAnimated runs.
  static constexpr double layoutDuration = 0.32;
  // Serves two constraints: on the open panel's it means fully up, and on the folded bar's it
  // means tucked away, with 0 as the place where the bar shows.
  static constexpr double restingBarTop = -50;
  // How long the word that a post was skipped stays on screen.
  static constexpr double skippedNoticeSeconds = 4;

  // The radio player of the process.
  static std::shared_ptr<SBSonbrixRadioPlayer> radioPlayer();
  // The one way to make a screen, as the constructor is private. It guarantees the shared
  // ownership that self() relies on.
  static std::shared_ptr<SBSonbrixRadioViewController> create();
  ~SBSonbrixRadioViewController() override;

  // Has the view loaded if need be, so a call can set off viewDidLoad as a side effect.
  SBSonbrixRadioView& radioView();
  // Null until a post has been shown, and again after setCurrentPlayingModel was given null.
  const std::shared_ptr<SBFeedPostViewModel>& currentPlayingModel() const { return currentPlayingModel_; }
  void setCurrentPlayingModel(std::shared_ptr<SBFeedPostViewModel> post);
  const platform::ui::AttributedString& currentPlaylistName() const { return currentPlaylistName_; }
  bool loadingData() const { return loadingData_; }
  // The screen keeps ownership, and the pointer is null when no tip shows. It must not be stored,
  // because hiding or replacing a tip can end its life.
  platform::ui::PopTipView* popTip() const { return popTip_.get(); }

  // Playlists.
  const std::shared_ptr<SBFeedViewModel>& viewModel() const { return viewModel_; }
  void setViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  void setPlaylistTitleName(const QString& name);
  // Only stores the descriptor. The first viewWillAppear looks at it, and only after onboarding
  // has been shown, so it has to be set before the screen appears to take part in that choice.
  void setLoadPlaylistDictionary(QVariantMap descriptor) { loadPlaylistDictionary_ = std::move(descriptor); }
  std::shared_ptr<SBFeedViewModel> viewModelForLastPlayedDictionary(const QVariantMap& descriptor) const;
  void handlePlayPlaylistModelForSearchRequest(std::shared_ptr<SBFeedViewModel> viewModel);
  void handleLastPlaylistSelectionWithUserDictionary(const QVariantMap& descriptor);
  void handleLastPlaylistInitalLoad();
  void handleOnBoardDisplay();
  // The official account's playlist, offered to everyone at first run.
  static QVariantMap getVocalyneUserDictionary();
  void didSelectViewPlaylists();
  void showViewPlayLists(bool show);
  // didPressModeButton asks this to decide which title and right button go with the folded panel.
  bool playlistsPanelShows() const;
  void didPressActionButton();
  void handlePlaylistEdit();
  void handleRemoveFromPlaylistAtIndex(qint64 index);
  void refreshPlaylist();

  // Display modes and controls.
  void handleRadioClose();
  void didPressCloseRadio();
  void didPressModeButton();
  void didSelectNowPlayingBar();
  void didPanUserNowPlayingBar(platform::ui::GestureRecognizer& recognizer);
  // Also true while the bar is being dragged, because the drag already uses the open panel's
  // constraint.
  bool nowPlayingShows() const;
  void setPlayerTimeStatus();
  static QString convertTimeInterval(double seconds);
  static QString accessibilityLabelForTimeString(const QString& time);
  void didSelectPlayButton();
  void didSelectNextItem();
  void didSelectPreviousItem();
  void repeatButtonPressed();
  void listenButtonPressed();

  // Post actions.
  void likeButtonPressed();
  void promoteButtonPressed();
  void rightActionButtonPressed();
  void didPressAddPlaylistButton();
  void didPressMoreButton();
  void didPressMoreCellButton(platform::ui::Button& button);
  void didSelectArtist();
  void handleViewPostAtIndex(qint64 index);
  void handleReportPostAtIndex(qint64 index);
  void handleFollowUserPostAtIndex(qint64 index);
  void handleAddToPlaylistAtIndex(qint64 index);
  void showSignInOption();
  void showTipWithMessage(const QString& message, const QRectF& rect, platform::ui::PopTipView::Direction direction);
  void hideTip();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void sbApplicationDidEnterBackground(const Notification&) override;
  void sbApplicationDidBecomeActive(const Notification&) override;
  void sbSonbrixRadioOnboardViewDidFinishDisplay(SBSonbrixRadioOnboardView&) override;

  // Both tables call the same overrides, so the table argument has to be looked at before a
  // section or row number means anything.
  int numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  // Only the posts of the user's own playlist can be removed, each after a question.
  bool canEditRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  platform::ui::TableViewCell::EditingStyle editingStyleForRow(platform::ui::TableView& table,
                                                               const platform::ui::IndexPath& indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCell::EditingStyle style,
                          const platform::ui::IndexPath& indexPath) override;
  // Both tables have this screen as delegate, so scrolling either one takes the tip away.
  void scrollViewDidScroll(platform::ui::ScrollView&) override { hideTip(); }

 private:
  // Private so that create stays the only entry and no screen exists without an owning shared_ptr.
  SBSonbrixRadioViewController();
  std::shared_ptr<SBSonbrixRadioViewController> self();
  bool userIsRegistered() const;
  void connectControls();
  void installPlayerBlocks();
  // The argument is false when the post could not be made ready; nothing is played then.
  void readyToPlay(bool ready);
  // Null means that there is no further post to play.
  void itemChanged(const std::shared_ptr<SBFeedPostViewModel>& next);
  void listCannotPlay();
  void postSkipped(const std::shared_ptr<SBFeedPostViewModel>& post);
  void showPlaying(bool playing);
  void moveInList(bool forward);
  void setBarConstant(double constant);
  // The constraints must be changed before the call. The completion is dropped if the view no
  // longer exists.
  void layoutAnimated(std::function<void()> completion = {});
  void displayPlaylistButton();
  void checkAddMenuCloseButton();
  void setupUserPlaylistEditButton();
  void setupUserPlaylistEditDoneButton();
  void setupPlaylistDoneButton();
  void setRightItem(const QString& text, std::function<void()> action);
  void displayListenNowInfo();
  void showPlaylistTip();
  // Requesting the current list's first page.
  void requestList();
  void listLoaded();
  void listFailed();
  void startList();
  void fetchOwnerThenRequest(const QVariantMap& descriptor, bool forNewViewModel);
  void stopCurrentPost();
  void setUpPostAt(qint64 row);
  void scrollToCurrentPost(platform::ui::TableView::ScrollPosition position);
  void reloadActionRow();
  void showEmptyListMessage();
  void didAddPlaylistItem(const platform::foundation::Notification& notification);
  // `playedRow`: the row of the removed post when it was the one playing.
  bool editingPlaylist() const;
  void removedFromPlaylist(const QString& postId, std::optional<qint64> playedRow);
  void openAddItems();
  qsizetype postCount() const;
  std::shared_ptr<SBFeedPostViewModel> postAt(qint64 row) const;
  bool ownPlaylistIsEmpty() const;
  // Post actions.
  void showPostSheet(qint64 index, const std::shared_ptr<platform::ui::View>& sender);
  void runIfStillListed(const std::shared_ptr<SBFeedPostViewModel>& post, const std::function<void(qint64)>& action);
  void subscribeButton(const platform::reactive::Signal& signal, const std::shared_ptr<platform::ui::Button>& button);
  void useLightBar();
  void useRadioBar();
  void animateBadge(platform::ui::ImageView& badge, const QString& image, bool& flag);
  void animateLikeHeart();
  void animateAddToPlaylist();
  void animatePromotePost();
  void showAlert(const QString& title, const QString& message);
  void trackSongPlay();
  void trackShufflePlay();
  void trackCurrentDuration();
  QVariantMap playlistProperties() const;

  // Weak because the strong pointer went to setView; it is empty until loadView has run.
  std::weak_ptr<SBSonbrixRadioView> radioView_;
  std::shared_ptr<SBFeedPostViewModel> currentPlayingModel_;
  // Read at the first appearance, and only if no playlist descriptor is stored.
  bool needsDataRequest_ = false;
  bool loadingData_ = false;
  bool animatingHeart_ = false;
  bool addingToPlaylist_ = false;
  bool requestedLike_ = false;
  bool promotingPost_ = false;
  // While true, the next post to become ready is not started. readyToPlay and viewWillAppear both
  // clear it.
  bool didAddOutsideItem_ = false;
  // Copied into the list's header label at the first appearance.
  platform::ui::AttributedString currentPlaylistName_;
  std::shared_ptr<platform::ui::RefreshControl> refreshPlaylistControl_;
  // Shared, so that the timer in postSkipped can hold a weak pointer and tell whether its own tip
  // still shows.
  std::shared_ptr<platform::ui::PopTipView> popTip_;
  // The translation at the start of a drag; later translations are measured against it.
  QPointF newTranslationPoint_;
  QPointF newScrollTranslationPoint_;
  // True from the first movement of a drag until it ends or is cancelled.
  bool isChangingFrame_ = false;
  // The bar's y at the start of a drag, from which each dragged position is worked out.
  double originalTop_ = 0;
  // The progress at the last update of the time labels, in seconds.
  double songDurationPlayed_ = 0;
  // Taken in the constructor and shared with the rest of the process. Its modes and state may
  // therefore date from an earlier screen, and the view has to be set from them.
  std::shared_ptr<SBSonbrixRadioPlayer> radioPlayer_;
  // May be null, and didPressCloseRadio allows for that. Its view manager, when present, is what
  // dismisses the radio.
  std::shared_ptr<SBFeedViewModel> viewModel_;
  QVariantMap loadPlaylistDictionary_;
  platform::reactive::ScopedDisposable pageSubscription_;
  platform::reactive::ScopedDisposable errorSubscription_;
  // Belongs to the post on display and is replaced together with it, or emptied when the post is
  // null.
  platform::reactive::ScopedDisposable likedSubscription_;
  platform::reactive::ScopedDisposable ownerFetch_;
  platform::foundation::Observation addedObservation_;
  // This loader and the next are made at the end of viewDidLoad for image views of the loaded
  // view, and are null before that.
  std::unique_ptr<SBImageViewLoading> coverLoading_;
  std::unique_ptr<SBImageViewLoading> pictureLoading_;
};
