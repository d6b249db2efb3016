/*
 * Drives a screen that pairs one media player with a table of the same posts, both fed from the
 * player's data source. Setting a view model subscribes to the page command; the first appearance
 * runs that command, and the first page to arrive starts post 0. From then on the player reports
 * back through two blocks: one says whether the current video can play, the other names the post
 * that comes next. The player's modelPlaying and getCurrentPlayIndex decide which post is current,
 * and the labels, row marks and like state are refreshed from them. Rows and sheets refer to posts
 * by row number, which postAt turns into a view model or null.
 */
#include "SonbrixKit/radio/SBFeaturedPostListPlayerController.h"

#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/radio/SBFeaturedPostListPlayerView.h"
#include "SonbrixKit/radio/SBFeaturedPostMediaPlayer.h"
#include "SonbrixKit/radio/SBFeaturedPostMediaPlayerView.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayListCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/viewmodels/SBActionSender.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

using namespace platform::ui;

namespace {
constexpr double fadeSeconds = 0.2;

// The key is read as Latin-1, so keys must stay within that character set. The result is also
// compared with an action title in showCollabButton, not just displayed.
QString playerText(const char* key) { return SBRadioLook::localized(QString::fromLatin1(key)); }
}  // namespace

// The view model is set here and not in the constructor because setViewModel calls self(), which
// needs a shared_ptr that already owns the object.
std::shared_ptr<SBFeaturedPostListPlayerController> SBFeaturedPostListPlayerController::create(
    std::shared_ptr<SBFeedViewModel> viewModel) {
  auto screen = std::shared_ptr<SBFeaturedPostListPlayerController>(new SBFeaturedPostListPlayerController());
  screen->setViewModel(std::move(viewModel));
  return screen;
}

SBFeaturedPostListPlayerController::SBFeaturedPostListPlayerController()
    : featuredPostPlayer_(std::make_shared<SBFeaturedPostMediaPlayer>()) {
  setTitle(playerText("Now Playing"));
  // Makes the first viewWillAppear request a page; later appearances find it false and request
  // nothing.
  isFirstLoad = true;
}

// The table holds this object as a plain pointer for data source and delegate, so both are cleared
// in case the view outlives the controller. The weak playerView_ is used because it is simply null
// when the view was never loaded or has already gone, and self() can no longer be used at this
// point.
SBFeaturedPostListPlayerController::~SBFeaturedPostListPlayerController() {
  featuredPostPlayer_->setPerformBlockOnReadyToPlay({});
  featuredPostPlayer_->setPerformBlockOnFinishedItemPlay({});
  if (const auto view = playerView_.lock()) {
    view->playerListTableView().setDataSource(nullptr);
    view->playerListTableView().setDelegate(nullptr);
  }
}

// Works only while a shared_ptr owns the controller, so it must not be called from the constructor
// or destructor.
std::shared_ptr<SBFeaturedPostListPlayerController> SBFeaturedPostListPlayerController::self() {
  return std::static_pointer_cast<SBFeaturedPostListPlayerController>(shared_from_this());
}

SBFeaturedPostListPlayerView& SBFeaturedPostListPlayerController::playerView() {
  // The unchecked cast relies on loadView having installed a root of exactly this class.
  return static_cast<SBFeaturedPostListPlayerView&>(view());
}

// A failed page is shown as an empty list: the spinner would otherwise turn forever.
void SBFeaturedPostListPlayerController::setViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  // Passing null or the feed the player already has changes nothing, so the running subscriptions
  // are kept.
  if (!viewModel || viewModel == featuredPostPlayer_->viewModel()) return;
  viewModel_ = std::move(viewModel);
  // The player must have the new feed before its data source is read below, since both
  // subscriptions are made on that source's command.
  featuredPostPlayer_->setViewModel(viewModel_);
  const auto& source = featuredPostPlayer_->dataSource();
  const std::weak_ptr<SBFeaturedPostListPlayerController> weak = self();
  const auto main = SBModelSchedulers::main();
  // Each run of the command yields its own signal, and switchToLatest follows the newest one, so
  // results of an earlier run that is still going are dropped. Delivery is moved to the main
  // scheduler because pageLoaded touches views. The weak capture keeps the subscription from
  // holding the screen alive.
  pages_ =
      source->nextCommand().executionSignals().switchToLatest().deliverOn(main).subscribeNext([weak](const QVariant&) {
        if (const auto screen = weak.lock()) screen->pageLoaded();
      });
  pageErrors_ = source->nextCommand().errors().deliverOn(main).subscribeNext([weak](const QVariant&) {
    if (const auto screen = weak.lock()) screen->pageFailed();
  });
}

