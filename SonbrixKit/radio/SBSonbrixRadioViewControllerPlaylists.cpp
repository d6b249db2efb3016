// The radio screen's playlists: which list plays and how it loads, the two tables,
// the last-played playlists, the first run and the editing of the user's own list.
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioActionHeaderCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayListCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlaylistHeaderCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioView.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;
using platform::reactive::Signal;

namespace {
// These texts are kept in English and passed through SBRadioLook::localized where they are shown,
// so a changed wording also has to be changed in the translations.
const QString addItemsText = QStringLiteral("Select add items to begin building your playlist");
const QString noItemsText = QStringLiteral("No items available");
const QString retrievalError = QStringLiteral("There was an error retrieving this playlist, please try again");

}  // namespace

// Describes the official account with the same three keys as an entry of the last played
// playlists: name, profile id and picture address. It can therefore be stored in that list or
// passed to handleLastPlaylistSelectionWithUserDictionary like any other entry. The configuration
// is read afresh on each call.
QVariantMap SBSonbrixRadioViewController::getVocalyneUserDictionary() {
  const auto configuration = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  return {{userPlaylistNameKey, officialPlaylistName},
          {userProfileIDKey, configuration.officialAccountProfileId},
          {userProfileURLKey, configuration.officialAccountPictureURL}};
}

qsizetype SBSonbrixRadioViewController::postCount() const {
  const auto source = radioPlayer_->currentDataSource();
  return source ? source->currentData().size() : 0;
}

// The one checked way from a row to its post. A missing source, a row outside the list or an item
// that is not a feed post gives null, so callers test the result instead of checking the range
// first.
std::shared_ptr<SBFeedPostViewModel> SBSonbrixRadioViewController::postAt(qint64 row) const {
  const auto source = radioPlayer_->currentDataSource();
  if (!source || row < 0 || row >= source->currentData().size()) return nullptr;
  return std::dynamic_pointer_cast<SBFeedPostViewModel>(
      source->currentData().at(row).value<std::shared_ptr<SBBaseViewModel>>());
}

// This looks at the count alone, so it is also true while the user's own list is still waiting for
// its first page.
bool SBSonbrixRadioViewController::ownPlaylistIsEmpty() const {
  return radioPlayer_->isPlayingUserPlaylist() && postCount() == 0;
}

// Makes a list current for both the screen and the player and listens for its pages, but requests
// nothing. It sets needsDataRequest_, and the caller decides when to load, through requestList or
// fetchOwnerThenRequest.
void SBSonbrixRadioViewController::setViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  // The list that is already current in both places is left as it is, with its subscriptions and
  // data; just the loading state is cleared. Null does not count as already current.
  if (viewModel && viewModel == radioPlayer_->currentViewModel() && viewModel == viewModel_) {
    loadingData_ = false;
    return;
  }
  if (const auto playlist = SBRadioLook::playlistOf(viewModel)) {
    SBSettings::sharedInstance().setLastPlayedPlaylistID(playlist->userPlaylistID());
  }
  // The argument is empty after the move, so everything below has to use viewModel_.
  viewModel_ = std::move(viewModel);
  radioPlayer_->setViewModel(viewModel_);
  needsDataRequest_ = true;
  const auto source = radioPlayer_->currentDataSource();
  if (!source) return;
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  const auto main = SBModelSchedulers::main();
  // A closed screen ignores pages that arrive late.
  pageSubscription_ =
      source->nextCommand()
          .executionSignals()
          .map([](const QVariant& page) { return QVariant::fromValue(page.value<Signal>().catchTo(Signal::empty())); })
          .switchToLatest()
          .deliverOn(main)
          .subscribeNext([weak](const QVariant&) {
            if (const auto screen = weak.lock()) screen->listLoaded();
          });
  errorSubscription_ = source->nextCommand().errors().deliverOn(main).subscribeNext([weak](const QVariant&) {
    if (const auto screen = weak.lock()) screen->listFailed();
  });
}

// Only the profile id of the descriptor is used here. Its name goes to the title in
// handleLastPlaylistSelectionWithUserDictionary, and name and picture go to the owner in
// fetchOwnerThenRequest.
std::shared_ptr<SBFeedViewModel> SBSonbrixRadioViewController::viewModelForLastPlayedDictionary(
    const QVariantMap& descriptor) const {
  auto playlist = std::make_shared<SBUserFeedPlaylistModel>(radioPlayer_->sessionModel(),
                                                            descriptor.value(userProfileIDKey).toString());
  return SBFeedViewModel::create(std::move(playlist), radioPlayer_->viewManager());
}

void SBSonbrixRadioViewController::startList() {
  SBSonbrixRadioView& radio = radioView();
  // Set before the table reloads: numberOfRows answers 0 while this is true, so the old rows
  // disappear and the spinner stands alone. listLoaded and listFailed clear it again.
  loadingData_ = true;
  radio.playlistTableView().setTableFooterView(nullptr);
  radio.hideInfoPlaylistLabel();
  radio.playlistTableView().reloadData();
  radio.playlistTableView().setSeparatorStyle(TableView::SeparatorStyle::None);
  radio.loadingView().startAnimating();
}

