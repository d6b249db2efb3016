#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBMusicCacheTable.h"
#include "studio/common/SBViewController.h"
#include "studio/songs/QXiTunesMusic.h"

#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

class SBMusicAudioPlayer;
class SBMusicLabelProgressView;
class SBMusicResultCell;
class SBMusicSongResultControlCell;

namespace platform::ui {
class Label;
class Slider;
}  // namespace platform::ui

// The base of the catalogue screens: searches the catalogue, lists the results, plays
// the preview of the tapped result and hands the chosen song on, as a backing song
// (the preview downloaded and posted with SBMusicDidRequestUseNotification) or, in
// tag mode, as a post's music tag (to `completedTag`, or posted with
// SBMusicDidRequestTagNotification). A subclass supplies the views. Main thread only.
class SBMusicBaseViewController : public SBViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::SearchBarDelegate {
 public:
  // (the song dictionary or nothing, whether the user closed the picker without choosing).
  using CompletedTag = std::function<void(const std::optional<QVariantMap>& tag, bool cancelled)>;

  static constexpr qint64 noSelection = std::numeric_limits<qint64>::max();
  static constexpr unsigned searchLimit = 100;
  static inline const QString resultCellIdentifier = QStringLiteral("songSearchAudioResultCell");
  static inline const QString controlCellIdentifier = QStringLiteral("songSearchAudioControlCell");
  static inline const QString useFileName = QStringLiteral("QXSongDBDownloaded.m4a");
  static inline const QString useCacheKeyPrefix = QStringLiteral("QXSongDB");

  SBMusicBaseViewController();
  ~SBMusicBaseViewController() override;

  // The preview cache ("TempSBiTunesSongs") and the cache of songs taken with Use
  // ("TempSBDBSongs"), shared by every screen of the process.
  static SBMusicCacheTable& soundCache();
  static SBMusicCacheTable& useCache();
  // Forgets both, so that they are made afresh under the current caches folder.
  static void resetSharedCaches();

  bool isInTagMode() const { return isInTagMode_; }
  void setIsInTagMode(bool tagMode) { isInTagMode_ = tagMode; }
  const CompletedTag& completedTag() const { return completedTag_; }
  void setCompletedTag(CompletedTag block) { completedTag_ = std::move(block); }
  bool isPlaying() const { return isPlaying_; }
  void setIsPlaying(bool playing) { isPlaying_ = playing; }
  const QString& searchText() const { return searchText_; }
  const QString& musicSearchQuery() const { return musicSearchQuery_; }
  SBMusicAudioPlayer* audioPlayer() const { return currentAudioPlayer.get(); }
  SBMusicLabelProgressView* banner() const { return progressView.get(); }
  const QXiTunesMusic::MediaList& searchResults() const { return songSearchResultArray; }

