/*
 * Loads the popular songs and shows them in a table where a song is a section, with a second row
 * of controls under the selected one. The first appearance online, or the network's return, starts
 * retrievePopularSongs(), whose completion fills songTopResultArray and reloads the table.
 * isFirstLoad guards that start, so it must go down before a request is made. Both tables report
 * to this object: callbacks for the popular one are answered here, the others go to the base
 * class. selectedTopSongIndex links the table rows, the preview and the Use action.
 */
#include "studio/songs/SBMusicTopSongViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/songs/SBMusicLabelProgressView.h"
#include "studio/songs/SBMusicResultControlButton.h"
#include "studio/songs/SBMusicSongResultControlCell.h"
#include "studio/songs/SBMusicTopSongView.h"

#include <QLocale>

using platform::foundation::Localization::localizedString;
using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr double songRowHeight = 64;
// The control cell's buttons end at 96 points, which leaves 6 below them.
constexpr double musicTopSongViewControllerControlRowHeight = 102;

// Translates first and then uppercases by the default locale's rules, since the key itself must
// stay unchanged for the lookup.
QString screenTitle(const QString& key) { return QLocale().toUpper(localizedString(key)); }

}  // namespace

SBMusicTopSongViewController::SBMusicTopSongViewController() {
  setTitle(screenTitle(QStringLiteral("Find Music")));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withImage(
      sbBundleImage(QStringLiteral("MenuClose")), platform::ui::BarButtonItem::Style::Plain,
      [this](platform::ui::BarButtonItem&) { didPressDoneButton(); }));
}

SBMusicTopSongView& SBMusicTopSongViewController::topSongView() {
  // Called for its side effect: it gets the view loaded, and topSongView_ is null until loadView()
  // has run.
  view();
  return *topSongView_;
}

void SBMusicTopSongViewController::loadView() {
  topSongView_ = std::make_shared<SBMusicTopSongView>();
  setView(topSongView_);
}

void SBMusicTopSongViewController::viewDidLoad() {
  SBMusicBaseViewController::viewDidLoad();
  // These three fields come from the base class, whose search code shares them. They must be set
  // before showNotice() or a search uses them.
  musicSearchTableView = topSongView_->searchMusicTableView();
  musicSearchBar = topSongView_->searchMusicBar();
  searchInfoLabel = topSongView_->emptySongLabel();
  musicSearchBar->setTintColor(sbMusicBlueColor());
  musicSearchBar->setDelegate(this);
  // One object serves both tables, which is why the table callbacks below first ask
  // isPopularTable().
  for (TableView* table : {musicSearchTableView.get(), topSongView_->topSongMusicTableView().get()}) {
    table->setDataSource(this);
    table->setDelegate(this);
  }
}

void SBMusicTopSongViewController::viewWillAppear(bool animated) {
  SBMusicBaseViewController::viewWillAppear(animated);
  if (!isFirstLoad) return;
  // Offline, isFirstLoad stays true, so the next appearance or updateReachabilityNotice() tries
  // again.
  if (networkStatus == SBNetworkStatus::NotReachable) {
    showNotice(localizedString(QStringLiteral("No Internet Connection")));
    return;
  }
  searchInfoLabel->setHidden(true);
  isFirstLoad = false;
  retrievePopularSongs();
}

// Sets the text each time because one label serves the offline and the empty-list notices. Needs
// viewDidLoad() to have set searchInfoLabel.
void SBMusicTopSongViewController::showNotice(const QString& text) {
  searchInfoLabel->setText(text);
  searchInfoLabel->setTextColor(sbMusicTextColor());
  searchInfoLabel->setHidden(false);
}

void SBMusicTopSongViewController::updateReachabilityNotice() {
  // Without a reachability object the network counts as unreachable.
  networkStatus = checkReachability ? checkReachability->currentReachabilityStatus() : SBNetworkStatus::NotReachable;
  if (networkStatus == SBNetworkStatus::NotReachable) {
    showNotice(localizedString(QStringLiteral("No Internet Connection")));
    return;
  }
  searchInfoLabel->setHidden(true);
  // Past this point the network is back and the list has not been loaded yet, or the last answer
  // was empty.
  if (!isFirstLoad) return;
  isFirstLoad = false;
  retrievePopularSongs();
}