void SBSonbrixRadioViewController::requestList() {
  startList();
  // Cleared before the command runs, so code that checks the flag later does not request the same
  // list a second time.
  needsDataRequest_ = false;
  if (const auto source = radioPlayer_->currentDataSource()) source->nextCommand().execute();
}

void SBSonbrixRadioViewController::showPlaylistTip() {
  // Recorded before the tip is shown, so that listLoaded, which runs for every page, brings it up
  // just once.
  SBSettings::sharedInstance().setDidShowStreamPlaylistOnboard(true);
  SBSonbrixRadioView& radio = radioView();
  // The button's bounds are converted to the radio view's coordinates. For a centre at (100, 30)
  // the tip points at a 20 by 20 rectangle that starts at (88, 20).
  const QRectF button = radio.currentPlaylistButton().convertRect(radio.currentPlaylistButton().bounds(), &radio);
  showTipWithMessage(SBRadioLook::localized(QStringLiteral("Playlists")),
                     QRectF(button.center().x() - 12, button.center().y() - 10, 20, 20), PopTipView::Direction::Down);
}

// Runs after each page that arrives, not just the first. It ends the waiting state, shows the rows
// or the empty message, and sets up a post only if the player has none, so a further page does not
// disturb what is playing.
void SBSonbrixRadioViewController::listLoaded() {
  SBSonbrixRadioView& radio = radioView();
  if (refreshPlaylistControl_->isRefreshing()) refreshPlaylistControl_->endRefreshing();
  radio.loadingView().stopAnimating();
  if (!SBSettings::sharedInstance().didShowStreamPlaylistOnboard()) showPlaylistTip();
  // This has to come before the reloads below; while it is true the table reports no rows and the
  // new posts would not show.
  loadingData_ = false;
  radio.playlistTableView().setTableFooterView(nullptr);
  const qsizetype count = postCount();
  if (count > 0) {
    radio.hideInfoPlaylistLabel();
    radio.playlistTableView().setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    radio.playlistTableView().reloadData();
    if (!radioPlayer_->modelPlaying()) {
      radio.playButton().setEnabled(false);
      // The saved row is used only if it exists in what has loaded. With 5 posts a saved 3 sets up
      // row 3, while a saved 7 falls back to row 0.
      const qint64 saved = SBSettings::sharedInstance().lastPlayedPlaylistIndex();
      setUpPostAt(saved > 0 && saved < count ? saved : 0);
    }
    scrollToCurrentPost(TableView::ScrollPosition::Middle);
  } else {
    showEmptyListMessage();
    radio.playlistTableView().setSeparatorStyle(TableView::SeparatorStyle::None);
    radio.playlistTableView().reloadData();
  }
  // The navigation bar has one right-hand place. The Edit button is put there only when neither
  // the onboarding view nor the panel of playlists is showing, since the panel keeps its own Done
  // button in that place.
  if (radioPlayer_->isPlayingUserPlaylist() && radio.onboardRadioView().isHidden() && !playlistsPanelShows()) {
    setupUserPlaylistEditButton();
  }
}

void SBSonbrixRadioViewController::showEmptyListMessage() {
  radioView().showInfoPlaylistLabelWithMessage(
      SBRadioLook::localized(radioPlayer_->isPlayingUserPlaylist() ? addItemsText : noItemsText));
}

// The counterpart of listLoaded for a failed request. The refresh control and the spinner are both
// stopped, as either may have been running, and loadingData_ is cleared before the reload so that
// posts already in the source show again.
void SBSonbrixRadioViewController::listFailed() {
  SBSonbrixRadioView& radio = radioView();
  if (refreshPlaylistControl_->isRefreshing()) refreshPlaylistControl_->endRefreshing();
  radio.showInfoPlaylistLabelWithMessage(SBRadioLook::localized(noItemsText));
  radio.loadingView().stopAnimating();
  loadingData_ = false;
  radio.playlistTableView().reloadData();
  showAlert({}, SBRadioLook::localized(retrievalError));
}

// The row may be one that has no post; the player is then given null. The screen takes its model
// back from the player instead of using postAt again, so both refer to the same post.
void SBSonbrixRadioViewController::setUpPostAt(qint64 row) {
  radioView().playActivityIndicatorView().startAnimating();
  radioPlayer_->setupPlayerWithPostModel(postAt(row));
  setCurrentPlayingModel(radioPlayer_->modelPlaying());
}