void SBFeaturedPostListPlayerController::loadView() {
  auto root = std::make_shared<SBFeaturedPostListPlayerView>(QRectF(QPointF(), Window::phoneSize));
  root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // Kept before root is moved away on the next line, after which root would be null. It is weak
  // because the controller already owns its view through setView.
  playerView_ = root;
  setView(std::move(root));
}

void SBFeaturedPostListPlayerController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  setTitle(playerText("Now Playing"));
  TableView& list = playerView().playerListTableView();
  // The cell class has to be registered before the table first asks for a row, as cellForRow
  // dequeues by its identifier and casts without a check.
  list.registerCellClass<SBSonbrixRadioPlayListCell>();
  list.setDataSource(this);
  list.setDelegate(this);
  connectControls();
  installPlayerBlocks();
}

void SBFeaturedPostListPlayerController::connectControls() {
  SBFeaturedPostListPlayerView& view = playerView();
  view.timeSlider().addAction(ValueChanged, [this](Control&) { didSeeKTime(); });
  view.nextButton().addAction(TouchUpInside, [this](Control&) { didSelectNextItem(); });
  view.backButton().addAction(TouchUpInside, [this](Control&) { didSelectPreviousItem(); });
  view.playButton().addAction(TouchUpInside, [this](Control&) { didSelectPlayButton(); });
  view.menuCloseButton().addAction(TouchUpInside, [this](Control&) { didSelectMenuCloseButton(); });
  view.likeButton().addAction(TouchUpInside, [this](Control&) { likeButtonPressed(); });
  // This button passes itself along because the handler reads the row from the sender's tag; the
  // same handler serves the buttons in the list rows.
  view.moreButton().addAction(TouchUpInside,
                              [this](Control& sender) { didPressMoreButton(static_cast<Button&>(sender)); });
  view.collabButton().addAction(TouchUpInside, [this](Control&) { rightActionButtonPressed(); });
  // Turned on so that the label can receive the touches its tap recognizer needs.
  view.artistLabel().setUserInteractionEnabled(true);
  view.artistLabel().addGestureRecognizer(SBRadioLook::tapEnded([this] { didSelectArtist(); }));
  view.mediaPlayerView().setUserInteractionEnabled(true);
  view.playerOverlayControlsView().addGestureRecognizer(SBRadioLook::tapEnded([this] { didSelectMediaPlayer(); }));
}

void SBFeaturedPostListPlayerController::installPlayerBlocks() {
  // The controller owns the player and the player stores these blocks, so a strong capture would
  // form a cycle and the destructor would never run.
  const std::weak_ptr<SBFeaturedPostListPlayerController> weak = self();
  featuredPostPlayer_->setPerformBlockOnReadyToPlay([weak](bool ready) {
    if (const auto screen = weak.lock()) screen->readyToPlay(ready);
  });
  featuredPostPlayer_->setPerformBlockOnFinishedItemPlay([weak](const std::shared_ptr<SBFeedPostViewModel>& next) {
    if (const auto screen = weak.lock()) screen->itemChanged(next);
  });
}

void SBFeaturedPostListPlayerController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  if (NavigationController* stack = navigationController()) stack->setNavigationBarHidden(true, animated);
  // Coming back from a pushed post stops here: the bar is hidden again, but the list and the
  // playing post stay as they were.
  if (!isFirstLoad) return;
  isFirstLoad = false;
  SBFeaturedPostListPlayerView& view = playerView();
  view.playerListTableView().setSeparatorStyle(TableView::SeparatorStyle::None);
  view.loadingView().startAnimating();
  // The answer arrives through the subscriptions made in setViewModel, which is why create sets
  // the feed before the screen can appear.
  featuredPostPlayer_->dataSource()->nextCommand().execute();
}

void SBFeaturedPostListPlayerController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  // Undoes the hiding done in viewWillAppear, so the screen that takes over has its navigation
  // bar.
  if (NavigationController* stack = navigationController()) stack->setNavigationBarHidden(false, animated);
}

