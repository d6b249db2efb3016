/*
 * Drives catalogue search: it opens the search bar, sends the query, fills the result table and
 * shows a sliding banner meanwhile. A search clears the old list, selection and player, and its
 * callback stores the new list, which the table methods read back one section per song. Taps on a
 * result go on to the preview code through searchList(), which points at this screen's own
 * members. The list and the selected index must be changed before the table is reloaded, because
 * section and row counts come straight from them. The bar stays shut until viewWillAppear has
 * found a network, and viewWillDisappear cancels the search, the preview load and Use.
 */
#include "studio/songs/SBMusicBaseViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicLabelProgressView.h"
#include "studio/songs/SBMusicNetworkReachability.h"
#include "studio/songs/SBMusicResultCell.h"
#include "studio/songs/SBMusicResultControlButton.h"
#include "studio/songs/SBMusicSongResultControlCell.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr double resultRowHeight = 64;
constexpr double controlRowHeight = 102;
constexpr double defaultRowHeight = 44;
constexpr double fadeDuration = 0.3;
constexpr double bannerHeight = 32;
constexpr quint64 cacheCapacity = 10;
constexpr quint64 useCacheCapacity = 5;
constexpr double cacheExpiration = 86400;

// Holds the cache in a pointer rather than a plain static object, so resetSharedCaches can drop it
// and the next soundCache() call builds a new one.
std::unique_ptr<SBMusicCacheTable>& soundCacheSlot() {
  static std::unique_ptr<SBMusicCacheTable> cache;
  return cache;
}

std::unique_ptr<SBMusicCacheTable>& useCacheSlot() {
  static std::unique_ptr<SBMusicCacheTable> cache;
  return cache;
}

// Pads to at least two digits and never cuts: 7 gives "07", 125 gives "125".
QString twoDigits(quint64 value) { return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value); }

}  // namespace

SBMusicBaseViewController::SBMusicBaseViewController() : itunesMusicManager(QXiTunesMusic::defaultManager()) {
  isFirstLoad = true;
  soundCache();
  useCache();
}

SBMusicBaseViewController::~SBMusicBaseViewController() { completedTag_ = {}; }

// Built on first call and then shared. The reference dies with resetSharedCaches, so fetch it anew
// for each use instead of keeping it.
SBMusicCacheTable& SBMusicBaseViewController::soundCache() {
  auto& cache = soundCacheSlot();
  if (!cache) cache = std::make_unique<SBMusicCacheTable>("TempSBiTunesSongs", cacheCapacity, cacheExpiration);
  return *cache;
}

SBMusicCacheTable& SBMusicBaseViewController::useCache() {
  auto& cache = useCacheSlot();
  if (!cache) cache = std::make_unique<SBMusicCacheTable>("TempSBDBSongs", useCacheCapacity, cacheExpiration);
  return *cache;
}

void SBMusicBaseViewController::resetSharedCaches() {
  soundCacheSlot().reset();
  useCacheSlot().reset();
}

platform::ui::StatusBarStyle SBMusicBaseViewController::preferredStatusBarStyle() const {
  return platform::ui::StatusBarStyle::LightContent;
}

// Appearing and leaving

void SBMusicBaseViewController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  checkNetworkAvailability();
  registerForAppBackgroundNotification();
  registerForAppWillForegroundNotification();
}

void SBMusicBaseViewController::viewWillDisappear(bool animated) {
  SBViewController::viewWillDisappear(animated);
  cancelSearch();
  // This stops a preview still downloading, whose callback would otherwise build a player and
  // start it on a screen that is going away.
  cancelRequest(mediaLoadRequest);
  cancelUse();
  if (currentAudioPlayer) currentAudioPlayer->pause();
  stopCheckNetworkAvailability();
  unRegisterForAppBackgroundNotification();
  unRegisterForAppWillForegroundNotification();
}