void SBSonbrixRadioViewController::scrollToCurrentPost(TableView::ScrollPosition position) {
  const qint64 current = radioPlayer_->getCurrentPlayIndex();
  if (current == SBSonbrixRadioPlayer::noPlayIndex) return;
  TableView& table = radioView().playlistTableView();
  // The check asks the table, not the data source. While a list loads the table has no rows even
  // if the source holds posts, and scrolling to a row it does not have would be out of range.
  // Posts are in section 1, below the action row.
  if (table.numberOfSections() > 1 && current < table.numberOfRows(1)) {
    table.scrollToRow({1, int(current)}, position, true);
  }
}

// Gives "Playlist: My Playlist" for the user's own list, whatever name is passed, and for a name
// such as anna "Playlist: @anna". With no name just the first part remains.
void SBSonbrixRadioViewController::setPlaylistTitleName(const QString& name) {
  const auto font = boldSBFeedFontWithSize(14);
  AttributedString title(QStringLiteral("%1: ").arg(SBRadioLook::localized(QStringLiteral("Playlist"))), font,
                         Qt::white);
  if (radioPlayer_->isPlayingUserPlaylist()) {
    title.append(SBRadioLook::localized(QStringLiteral("My Playlist")), font, sbFeedBlueColor());
  } else if (!name.isEmpty()) {
    title.append(QStringLiteral("@%1").arg(name), font, sbFeedBlueColor());
  }
  // Stored before the view is checked, so a title set while the view is not loaded is kept. With a
  // view, the label fades out, changes its text while invisible and fades in again.
  currentPlaylistName_ = title;
  if (!isViewLoaded()) return;
  auto label = std::static_pointer_cast<Label>(radioView().headerPlayListLabel().shared_from_this());
  View::animate(
      0.2, [label] { label->setAlpha(0); },
      [label, title](bool) {
        label->setAttributedText(title);
        View::animate(0.22, [label] { label->setAlpha(1); });
      });
}

// The owner of a descriptor is fetched first: an owner with no playlist gets their
// latest posts played instead.
void SBSonbrixRadioViewController::fetchOwnerThenRequest(const QVariantMap& descriptor, bool forNewViewModel) {
  QXKUser user;
  user.userId = descriptor.value(userProfileIDKey).toString();
  user.username = descriptor.value(userPlaylistNameKey).toString();
  user.profileImageUrl = QUrl(descriptor.value(userProfileURLKey).toString());
  const auto owner = SBUserModel::fromUser(user, radioPlayer_->sessionModel());
  // The waiting state starts before the owner is fetched, so the spinner covers both requests. An
  // owner that cannot be created goes through listFailed, which ends that state.
  startList();
  if (!owner) return listFailed();
  auto screen = self();
  ownerFetch_ = owner->fetch()
                    .deliverOn(SBModelSchedulers::main())
                    .subscribe({{},
                                [screen](const platform::foundation::Error&) {
                                  screen->loadingData_ = false;
                                  screen->listFailed();
                                },
                                [screen, owner, forNewViewModel] {
                                  if (const auto playlist = SBRadioLook::playlistOf(screen->viewModel_)) {
                                    // Decided before the posts are requested, because it settles
                                    // which posts are played. A playlist count of 12 gives false;
                                    // a count of 0, or no count at all, gives true.
                                    playlist->setUseOpenPosts(owner->counts().playlist.value_or(0) == 0);
                                  }
                                  // setViewModel had set needsDataRequest_ for the new list. If it
                                  // is already cleared when the owner arrives, something else has
                                  // requested the list in the meantime and a second request is
                                  // skipped. The initial load passes false and requests in any
                                  // case.
                                  if (forNewViewModel && !screen->needsDataRequest_) return;
                                  screen->needsDataRequest_ = false;
                                  // The command is run directly instead of through requestList,
                                  // because startList was already called before the fetch.
                                  if (const auto source = screen->radioPlayer_->currentDataSource())
                                    source->nextCommand().execute();
                                }});
}

void SBSonbrixRadioViewController::handleLastPlaylistInitalLoad() {
  // Takes the pending descriptor and leaves the member empty, so the same stored descriptor is not
  // used twice.
  const QVariantMap descriptor = std::exchange(loadPlaylistDictionary_, {});
  fetchOwnerThenRequest(descriptor, false);
}

void SBSonbrixRadioViewController::handleLastPlaylistSelectionWithUserDictionary(const QVariantMap& descriptor) {
  // The view model is set first: the fetch's completion writes useOpenPosts to the playlist of
  // viewModel_ and reads needsDataRequest_, and both have to belong to the new list by then.
  setViewModel(viewModelForLastPlayedDictionary(descriptor));
  fetchOwnerThenRequest(descriptor, true);
  setPlaylistTitleName(descriptor.value(userPlaylistNameKey).toString());
}