void SBFeaturedPostListPlayerController::pageLoaded() {
  // A page may arrive before there is a view to update; without this check the code below would
  // reach for views that do not exist yet.
  if (!isViewLoaded()) return;
  SBFeaturedPostListPlayerView& view = playerView();
  view.loadingView().stopAnimating();
  view.playerListTableView().setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  view.playerListTableView().reloadData();
  const bool hasData = featuredPostPlayer_->dataSource()->hasData();
  view.emptyListLabel().setHidden(hasData);
  // Only a page that finds nothing playing starts the first post, so a later page does not
  // interrupt the current one. The model is then read back from the player, so the screen shows
  // what the player actually took.
  if (hasData && !featuredPostPlayer_->modelPlaying()) {
    featuredPostPlayer_->setupPlayerWithPostModel(postAt(0));
    setCurrentPlayingModel(featuredPostPlayer_->modelPlaying());
  }
  // Needed when a post was already playing: the reload above rebuilt the rows, so the mark and the
  // selection have to be applied again.
  selectCurrentRow();
}

void SBFeaturedPostListPlayerController::pageFailed() {
  if (!isViewLoaded()) return;
  SBFeaturedPostListPlayerView& view = playerView();
  view.loadingView().stopAnimating();
  // The empty message stays hidden if earlier pages already gave posts, so a failed later page
  // leaves the list as it is.
  view.emptyListLabel().setHidden(featuredPostPlayer_->dataSource()->hasData());
}

std::shared_ptr<SBFeedPostViewModel> SBFeaturedPostListPlayerController::postAt(qint64 row) const {
  const auto& source = featuredPostPlayer_->dataSource();
  // With 20 posts, rows 0 to 19 pass, while -1 and 20 give null. Null also results when the item
  // is not a feed post, so callers have to check.
  if (row < 0 || row >= qint64(source->numberOfItemsInSection(0))) return nullptr;
  return std::dynamic_pointer_cast<SBFeedPostViewModel>(
      source->itemAtIndexPath({0, int(row)}).value<std::shared_ptr<SBBaseViewModel>>());
}

void SBFeaturedPostListPlayerController::selectCurrentRow() {
  const qint64 index = featuredPostPlayer_->getCurrentPlayIndex();
  SBFeaturedPostListPlayerView& view = playerView();
  // The player's own more button carries the current row in its tag, just as the row buttons do,
  // so that its sheet concerns the playing post.
  view.moreButton().setTag(index);
  // Only the cells on screen are updated here; a row scrolled in later gets its mark in
  // cellForRow. With index 3 and rows 2 to 6 visible, row 3 is marked and the other four are
  // cleared.
  for (const IndexPath& shown : view.playerListTableView().indexPathsForVisibleRows()) {
    if (auto* cell = dynamic_cast<SBSonbrixRadioPlayListCell*>(view.playerListTableView().cellForRow(shown)))
      cell->setCurrentPlayItem(shown.row == index);
  }
  if (index != SBFeaturedPostMediaPlayer::notFound) {
    view.playerListTableView().selectRow({0, int(index)}, true, TableView::ScrollPosition::Top);
  }
}

void SBFeaturedPostListPlayerController::setCurrentPlayingModel(std::shared_ptr<SBFeedPostViewModel> post) {
  currentPlayingModel_ = std::move(post);
  if (!currentPlayingModel_) {
    // Ends the like updates of the former post. The labels are left as they are, and no view is
    // touched on this path.
    liked_ = {};
    return;
  }
  SBFeaturedPostListPlayerView& view = playerView();
  view.titleLabel().setText(SBRadioLook::songTitle(*currentPlayingModel_));
  view.artistLabel().setText(SBRadioLook::ownerName(*currentPlayingModel_));
  // Must follow the assignment of currentPlayingModel_, as must showCollabButton, which
  // dereferences it without a check.
  selectCurrentRow();
  showCollabButton();
  const auto model = currentPlayingModel_->postModel();
  const std::weak_ptr<Button> like = std::static_pointer_cast<Button>(view.likeButton().shared_from_this());
  // The new subscription takes the place of the former post's, so a like on that earlier post no
  // longer changes the button. The button is captured weakly, and repeated equal values are
  // filtered out before they reach it.
  liked_ = model ? model->isLikedSignal()
                       .distinctUntilChanged()
                       .deliverOn(SBModelSchedulers::main())
                       .subscribeNext([like](const QVariant& liked) {
                         if (const auto button = like.lock()) button->setSelected(liked.toBool());
                       })
                 : platform::reactive::ScopedDisposable();
}