// The reachability object is made once and kept across appearances; only the observer and the
// notifier are renewed. The observer listens to this one object and is called on the main queue,
// where the views may be touched.
void SBMusicBaseViewController::checkNetworkAvailability() {
  if (!checkReachability) checkReachability = SBMusicNetworkReachability::reachabilityForInternetConnection();
  if (!checkReachability) return;
  reachabilityObserver_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      kSBNetworkAppMusicReachabilityChangedNotification, checkReachability.get(),
      &platform::foundation::DispatchQueue::main(),
      [this](const platform::foundation::Notification&) { updateReachabilityNotice(); });
  checkReachability->startNotifer();
  // Reads the status once directly, so the screen is right from the start and doesn't wait for the
  // first change to be announced.
  updateReachabilityNotice();
}

void SBMusicBaseViewController::stopCheckNetworkAvailability() {
  reachabilityObserver_.reset();
  if (checkReachability) checkReachability->stopNotifer();
}

void SBMusicBaseViewController::updateReachabilityNotice() {
  // Having no reachability object counts as being offline. Any other status is only stored here:
  // the label and the table stay as they are.
  networkStatus = checkReachability ? checkReachability->currentReachabilityStatus() : SBNetworkStatus::NotReachable;
  if (networkStatus != SBNetworkStatus::NotReachable || !searchInfoLabel) return;
  searchInfoLabel->setText(localizedString(QStringLiteral("No Internet Connection")));
  searchInfoLabel->setTextColor(sbMusicTextColor());
  searchInfoLabel->setHidden(false);
  if (musicSearchTableView) musicSearchTableView->setHidden(true);
}

void SBMusicBaseViewController::applicationDidEnterBackground(const platform::foundation::Notification&) {
  appBackgrounded = true;
}

// Cancelling a request forgets it; a cancelled search or Use also ends its loading
// state and its banner, so the bar and the Use button work again.

void SBMusicBaseViewController::cancelRequest(std::shared_ptr<QXiTunesMusicRequest>& request) {
  // The parameter is a reference to the member itself, so the reset empties the member. An empty
  // request is accepted and nothing happens.
  if (request) request->cancelRequest();
  request.reset();
}

void SBMusicBaseViewController::cancelSearch() {
  // The banner is shared with Use. Without this guard, cancelling when no search runs would take
  // down a banner that belongs to a running Use; cancelUse has the mirror guard.
  if (!searchLoadRequest) return;
  cancelRequest(searchLoadRequest);
  isLoadingResult = false;
  hideProgressView();
}

void SBMusicBaseViewController::cancelUse() {
  if (!mediaLoadSongRequest) return;
  cancelRequest(mediaLoadSongRequest);
  isLoadingSongDBMedia = false;
  hideProgressView();
}

// Search mode

void SBMusicBaseViewController::fadeSearchTable(double alpha) {
  if (!musicSearchTableView) return;
  // A hidden table would not show the fade-in, so it is unhidden first. Fading to 0 leaves it
  // transparent but not hidden.
  if (alpha > 0) musicSearchTableView->setHidden(false);
  platform::ui::View::animate(fadeDuration, [table = musicSearchTableView, alpha] { table->setAlpha(alpha); });
}

bool SBMusicBaseViewController::searchBarShouldBeginEditing(platform::ui::SearchBar& searchBar) {
  // networkStatus starts as NotReachable, so the bar also refuses to open before the first
  // reachability check.
  if (isLoadingResult || networkStatus == SBNetworkStatus::NotReachable) return false;
  if (songSearchResultArray.isEmpty()) {
    musicSearchTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    musicSearchTableView->reloadData();
  }
  handleSearchRequest();
  // Puts back the text saved by searchBarTextDidEndEditing, so reopening the bar continues from
  // the last entry.
  searchBar.setText(searchText_);
  fadeSearchTable(1);
  return true;
}

void SBMusicBaseViewController::searchBarTextDidBeginEditing(platform::ui::SearchBar& searchBar) {
  searchBar.setShowsCancelButton(true, true);
}

void SBMusicBaseViewController::searchBarTextDidEndEditing(platform::ui::SearchBar& searchBar) {
  searchText_ = searchBar.text();
  searchBar.setShowsCancelButton(false, true);
}

void SBMusicBaseViewController::searchBarCancelButtonClicked(platform::ui::SearchBar& searchBar) {
  searchBar.resignFirstResponder();
  // With results on show, Cancel only closes the keyboard and leaves the list usable. Search mode
  // ends only when there is nothing to show.
  if (songSearchResultArray.isEmpty()) handleCancelSearchRequest();
}