// Ends the first run. The official playlist joins the last played ones, and it also starts playing
// if no list is set or the set one is the user's own. Any other list that was already chosen stays
// and is loaded if that has not happened yet.
void SBSonbrixRadioViewController::handleOnBoardDisplay() {
  auto& settings = SBSettings::sharedInstance();
  settings.setDidShowStreamOnboard(true);
  QVariantList lastPlayed = settings.lastPlayedPlayLists();
  lastPlayed.append(getVocalyneUserDictionary());
  settings.setLastPlayedPlayLists(lastPlayed);
  if (!viewModel_ || viewModel_ == radioPlayer_->userPlaylistViewModel()) {
    handleLastPlaylistSelectionWithUserDictionary(getVocalyneUserDictionary());
  } else if (needsDataRequest_) {
    requestList();
  }
}

// Stops through the play button's handler, but only while an item plays, then empties both the
// player and the screen's model. listLoaded sets up a post only when the player holds none, so the
// next list can begin with a post of its own.
void SBSonbrixRadioViewController::stopCurrentPost() {
  if (radioPlayer_->isPlayingItem()) didSelectPlayButton();
  radioPlayer_->setupPlayerWithPostModel(nullptr);
  setCurrentPlayingModel(nullptr);
}

void SBSonbrixRadioViewController::handlePlayPlaylistModelForSearchRequest(std::shared_ptr<SBFeedViewModel> viewModel) {
  const auto incoming = SBRadioLook::playlistOf(viewModel);
  const auto current = SBRadioLook::playlistOf(viewModel_);
  // A search result for the playlist that is already set changes nothing, and the music goes on.
  // The comparison is by playlist id because the search brings its own view model; if either side
  // has no playlist, the new one is taken.
  if (incoming && current && incoming->userPlaylistID() == current->userPlaylistID()) return;
  if (nowPlayingShows()) didPressModeButton();
  checkAddMenuCloseButton();
  setViewModel(std::move(viewModel));
  // Edit mode and the right-hand button belong to the list that has just been replaced, so both
  // are dropped without animation.
  radioView().playlistTableView().setEditing(false, false);
  navigationItem().setRightBarButtonItem(nullptr);
  stopCurrentPost();
  if (needsDataRequest_) {
    requestList();
    radioView().playlistListTableView().reloadData();
  }
}

// Starts the current list over. Edit mode ends first, playback stops, and the saved row goes back
// to 0 so that listLoaded begins with the first post and not with a row of the old order.
void SBSonbrixRadioViewController::refreshPlaylist() {
  if (editingPlaylist()) handlePlaylistEdit();
  stopCurrentPost();
  startList();
  needsDataRequest_ = false;
  SBSettings::sharedInstance().setLastPlayedPlaylistIndex(0);
  // The reload is forced and the old posts are cleared before the command runs, so the request
  // starts from an empty list.
  if (const auto playlist = SBRadioLook::playlistOf(radioPlayer_->currentViewModel())) playlist->forceFullReload();
  if (const auto source = radioPlayer_->currentDataSource()) {
    source->setCurrentData({});
    source->nextCommand().execute();
  }
}

// The playlist table: the action row, then the posts.

int SBSonbrixRadioViewController::numberOfSections(TableView&) { return 2; }

// Serves both tables. The panel has one row for the user's own playlist and then the last played
// ones. In the playlist table, 12 posts give 1 and 12 rows, an empty playlist of the user's own
// gives 1 and 0, so that Add Items stays within reach, and any other empty list gives 0 and 0.
// While loading both sections are empty.
int SBSonbrixRadioViewController::numberOfRows(TableView& table, int section) {
  if (&table == &radioView().playlistListTableView()) {
    return section == 0 ? 1 : int(SBSettings::sharedInstance().lastPlayedPlayLists().size());
  }
  if (loadingData_) return 0;
  if (section == 1) return int(postCount());
  return postCount() > 0 || radioPlayer_->isPlayingUserPlaylist() ? 1 : 0;
}

double SBSonbrixRadioViewController::heightForRow(TableView& table, const IndexPath& indexPath) {
  if (&table == &radioView().playlistListTableView()) return SBSonbrixRadioPlaylistHeaderCell::rowHeight;
  return indexPath.section == 0 ? 50 : SBSonbrixRadioPlayListCell::rowHeight;
}

double SBSonbrixRadioViewController::heightForHeader(TableView& table, int section) {
  return &table == &radioView().playlistListTableView() && section == 1 ? 32 : 0;
}

std::shared_ptr<View> SBSonbrixRadioViewController::viewForHeader(TableView& table, int section) {
  if (&table != &radioView().playlistListTableView() || section != 1) return nullptr;
  auto header = std::make_shared<View>();
  header->setBackgroundColor(QColor(32, 32, 32));
  auto label = std::make_shared<Label>(QRectF(0, 0, table.bounds().width(), 32));
  label->setText(QStringLiteral(" %1").arg(SBRadioLook::localized(QStringLiteral("Last Played:"))));
  label->setFont(boldSBFeedFontWithSize(14));
  label->setTextColor(Qt::white);
  header->addSubview(std::move(label));
  return header;
}