// The user's own post offers "Edit" there, which this screen does not.
void SBFeaturedPostListPlayerController::showCollabButton() {
  Button& collab = playerView().collabButton();
  const auto action = currentPlayingModel_->rightActionButton();
  // The test is on the localized title, so it depends on the action and this screen using the same
  // wording for "Edit"; a change to either text would make the button appear on the user's own
  // posts.
  if (!action || action->title() == playerText("Edit")) {
    collab.setHidden(true);
    return;
  }
  collab.setHidden(false);
  // A disabled action still shows its button, which then ignores touches.
  collab.setUserInteractionEnabled(action->enabled());
  collab.setTitle(action->title());
  collab.setImage(sb_ImageNamed(action->imageName()).uprightBitmap());
  collab.setTitleColor(action->tintColor());
  collab.setBackgroundColor(action->backgroundColor());
}

// A post whose video failed cannot be started, and the screen says why.
void SBFeaturedPostListPlayerController::readyToPlay(bool ready) {
  SBFeaturedPostListPlayerView& view = playerView();
  // Remembered beyond this call: it makes didSelectPlayButton do nothing and keeps the button
  // disabled if the list ends on this post.
  currentFailed_ = !ready;
  if (!ready) {
    view.playButton().setEnabled(false);
    view.playbackMessageLabel().setText(playerText("This video cannot be played"));
    view.playbackMessageLabel().setHidden(false);
    showPlaying(false);
    resetTimes();
    return;
  }
  view.playbackMessageLabel().setHidden(true);
  view.mediaPlayerView().mediaPlayer().setPlayer(featuredPostPlayer_->avPlayer());
  view.playButton().setEnabled(true);
  view.timeSlider().setMinimumValue(0);
  // The slider runs in seconds, so its value can go straight to seekToProgressTime and progress
  // can be written back unconverted. For a 180-second video, a thumb one third along reads 60.
  view.timeSlider().setMaximumValue(featuredPostPlayer_->duration());
  setPlayerTimeStatus();
  featuredPostPlayer_->play();
  showPlaying(true);
  const std::weak_ptr<SBFeaturedPostListPlayerController> weak = self();
  // Moves the slider and both time labels once a second. The block is stored in the player this
  // screen owns, hence the weak capture.
  featuredPostPlayer_->setNotificationInterval(1.0, [weak](double seconds) {
    const auto screen = weak.lock();
    if (!screen) return;
    screen->playerView().timeSlider().setValue(seconds);
    screen->setPlayerTimeStatus();
  });
}

void SBFeaturedPostListPlayerController::itemChanged(const std::shared_ptr<SBFeedPostViewModel>& next) {
  SBFeaturedPostListPlayerView& view = playerView();
  // Without a next post the current one stays on screen, paused. currentFailed_ still describes
  // it, so the button comes back only if its video could be played.
  if (!next) {
    featuredPostPlayer_->pause();
    view.playButton().setSelected(false);
    view.playButton().setEnabled(!currentFailed_);
    return;
  }
  // The next post's player comes once its video has loaded; the last frame of the one
  // before must not stand in for it meanwhile.
  view.mediaPlayerView().mediaPlayer().setPlayer(featuredPostPlayer_->avPlayer());
  view.playButton().setSelected(false);
  // Stays disabled until readyToPlay reports that the new video can play.
  view.playButton().setEnabled(false);
  view.playbackMessageLabel().setHidden(true);
  view.timeSlider().setMinimumValue(0);
  view.timeSlider().setMaximumValue(1);
  resetTimes();
  setCurrentPlayingModel(next);
}

void SBFeaturedPostListPlayerController::resetTimes() {
  SBFeaturedPostListPlayerView& view = playerView();
  view.timeSlider().setValue(0);
  view.currentTimeLabel().setText(SBSonbrixRadioViewController::convertTimeInterval(0));
  view.remainingTimeLabel().setText(QLatin1Char('-') + SBSonbrixRadioViewController::convertTimeInterval(0));
}

void SBFeaturedPostListPlayerController::setPlayerTimeStatus() {
  SBFeaturedPostListPlayerView& view = playerView();
  // Time is taken from the player and not from the slider. At 75 seconds of a 200-second video,
  // the labels get 75 and, after the minus sign, 125.
  const double elapsed = featuredPostPlayer_->progressTime();
  view.currentTimeLabel().setText(SBSonbrixRadioViewController::convertTimeInterval(elapsed));
  view.remainingTimeLabel().setText(
      QLatin1Char('-') + SBSonbrixRadioViewController::convertTimeInterval(featuredPostPlayer_->duration() - elapsed));
}