void SBMusicBaseViewController::searchBarSearchButtonClicked(platform::ui::SearchBar& searchBar) {
  const QString text = searchBar.text();
  if (text.isEmpty()) return;
  isLoadingResult = true;
  songSearchResultArray.clear();
  searchBar.resignFirstResponder();
  showProgressViewWithMessage(QStringLiteral("%1 %2...").arg(localizedString(QStringLiteral("Searching for")), text));
  musicSearchTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
  // The index refers to the list just cleared. Kept, it would open the control row under whichever
  // new song landed in the same section.
  selectedSearchSongIndex = noSelection;
  isPlaying_ = false;
  if (currentAudioPlayer) currentAudioPlayer->removeProgressInterval();
  currentAudioPlayer.reset();
  // A preview still loading belongs to the old list, and its callback would create a player for a
  // row that is gone.
  cancelRequest(mediaLoadRequest);
  musicSearchTableView->setTableHeaderView(nullptr);
  musicSearchTableView->reloadData();
  searchInfoLabel->setHidden(true);
  searchLoadRequest = itunesMusicManager.findMedia(
      text, searchLimit, [this, text](const auto& items, const QString& errorText, double progress) {
        // The callback also reports progress; only the final call, at 1 or more, carries the
        // outcome.
        if (progress < 1) return;
        songSearchResultArray.clear();
        // Success is a null string, not an empty one: Qt tells the two apart, so an error with
        // empty text still counts as an error here.
        if (!errorText.isNull()) {
          showAlertControllerOKWithTitle(
              searchAlertTitle(), localizedString(QStringLiteral("Error searching for songs, please try again later")));
        } else if (items) {
          songSearchResultArray = *items;
        }
        if (!songSearchResultArray.isEmpty()) {
          // Only a search that found something becomes musicSearchQuery_; a failed or empty one
          // leaves the earlier query in place.
          musicSearchQuery_ = text;
          musicSearchTableView->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        } else if (errorText.isNull()) {
          searchInfoLabel->setText(localizedString(QStringLiteral("No items found for your search")));
          searchInfoLabel->setTextColor(sbMusicTextColor());
          searchInfoLabel->setHidden(false);
        }
        musicSearchTableView->reloadData();
        isLoadingResult = false;
        hideProgressView();
        searchLoadRequest.reset();
      });
}

void SBMusicBaseViewController::handleCancelSearchRequest() {
  fadeSearchTable(0);
  cancelRequest(mediaCheckDBRequest);
  cancelSearch();
  cancelRequest(mediaLoadRequest);
  cancelUse();
  if (searchInfoLabel) searchInfoLabel->setHidden(true);
  // Comes last and clears the selection and the player; if a song was open, it also reloads the
  // table to close its control row.
  stopPreview(searchList());
}

QString SBMusicBaseViewController::searchAlertTitle() const { return localizedString(QStringLiteral("iTunes")); }

// The search table

SBMusicBaseViewController::SongList SBMusicBaseViewController::searchList() {
  // The struct is copied into callbacks, but it holds pointers, so each copy sees the current list
  // and selection. It must not outlive this screen or its table.
  return {musicSearchTableView.get(), &songSearchResultArray, &selectedSearchSongIndex, false};
}

int SBMusicBaseViewController::numberOfSections(TableView& tableView) {
  // Each song is a section of its own, so a section number is directly an index into the list. 25
  // results give 25 sections; a table that isn't the search table gets 0.
  return &tableView == musicSearchTableView.get() ? int(songSearchResultArray.size()) : 0;
}

int SBMusicBaseViewController::numberOfRows(TableView& tableView, int section) {
  if (&tableView != musicSearchTableView.get()) return 0;
  // The open song has a second row with its controls. With index 3 selected, section 3 has two
  // rows and the others one. noSelection is the largest qint64, which no int section can equal.
  return section == selectedSearchSongIndex ? 2 : 1;
}

double SBMusicBaseViewController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView != musicSearchTableView.get()) return defaultRowHeight;
  return indexPath.row == 1 ? controlRowHeight : resultRowHeight;
}