// Returns before the list is there unless the completion runs at once; isLoadingResult stays true
// until the final completion call.
void SBMusicTopSongViewController::retrievePopularSongs() {
  isLoadingResult = true;
  showProgressViewWithMessage(localizedString(QStringLiteral("Loading Popular Songs...")));
  if (progressView) progressView->setAlpha(1);
  TableView& table = *topSongView_->topSongMusicTableView();
  table.setSeparatorStyle(TableView::SeparatorStyle::None);
  searchLoadRequest = itunesMusicManager.loadTrendingMediaWithCompletion(
      [this](const auto& items, const QString& errorText, double progress) {
        // The completion can also report partial progress: a call with 0.4 stops here, and one
        // with 1 delivers the result.
        if (progress < 1) return;
        TableView& popular = *topSongView_->topSongMusicTableView();
        // Cleared before the outcome is looked at, so after an error or an empty answer the reload
        // shows no songs.
        songTopResultArray.clear();
        // A null string means no error. An empty string that is not null would still take the
        // error branch.
        if (!errorText.isNull()) {
          showAlertControllerOKWithTitle(
              searchAlertTitle(),
              localizedString(QStringLiteral("There was an error loading featured items, please try again later")));
        } else if (items && !items->isEmpty()) {
          songTopResultArray = *items;
          auto header = std::make_shared<platform::ui::View>(QRectF(0, 0, 320, 21));
          QColor blue = sbMusicBlueColor();
          blue.setAlphaF(0.9f);
          header->setBackgroundColor(blue);
          auto label = std::make_shared<platform::ui::Label>(QRectF(8, 0, 300, 21));
          label->setBackgroundColor(Qt::transparent);
          label->setFont(sbMediumCustomFontWithSize(14));
          label->setTextColor(Qt::white);
          label->setText(localizedString(QStringLiteral("Trending songs")));
          header->addSubview(label);
          popular.setTableHeaderView(header);
          // Separators were switched off when loading began and return only with songs to
          // separate.
          popular.setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        } else {
          showNotice(localizedString(QStringLiteral("No items found for your search")));
          // An empty list is what a failed download gives too: ask again once the
          // network comes back.
          isFirstLoad = true;
        }
        // Runs for all three outcomes, so the table matches the array and the progress view goes
        // away even after an error.
        popular.reloadData();
        isLoadingResult = false;
        hideProgressView();
        searchLoadRequest.reset();
      });
}

// Tables: the popular list here, the search results in the base.

bool SBMusicTopSongViewController::isPopularTable(const TableView& tableView) const {
  // Compares addresses, not contents. Before the view is loaded no table counts as the popular
  // one.
  return topSongView_ && &tableView == topSongView_->topSongMusicTableView().get();
}

// Bundles the table, songs and selection for the base class's shared list functions. It holds
// pointers into this controller, so it must not outlive it, and the view must be loaded first.
SBMusicBaseViewController::SongList SBMusicTopSongViewController::popularList() {
  return {topSongView_->topSongMusicTableView().get(), &songTopResultArray, &selectedTopSongIndex, true};
}

int SBMusicTopSongViewController::numberOfSections(TableView& tableView) {
  if (!isPopularTable(tableView)) return SBMusicBaseViewController::numberOfSections(tableView);
  return int(songTopResultArray.size());
}

int SBMusicTopSongViewController::numberOfRows(TableView& tableView, int section) {
  if (!isPopularTable(tableView)) return SBMusicBaseViewController::numberOfRows(tableView, section);
  // With song 3 selected, section 3 has two rows, the song and its controls, and the other
  // sections have one.
  return section == selectedTopSongIndex ? 2 : 1;
}