// Changes appearance only; callers start or pause the player themselves. The button switches at
// once, while the overlay controls fade out for playing and in for paused. The animation block
// holds the view weakly, so it does nothing if the view has gone.
void SBFeaturedPostListPlayerController::showPlaying(bool playing) {
  SBFeaturedPostListPlayerView& view = playerView();
  view.playButton().setSelected(playing);
  const std::weak_ptr<SBFeaturedPostListPlayerView> shown = playerView_;
  View::animate(fadeSeconds, [shown, playing] {
    const auto screen = shown.lock();
    if (!screen) return;
    screen->mediaPlayerView().setAlpha(1);
    screen->playerOverlayControlsView().setAlpha(playing ? 0 : 1);
  });
}

void SBFeaturedPostListPlayerController::didSelectPlayButton() {
  // The disabled button alone is not enough, because taps on the video area arrive here as well
  // through didSelectMediaPlayer.
  if (currentFailed_) return;
  if (featuredPostPlayer_->isPlayingItem()) {
    featuredPostPlayer_->pause();
    showPlaying(false);
    return;
  }
  featuredPostPlayer_->play();
  showPlaying(true);
}

void SBFeaturedPostListPlayerController::didSelectMediaPlayer() { didSelectPlayButton(); }

void SBFeaturedPostListPlayerController::didSelectNextItem() {
  // Done before the player moves on, so that times reported during the call are not overwritten
  // with zeros.
  resetTimes();
  featuredPostPlayer_->playNextItem();
}

void SBFeaturedPostListPlayerController::didSelectPreviousItem() {
  resetTimes();
  featuredPostPlayer_->playPreviousItem();
}

void SBFeaturedPostListPlayerController::didSeeKTime() {
  featuredPostPlayer_->seekToProgressTime(playerView().timeSlider().value());
}

void SBFeaturedPostListPlayerController::likeButtonPressed() {
  if (!currentPlayingModel_ || !currentPlayingModel_->postModel()) return;
  // The flag must be cleared before the command runs, so that this press is not carried out under
  // a double-tap mark left from earlier. The button's selected state is not set here; it follows
  // the model's like signal.
  currentPlayingModel_->postModel()->setDoubleTapLike(false);
  currentPlayingModel_->likeCommand().execute(QVariant::fromValue(playerView().likeButton().shared_from_this()));
}

void SBFeaturedPostListPlayerController::rightActionButtonPressed() {
  if (!currentPlayingModel_) return;
  currentPlayingModel_->actionButtonCommand().execute(
      QVariant::fromValue(playerView().collabButton().shared_from_this()));
}

void SBFeaturedPostListPlayerController::listenButtonPressed() {
  if (currentPlayingModel_) currentPlayingModel_->listenMusicCommand().subscribe({});
}

void SBFeaturedPostListPlayerController::didSelectArtist() {
  if (!currentPlayingModel_ || !viewModel_) return;
  const auto owner = SBRadioLook::owner(*currentPlayingModel_, viewModel_->viewManager());
  if (!owner) return;
  // Both the owner and its command may be absent, in which case a tap on the name does nothing.
  if (auto select = owner->selectCommand()) {
    select->execute(QVariant::fromValue(playerView().artistLabel().shared_from_this()));
  }
}

void SBFeaturedPostListPlayerController::didSelectMenuCloseButton() {
  featuredPostPlayer_->pause();
  // The blocks are emptied and the video layer is detached before the pop, so no report from the
  // player reaches the screen while it leaves. They are installed only in viewDidLoad, so this
  // screen is not meant to resume afterwards.
  featuredPostPlayer_->setPerformBlockOnReadyToPlay({});
  featuredPostPlayer_->setPerformBlockOnFinishedItemPlay({});
  featuredPostPlayer_->setNotificationInterval(1.0, {});
  playerView().mediaPlayerView().mediaPlayer().setPlayer(nullptr);
  if (viewModel_) viewModel_->viewManager()->pop();
}

int SBFeaturedPostListPlayerController::numberOfRows(TableView&, int) {
  return int(featuredPostPlayer_->dataSource()->numberOfItemsInSection(0));
}