  platform::ui::StatusBarStyle preferredStatusBarStyle() const override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The search table; a subclass answers for its other tables and passes this one here.
  int numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView& tableView, int section) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  bool searchBarShouldBeginEditing(platform::ui::SearchBar& searchBar) override;
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& searchBar) override;
  void searchBarTextDidEndEditing(platform::ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar& searchBar) override;

  void applicationDidEnterBackground(const platform::foundation::Notification& notification) override;
  void applicationWillForeground(const platform::foundation::Notification& notification) override;

  // "mm:ss" of whole minutes and seconds; negative times read 0.
  static QString convertTimeInterval(double seconds);
  // "01 Minutes, 15 Seconds" for "01:15"; any other text unchanged.
  static QString accessibilityLabelForTimeString(const QString& time);

 protected:
  // One list of songs with its table and its open row: the search results here, a
  // subclass's own list beside them.
  struct SongList {
    platform::ui::TableView* table = nullptr;
    QXiTunesMusic::MediaList* items = nullptr;
    qint64* selected = nullptr;
    // The play control also speaks its state ("Pause music" / "Preview music").
    bool speaksPlayState = false;
  };

  virtual void handleSearchRequest() {}
  virtual void handleCancelSearchRequest();
  virtual void updateReachabilityNotice();
  // The selected song whose purchase is looked up when the user comes back from the
  // store; null when none is selected.
  virtual std::shared_ptr<QXiTunesMusicMedia> songForStoreCheck() const;

  void showProgressViewWithMessage(const QString& message);
  void hideProgressView();
  void handleUsePreviewWithMedia(const std::shared_ptr<QXiTunesMusicMedia>& media);
  void handleBuyMedia(const std::shared_ptr<QXiTunesMusicMedia>& media);
  void handleSongiTunesDBCheckWithMedia(const std::shared_ptr<QXiTunesMusicMedia>& media);
  void didPressSongPlayButton(SongList list);
  void didSeek(platform::ui::Slider& slider);
  void didSeekFinish();

  // Selecting a song of `list` and starting its preview; leaving it again.
  void playSongForIndexPath(SongList list, int section);
  void createAudioPlayerWithURL(SongList list, const QUrl& file);
  void installProgressReport(SongList list, SBMusicSongResultControlCell& cell);
  void stopPreview(SongList list);
  // The rows of `list`, filled for the song of `section`.
  std::shared_ptr<platform::ui::TableViewCell> songCell(SongList list, int section, const QString& identifier);
  std::shared_ptr<platform::ui::TableViewCell> controlCell(
      SongList list, int section, const QString& identifier,
      const std::function<void(SBMusicSongResultControlCell&)>& wire);
  SongList searchList();
  void showPlayState(SBMusicSongResultControlCell& cell, bool playing, bool speaks) const;

  void cancelRequest(std::shared_ptr<QXiTunesMusicRequest>& request);
  void cancelSearch();
  void cancelUse();
  void fadeSearchTable(double alpha);
  QString searchAlertTitle() const;

  std::shared_ptr<platform::ui::TableView> musicSearchTableView;
  std::shared_ptr<platform::ui::SearchBar> musicSearchBar;
  std::shared_ptr<platform::ui::Label> searchInfoLabel;
  QXiTunesMusic& itunesMusicManager;
  std::shared_ptr<SBMusicLabelProgressView> progressView;
  QXiTunesMusic::MediaList songSearchResultArray;
  qint64 selectedSearchSongIndex = noSelection;
  std::shared_ptr<SBMusicAudioPlayer> currentAudioPlayer;
  bool isLoadingResult = false;
  bool isLoadingMedia = false;
  bool isAvailableForUse = false;
  bool isCheckingSongDB = false;
  bool isLoadingSongDBMedia = false;
  QUrl fileDataURL;
  std::shared_ptr<QXiTunesMusicRequest> mediaCheckDBRequest;
  std::shared_ptr<QXiTunesMusicRequest> mediaLoadRequest;
  std::shared_ptr<QXiTunesMusicRequest> mediaLoadSongRequest;
  std::shared_ptr<QXiTunesMusicRequest> searchLoadRequest;
  std::unique_ptr<SBNetworkReachability> checkReachability;
  SBNetworkStatus networkStatus = SBNetworkStatus::NotReachable;
  bool didPressBuyMusic = false;
  bool appBackgrounded = false;

 private:
  void checkNetworkAvailability();
  void stopCheckNetworkAvailability();
  void handleTagSelection(const std::shared_ptr<QXiTunesMusicMedia>& media);
  void showSongWithURL(const QUrl& file, const std::shared_ptr<QXiTunesMusicMedia>& media);
  void didPressSearchSongUseButton();
  void deletePreviewFile();
  void showLoadingAlert();

  bool isPlaying_ = false;
  bool isInTagMode_ = false;
  QString searchText_;
  QString musicSearchQuery_;
  CompletedTag completedTag_;
  platform::foundation::Observation reachabilityObserver_;
};