double SBMusicTopSongViewController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (!isPopularTable(tableView)) return SBMusicBaseViewController::heightForRow(tableView, indexPath);
  return indexPath.row == 1 ? musicTopSongViewControllerControlRowHeight : songRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> SBMusicTopSongViewController::cellForRow(TableView& tableView,
                                                                                      const IndexPath& indexPath) {
  if (!isPopularTable(tableView)) return SBMusicBaseViewController::cellForRow(tableView, indexPath);
  if (indexPath.row == 0) return songCell(popularList(), indexPath.section, resultCellIdentifier);
  return controlCell(
      popularList(), indexPath.section, controlCellIdentifier, [this](SBMusicSongResultControlCell& cell) {
        cell.useThisButton().addAction(platform::ui::TouchUpInside,
                                       [this](platform::ui::Control&) { didPressSongUseButton(); });
        cell.buySongButton().addAction(platform::ui::TouchUpInside, [this](platform::ui::Control& sender) {
          // The button's tag is the song's index, read at the time of the press. An index outside
          // the list gives a null song.
          handleBuyMedia(songTopResultArray.value(sender.tag()));
        });
      });
}

void SBMusicTopSongViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  if (!isPopularTable(tableView)) {
    SBMusicBaseViewController::didSelectRow(tableView, indexPath);
    return;
  }
  playSongForIndexPath(popularList(), indexPath.section);
  // Clears the table's own highlight; the chosen song is tracked in selectedTopSongIndex instead.
  tableView.deselectRow(indexPath, true);
}

// Actions

void SBMusicTopSongViewController::didPressSongUseButton() {
  // Ignores presses while a song is already being loaded or when none is selected.
  if (isLoadingSongDBMedia || selectedTopSongIndex == noSelection) return;
  // The cast gives null when the table has no such cell at hand; the song is then still used, just
  // without updating the row.
  if (auto* row = dynamic_cast<SBMusicSongResultControlCell*>(
          topSongView_->topSongMusicTableView()->cellForRow({int(selectedTopSongIndex), 1}))) {
    showPlayState(*row, false, true);
  }
  handleUsePreviewWithMedia(songTopResultArray.value(selectedTopSongIndex));
}

// Closes one thing per press, in this order: an open search, then a waiting tag request, then the
// screen through its delegate.
void SBMusicTopSongViewController::didPressDoneButton() {
  if (musicSearchTableView && musicSearchTableView->alpha() > 0) {
    handleCancelSearchRequest();
    return;
  }
  if (completedTag()) {
    // Copied and cleared before the call, so the block runs at most once even if it leads back
    // here.
    const CompletedTag block = completedTag();
    setCompletedTag({});
    // Reports that no song was picked, so the requester gets an answer on closing too.
    block(std::nullopt, true);
    if (auto* navigation = navigationController()) {
      if (auto* presenter = navigation->presentingViewController()) presenter->dismiss(true);
    }
    return;
  }
  if (musicDelegate_) musicDelegate_->sbMusicTopSongViewControllerCancel(*this);
}

void SBMusicTopSongViewController::handleSearchRequest() {
  setTitle(screenTitle(QStringLiteral("Search")));
  // The results are about to cover the popular list, so a preview playing there is stopped.
  stopPreview(popularList());
}

void SBMusicTopSongViewController::handleCancelSearchRequest() {
  SBMusicBaseViewController::handleCancelSearchRequest();
  // The keyboard goes away only if the search bar holds it; the title and the search text are then
  // put back to their starting state.
  if (musicSearchBar->isFirstResponder()) musicSearchBar->resignFirstResponder();
  setTitle(screenTitle(QStringLiteral("Find Music")));
  musicSearchBar->setText(QString());
}

std::shared_ptr<QXiTunesMusicMedia> SBMusicTopSongViewController::songForStoreCheck() const {
  // A song from the base class's search takes precedence over the one selected in the popular
  // list. With neither, the result is null.
  if (auto searched = SBMusicBaseViewController::songForStoreCheck()) return searched;
  if (selectedTopSongIndex != noSelection && !songTopResultArray.isEmpty()) {
    return songTopResultArray.value(selectedTopSongIndex);
  }
  return nullptr;
}