std::shared_ptr<TableViewCell> SBFeaturedPostListPlayerController::cellForRow(TableView& table,
                                                                              const IndexPath& indexPath) {
  auto row = std::static_pointer_cast<SBSonbrixRadioPlayListCell>(
      table.dequeueReusableCell(SBSonbrixRadioPlayListCell::cellReuseIdentifier));
  row->setPlayListModel(postAt(indexPath.row));
  row->setCurrentPlayItem(indexPath.row == featuredPostPlayer_->getCurrentPlayIndex());
  // Written on every pass because cells are reused: a cell that showed row 2 may now show row 14,
  // and its sheet must act on row 14.
  row->moreButton().setTag(indexPath.row);
  // A reused cell keeps its action. Adding another each time would make one tap open several
  // sheets.
  if (!row->moreButton().hasActions()) {
    row->moreButton().addAction(TouchUpInside,
                                [this](Control& sender) { didPressMoreButton(static_cast<Button&>(sender)); });
  }
  return row;
}

void SBFeaturedPostListPlayerController::didSelectRow(TableView&, const IndexPath& indexPath) {
  playerView().moreButton().setTag(indexPath.row);
  featuredPostPlayer_->setupPlayerWithPostModel(postAt(indexPath.row));
  // Read back from the player instead of reusing the tapped row's post, so that the labels agree
  // with what the player holds.
  setCurrentPlayingModel(featuredPostPlayer_->modelPlaying());
}

// The sheet acts on the row its button names, not on the post that plays.
void SBFeaturedPostListPlayerController::didPressMoreButton(Button& sender) {
  // Also covers viewPostAt and reportPostAt, which are reached from this sheet and use viewModel_
  // without a check of their own.
  if (!viewModel_) return;
  // The number is copied when the sheet opens, so a later change of the button's tag does not
  // redirect the chosen action.
  const qint64 row = sender.tag();
  const std::weak_ptr<SBFeaturedPostListPlayerController> weak = self();
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  sheet->addAction(AlertAction::make(playerText("View Post"), AlertAction::Style::Default, [weak, row](AlertAction&) {
    if (const auto screen = weak.lock()) screen->viewPostAt(row);
  }));
  sheet->addAction(
      AlertAction::make(playerText("Report issue"), AlertAction::Style::Default, [weak, row](AlertAction&) {
        if (const auto screen = weak.lock()) screen->reportPostAt(row);
      }));
  sheet->addAction(AlertAction::make(playerText("Cancel"), AlertAction::Style::Cancel));
  viewModel_->viewManager()->showActionSheet(sheet, *this, SBActionSender(sender.shared_from_this()));
}

void SBFeaturedPostListPlayerController::viewPostAt(qint64 row) {
  const auto post = postAt(row);
  const auto model = post ? post->postModel() : nullptr;
  const auto factory = model ? model->modelFactory() : nullptr;
  // The factory is null if the row is out of range, the post has no model or the model has no
  // factory, so this one test covers all three and makes *post valid below.
  if (!factory) return;
  // Stops playback before another screen covers this one.
  if (featuredPostPlayer_->isPlayingItem()) {
    featuredPostPlayer_->pause();
    playerView().playButton().setSelected(false);
  }
  viewModel_->viewManager()->pushViewModel(
      SBFeedViewModel::create(factory->feedModelFromPostId(SBRadioLook::postId(*post)), post->viewManager()));
  if (NavigationController* stack = navigationController()) {
    NavigationBar& bar = stack->navigationBar();
    bar.style().barTintColor = Qt::white;
    bar.style().tintColor = sbFeedVeryDarkTextColor();
    bar.setTitleTextAttributes(mediumSBFeedFontWithSize(16), sbFeedVeryDarkTextColor());
    // The colours and title attributes are set first and then applied together by this call.
    bar.applyStyle();
  }
}

void SBFeaturedPostListPlayerController::reportPostAt(qint64 row) {
  const auto post = postAt(row);
  if (!post || !post->postModel()) return;
  auto reasons = std::make_shared<SBReportReasonsViewModel>(
      SBReportReasonsModel::forFeedPost(post->postModel(), post->postModel()->sessionModel()),
      viewModel_->viewManager());
  // Has to be set before the next line, which moves the view model away.
  reasons->setReportType(1);
  viewModel_->viewManager()->presentViewModel(std::move(reasons));
}