std::shared_ptr<TableViewCell> SBSonbrixRadioViewController::cellForRow(TableView& table, const IndexPath& indexPath) {
  if (&table == &radioView().playlistListTableView()) {
    auto row = std::static_pointer_cast<SBSonbrixRadioPlaylistHeaderCell>(
        table.dequeueReusableCell(SBSonbrixRadioPlaylistHeaderCell::cellReuseIdentifier));
    if (indexPath.section == 0) {
      const auto me = radioPlayer_->sessionModel()
                          ? SBUserModel::withCurrentUserSessionModel(radioPlayer_->sessionModel())
                          : nullptr;
      row->showPlaylist(SBRadioLook::localized(QStringLiteral("My Playlist")), me ? me->profileImageUrl() : QUrl());
    } else {
      // QVariantList::value gives an invalid variant for a row beyond the end, which becomes an
      // empty map, so a shortened list leads to a blank row and not to an out-of-range access.
      const QVariantMap descriptor = SBSettings::sharedInstance().lastPlayedPlayLists().value(indexPath.row).toMap();
      row->showPlaylist(descriptor.value(userPlaylistNameKey).toString(),
                        QUrl(descriptor.value(userProfileURLKey).toString()));
    }
    return row;
  }
  if (indexPath.section == 0) {
    auto action = std::static_pointer_cast<SBSonbrixRadioActionHeaderCell>(
        table.dequeueReusableCell(SBSonbrixRadioActionHeaderCell::cellReuseIdentifier));
    // Cells are reused, so the action is attached only to a button that has none. Without the
    // check each reuse would add another handler and one tap would act several times.
    if (!action->actionButton().hasActions()) {
      action->actionButton().addAction(TouchUpInside, [this](Control&) { didPressActionButton(); });
    }
    // The same condition decides in didPressActionButton what a tap does. Both have to change
    // together, or the button's title and its action will differ.
    if (editingPlaylist() || ownPlaylistIsEmpty()) {
      action->showAction(SBRadioLook::localized(QStringLiteral("Add Items")), sbFeedBlueColor(), sbFeedBlueColor());
    } else {
      action->showAction(SBRadioLook::localized(QStringLiteral("Shuffle Play")), sbFeedDarkBackgroundColor(),
                         sbFeedRedColor());
    }
    return action;
  }
  auto row = std::static_pointer_cast<SBSonbrixRadioPlayListCell>(
      table.dequeueReusableCell(SBSonbrixRadioPlayListCell::cellReuseIdentifier));
  row->setPlayListModel(postAt(indexPath.row));
  row->setCurrentPlayItem(indexPath.row == radioPlayer_->getCurrentPlayIndex());
  // Written on every fill, since a reused cell still carries the row it had before.
  // didPressMoreCellButton reads the tag to find the post.
  row->moreButton().setTag(indexPath.row);
  if (!row->moreButton().hasActions()) {
    row->moreButton().addAction(TouchUpInside,
                                [this](Control& more) { didPressMoreCellButton(static_cast<Button&>(more)); });
  }
  return row;
}

void SBSonbrixRadioViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  hideTip();
  if (&table != &radioView().playlistListTableView()) {
    // Tapping the row that is already current does nothing, so the post does not start over.
    if (indexPath.row != radioPlayer_->getCurrentPlayIndex()) setUpPostAt(indexPath.row);
    return;
  }
  table.deselectRow(indexPath, true);
  if (indexPath.section == 1) {
    const QVariantMap descriptor = SBSettings::sharedInstance().lastPlayedPlayLists().value(indexPath.row).toMap();
    const auto current = SBRadioLook::playlistOf(radioPlayer_->currentViewModel());
    // Choosing the playlist that is already set just closes the panel. Otherwise playback stops
    // and the saved row returns to 0 before the new list is requested, as that row belonged to the
    // old list.
    if (!current || current->userPlaylistID() != descriptor.value(userProfileIDKey).toString()) {
      stopCurrentPost();
      SBSettings::sharedInstance().setLastPlayedPlaylistIndex(0);
      handleLastPlaylistSelectionWithUserDictionary(descriptor);
    }
    return showViewPlayLists(false);
  }
  const bool registered =
      radioPlayer_->sessionModel() && SBModelServices::userIsRegistered(SBBaseModel(radioPlayer_->sessionModel()));
  // The user's own playlist needs an account. The sign-in opens and the panel stays as it is,
  // because the method returns before closing it.
  if (!registered) return showSignInOption();
  if (!radioPlayer_->isPlayingUserPlaylist()) {
    // The user's own view model is created the first time it is needed and has to exist before
    // setViewModel below is given it. The full reload is forced before requestList for the same
    // reason of order: the request should already see it.
    if (!radioPlayer_->userPlaylistViewModel()) radioPlayer_->setupUserPlaylistView();
    stopCurrentPost();
    setViewModel(radioPlayer_->userPlaylistViewModel());
    if (const auto own = radioPlayer_->userPlaylistModel()) own->forceFullReload();
    SBSettings::sharedInstance().setLastPlayedPlaylistIndex(0);
    setPlaylistTitleName(SBRadioLook::localized(QStringLiteral("My Playlist")));
    if (needsDataRequest_) requestList();
  }
  showViewPlayLists(false);
}