double SBMusicBaseViewController::heightForHeader(TableView&, int) { return 0; }

std::shared_ptr<platform::ui::TableViewCell> SBMusicBaseViewController::cellForRow(TableView& tableView,
                                                                                   const IndexPath& indexPath) {
  if (&tableView != musicSearchTableView.get()) return nullptr;
  if (indexPath.row == 0) return songCell(searchList(), indexPath.section, resultCellIdentifier);
  // The lambda is run once, when a control cell is created, not each time it is reused. Its
  // handlers therefore must not capture the section.
  return controlCell(
      searchList(), indexPath.section, controlCellIdentifier, [this](SBMusicSongResultControlCell& cell) {
        cell.useThisButton().addAction(platform::ui::TouchUpInside,
                                       [this](platform::ui::Control&) { didPressSearchSongUseButton(); });
        cell.buySongButton().addAction(platform::ui::TouchUpInside, [this](platform::ui::Control& sender) {
          // The tag holds the section the cell shows now, set by controlCell on each fill. It is
          // checked against the list because the list may have shrunk since then.
          const qint64 index = sender.tag();
          if (index >= 0 && index < songSearchResultArray.size()) {
            handleBuyMedia(songSearchResultArray.at(index));
          }
        });
      });
}

void SBMusicBaseViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == musicSearchTableView.get()) playSongForIndexPath(searchList(), indexPath.section);
  // Runs for a subclass's tables too. The highlight is dropped at once, since the open song is
  // marked by its control row and not by table selection.
  tableView.deselectRow(indexPath, true);
}

// Banner

void SBMusicBaseViewController::showProgressViewWithMessage(const QString& message) {
  // One banner at a time: while one is up, a second message is ignored and the first text stays.
  if (progressView) return;
  const double width = view().bounds().width();
  // Starts just above the view, from y -32 to 0. Moving the centre to y 16 slides it down to cover
  // 0 to 32.
  progressView = std::make_shared<SBMusicLabelProgressView>(QRectF(0, -bannerHeight, width, bannerHeight));
  progressView->setBackgroundColor(sbMusicBlueColor());
  progressView->titleLabel().setText(message);
  progressView->progressView().setHidden(true);
  progressView->setUseAsActivityView(true);
  progressView->activityIndicatorView().setHidden(false);
  progressView->activityIndicatorView().startAnimating();
  view().addSubview(progressView);
  platform::ui::View::animate(fadeDuration, [banner = progressView, width] {
    banner->setAlpha(1);
    banner->setCenter(QPointF(width / 2, bannerHeight / 2));
  });
}

void SBMusicBaseViewController::hideProgressView() {
  if (!progressView) return;
  const double width = view().bounds().width();
  auto banner = progressView;
  platform::ui::View::animate(
      fadeDuration,
      [banner, width] {
        banner->setAlpha(0);
        banner->setCenter(QPointF(width / 2, -bannerHeight / 2));
      },
      [this, banner, alive = std::weak_ptr<platform::ui::ViewController>(weak_from_this())](bool) {
        banner->removeFromSuperview();
        if (alive.lock() && progressView == banner) progressView.reset();
      });
}

// Time texts

QString SBMusicBaseViewController::convertTimeInterval(double seconds) {
  // NaN, infinite and negative values become 0 here, because casting them to an unsigned integer
  // would be undefined.
  const double whole = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  // Both parts round down: 75.9 gives 1 minute and 15 seconds, so "01:15". Minutes don't roll over
  // into hours, so 6000 gives "100:00".
  const auto minutes = quint64(std::floor(whole / 60));
  const auto rest = quint64(std::floor(whole - 60.0 * double(minutes)));
  return QStringLiteral("%1:%2").arg(twoDigits(minutes), twoDigits(rest));
}

QString SBMusicBaseViewController::accessibilityLabelForTimeString(const QString& time) {
  const QStringList parts = time.split(QLatin1Char(':'));
  // A text with hours such as "1:02:03" splits into three parts and is returned as it came.
  if (parts.size() != 2) return time;
  return QStringLiteral("%1 %2, %3 %4")
      .arg(parts[0], localizedString(QStringLiteral("Minutes")), parts[1], localizedString(QStringLiteral("Seconds")));
}