// Only post rows, and only those of the user's own playlist, can be edited; the action row and the
// panel cannot. commitEditingStyle asks again, as the playing list may have changed since the
// table offered the deletion.
bool SBSonbrixRadioViewController::canEditRow(TableView& table, const IndexPath& indexPath) {
  return &table == &radioView().playlistTableView() && indexPath.section == 1 && radioPlayer_->isPlayingUserPlaylist();
}

TableViewCell::EditingStyle SBSonbrixRadioViewController::editingStyleForRow(TableView& table,
                                                                             const IndexPath& indexPath) {
  return canEditRow(table, indexPath) ? TableViewCell::EditingStyle::Delete : TableViewCell::EditingStyle::None;
}

// A deletion is confirmed in a sheet first. The table's row is not touched here: it goes when the
// service has answered and removedFromPlaylist has taken the post out of the data source.
void SBSonbrixRadioViewController::commitEditingStyle(TableView& table, TableViewCell::EditingStyle style,
                                                      const IndexPath& indexPath) {
  if (style != TableViewCell::EditingStyle::Delete || !canEditRow(table, indexPath)) return;
  const auto post = postAt(indexPath.row);
  if (!post || !viewModel_) return;
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  sheet->addAction(AlertAction::make(SBRadioLook::localized(QStringLiteral("Remove from Playlist")),
                                     AlertAction::Style::Destructive, [weak, post](AlertAction&) {
                                       const auto screen = weak.lock();
                                       if (!screen) return;
                                       screen->runIfStillListed(
                                           post, [&](qint64 row) { screen->handleRemoveFromPlaylistAtIndex(row); });
                                     }));
  sheet->addAction(AlertAction::make(SBRadioLook::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  // The sheet is shown from the cell when the table has one for this row; otherwise it is shown
  // without a sender.
  if (TableViewCell* cell = table.cellForRow(indexPath)) {
    viewModel_->viewManager()->showActionSheet(sheet, *this, SBActionSender(cell->shared_from_this()));
  } else {
    viewModel_->viewManager()->showActionSheet(sheet, *this, SBActionSender());
  }
}

// The panel of playlists.

bool SBSonbrixRadioViewController::playlistsPanelShows() const {
  // The view is held weakly. Once it has gone the panel counts as not showing, so this can be
  // asked at any time.
  const auto radio = radioView_.lock();
  return radio && !radio->playlistListTableView().isHidden();
}

void SBSonbrixRadioViewController::didSelectViewPlaylists() {
  hideTip();
  // The panel cannot be opened or closed while a list loads.
  if (loadingData_) return;
  showViewPlayLists(!playlistsPanelShows());
}

// The text is a key that is localized here and then put in capitals, so callers pass plain
// English. The item owns the action, and setting it replaces whatever button stood on the right.
void SBSonbrixRadioViewController::setRightItem(const QString& text, std::function<void()> action) {
  auto item = BarButtonItem::withTitle(SBRadioLook::localized(text).toUpper(), BarButtonItem::Style::Plain,
                                       [action = std::move(action)](BarButtonItem&) { action(); });
  item->setTitleTextAttributes(boldSBFeedFontWithSize(14), Qt::white);
  navigationItem().setRightBarButtonItem(std::move(item));
}

void SBSonbrixRadioViewController::setupPlaylistDoneButton() {
  setTitle(SBRadioLook::localized(QStringLiteral("Playlists")));
  setRightItem(QStringLiteral("Done"), [this] { didSelectViewPlaylists(); });
}

void SBSonbrixRadioViewController::setupUserPlaylistEditButton() {
  setRightItem(QStringLiteral("Edit"), [this] { handlePlaylistEdit(); });
  checkAddMenuCloseButton();
}

void SBSonbrixRadioViewController::setupUserPlaylistEditDoneButton() {
  setRightItem(QStringLiteral("Done"), [this] { handlePlaylistEdit(); });
  navigationItem().setLeftBarButtonItem(nullptr);
}

void SBSonbrixRadioViewController::displayListenNowInfo() {
  // Recorded as soon as the view appears, so the introduction comes up once. When it is finished,
  // its delegate call puts the Done button in place, which showViewPlayLists leaves out while the
  // introduction is shown.
  SBSettings::sharedInstance().setDidShowStreamListenInfoOnboard(true);
  SBSonbrixRadioOnboardView& onboard = radioView().onboardRadioView();
  onboard.setHidden(false);
  onboard.setAlpha(0);
  onboard.setOnboardDelegate(this);
  auto shown = radioView().onboardRadioViewPointer();
  View::animate(0.2, [shown] { shown->setAlpha(1); });
}

void SBSonbrixRadioViewController::sbSonbrixRadioOnboardViewDidFinishDisplay(SBSonbrixRadioOnboardView&) {
  setupPlaylistDoneButton();
}

void SBSonbrixRadioViewController::showViewPlayLists(bool show) {
  SBSonbrixRadioView& radio = radioView();
  TableView& panel = radio.playlistListTableView();
  LayoutConstraint& top = radio.topPlaylistListTopConstraint();
  // The panel's resting place when closed is its own height below the header: a panel 400 high is
  // moved 400 down from its open position.
  const double hiddenTop = SBSonbrixRadioView::headerHeight + panel.bounds().height();
  std::weak_ptr<SBSonbrixRadioView> weakRadio = radioView_;
  if (show) {
    if (SBSettings::sharedInstance().didShowStreamListenInfoOnboard()) {
      setupPlaylistDoneButton();
    } else {
      displayListenNowInfo();
    }
    if (editingPlaylist()) handlePlaylistEdit();
    radio.hideInfoPlaylistLabel();
    panel.reloadData();
    panel.setContentOffset({0, 0});
    panel.setHidden(false);
    // The closed position is laid out at once and without animation, so that the change of the
    // constant that follows gives layoutAnimated a distance to slide over. Without this first
    // layout the panel would start from wherever it was last laid out.
    top.setConstant(hiddenTop);
    radio.setNeedsLayout();
    radio.layoutIfNeeded();
    top.setConstant(SBSonbrixRadioView::headerHeight);
    layoutAnimated([weakRadio] {
      if (const auto shown = weakRadio.lock()) {
        platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification,
                                                                       &shown->playlistListTableView());
      }
    });
    navigationItem().setLeftBarButtonItem(nullptr);
    return;
  }
  // Opening the panel hid the info label, so an empty list gets its message back here. A list that
  // is still loading is left alone, as listLoaded will decide.
  if (postCount() == 0 && !loadingData_) showEmptyListMessage();
  top.setConstant(hiddenTop);
  layoutAnimated([weakRadio] {
    // The panel is hidden in the callback and not right away, so the slide can be seen. Until then
    // playlistsPanelShows still answers true.
    if (const auto shown = weakRadio.lock()) shown->playlistListTableView().setHidden(true);
  });
  setTitle(SBRadioLook::localized(QStringLiteral("Now Playing")));
  if (radioPlayer_->isPlayingUserPlaylist()) {
    setupUserPlaylistEditButton();
  } else {
    navigationItem().setRightBarButtonItem(nullptr);
    checkAddMenuCloseButton();
  }
}

// Editing the user's own playlist.

void SBSonbrixRadioViewController::reloadActionRow() {
  TableView& table = radioView().playlistTableView();
  // The action row is missing while a list loads and in an empty list that is not the user's own,
  // so its presence is checked before it is reloaded.
  if (table.numberOfSections() > 0 && table.numberOfRows(0) > 0) table.reloadRows({{0, 0}});
}

bool SBSonbrixRadioViewController::editingPlaylist() const {
  const auto radio = radioView_.lock();
  return radio && radio->playlistTableView().isEditing();
}

void SBSonbrixRadioViewController::handlePlaylistEdit() {
  hideTip();
  TableView& table = radioView().playlistTableView();
  // The mode is switched before the action row reloads, because that row reads it to choose
  // between Add Items and Shuffle Play. Calling this method again leaves the mode, which is how
  // both the Edit and the Done button can use it.
  table.setEditing(!table.isEditing(), true);
  reloadActionRow();
  if (table.isEditing()) {
    setupUserPlaylistEditDoneButton();
  } else {
    setupUserPlaylistEditButton();
  }
  scrollToCurrentPost(TableView::ScrollPosition::None);
}

void SBSonbrixRadioViewController::didPressActionButton() {
  hideTip();
  if (editingPlaylist() || ownPlaylistIsEmpty()) {
    openAddItems();
    return;
  }
  // A list of one post has no order to shuffle, so nothing happens and no event is sent.
  if (postCount() <= 1) return;
  // The current item is stopped before the order changes. The table reloads after the shuffle so
  // that its rows and the mark on the current one are read again, and then the next item plays.
  if (radioPlayer_->isPlayingItem()) didSelectPlayButton();
  radioPlayer_->shuffleItemsToPlay();
  trackShufflePlay();
  radioView().playlistTableView().reloadData();
  radioPlayer_->playNextItem();
}

// The post is found again by its id when the service answers: the list may have
// changed meanwhile, and the row captured at the start may now hold another post.
void SBSonbrixRadioViewController::handleRemoveFromPlaylistAtIndex(qint64 index) {
  const auto post = postAt(index);
  const auto own = radioPlayer_->userPlaylistModel();
  if (!post || !own || !post->postModel()) return;
  // Noted before the request, together with the row, since by the time the answer comes the player
  // may point elsewhere. Playback of a post that is being removed stops at once, without waiting
  // for the service.
  const bool removingCurrent = index == radioPlayer_->getCurrentPlayIndex();
  if (removingCurrent && radioPlayer_->isPlayingItem()) didSelectPlayButton();
  if (nowPlayingShows()) didPressModeButton();
  radioView().loadingView().startAnimating();
  const QString removedId = SBRadioLook::postId(*post);
  std::weak_ptr<SBSonbrixRadioViewController> weak = self();
  own->removeMediaPostFromPlaylist(post->postModel()->mediaPost())
      .deliverOn(SBModelSchedulers::main())
      .subscribe({{},
                  [weak](const platform::foundation::Error&) {
                    const auto screen = weak.lock();
                    if (!screen) return;
                    screen->radioView().loadingView().stopAnimating();
                    screen->showAlert({},
                                      SBRadioLook::localized(QStringLiteral(
                                          "There was an error removing this item to your playlist, please try again")));
                  },
                  [weak, removedId, removingCurrent, index] {
                    const auto screen = weak.lock();
                    // The row is passed on only if the removed post was the current one. For any
                    // other post the optional is empty, and removedFromPlaylist leaves the player
                    // alone.
                    if (screen)
                      screen->removedFromPlaylist(removedId, removingCurrent ? std::optional(index) : std::nullopt);
                  }});
}

void SBSonbrixRadioViewController::removedFromPlaylist(const QString& postId, std::optional<qint64> playedRow) {
  SBSonbrixRadioView& radio = radioView();
  if (const auto source = radioPlayer_->currentDataSource()) {
    // The change is made on a copy and handed back whole through setCurrentData. An id that is no
    // longer in the list leaves the data as it was.
    QVariantList items = source->currentData();
    for (qsizetype row = 0; row < items.size(); ++row) {
      const auto post =
          std::dynamic_pointer_cast<SBFeedPostViewModel>(items.at(row).value<std::shared_ptr<SBBaseViewModel>>());
      if (post && SBRadioLook::postId(*post) == postId) {
        items.removeAt(row);
        break;
      }
    }
    source->setCurrentData(items);
  }
  const qsizetype left = postCount();
  if (left > 0) {
    radio.playlistTableView().reloadData();
  } else {
    radio.playlistTableView().setSeparatorStyle(TableView::SeparatorStyle::None);
    radio.playlistTableView().reloadData();
    radio.showInfoPlaylistLabelWithMessage(SBRadioLook::localized(addItemsText));
  }
  radio.loadingView().stopAnimating();
  // From here on the player needs a new post. After removing row 2 of 5, 4 are left and row 2 is
  // set up, the former row 3. After removing row 4, the last, 4 is not below 4 and row 0 is set
  // up. With none left the player is emptied.
  if (!playedRow) return;
  if (left == 0) {
    radioPlayer_->setupPlayerWithPostModel(nullptr);
    setCurrentPlayingModel(nullptr);
    return;
  }
  // The post after the removed one now sits where it was; after the last, the first plays.
  setUpPostAt(*playedRow < left ? *playedRow : 0);
}

// Receives a post added from outside, such as from the add-items screen. A notification whose
// object is not a feed post model gives null and is ignored, as is any addition while another list
// is set, since only the user's own list on screen has to change.
void SBSonbrixRadioViewController::didAddPlaylistItem(const platform::foundation::Notification& notification) {
  const auto added = notification.object.value<std::shared_ptr<SBFeedPostModel>>();
  const auto own = radioPlayer_->userPlaylistModel();
  if (!added || !added->mediaPost() || !own) return;
  auto post = SBFeedPostViewModel::create(added, radioPlayer_->viewManager(), false, own->canFollowUsers());
  const auto source = radioPlayer_->isPlayingUserPlaylist() ? radioPlayer_->currentDataSource() : nullptr;
  if (!source) return;
  const QString id = added->mediaPost()->id;
  for (const QVariant& item : source->currentData()) {
    const auto listed = std::dynamic_pointer_cast<SBFeedPostViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>());
    // A post that is already listed is not added again, so a repeated notification leaves one row.
    if (listed && SBRadioLook::postId(*listed) == id) return;
  }
  QVariantList items = source->currentData();
  // The item is stored as a pointer to the base view model because postAt and the other readers
  // take exactly that type out of the variant; with the derived pointer type they would find
  // nothing.
  items.prepend(QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(post)));
  source->setCurrentData(items);
  SBSonbrixRadioView& radio = radioView();
  radio.hideInfoPlaylistLabel();
  radio.playlistTableView().setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  radio.playlistTableView().reloadData();
  // A size of 1 means the list was empty until now, so the new post is also set up in the player.
  // In a longer list the addition leaves the current post alone.
  if (items.size() == 1) {
    didAddOutsideItem_ = true;
    radioPlayer_->setupPlayerWithPostModel(postAt(0));
    setCurrentPlayingModel(radioPlayer_->modelPlaying());
  }
  scrollToCurrentPost(TableView::ScrollPosition::Middle);
}
