#pragma once

#include "studio/songs/SBMusicBaseViewController.h"

#include <memory>

class SBMusicTopSongView;
class SBMusicTopSongViewController;

// Told when the user closes the popular-songs screen without a tag block; it dismisses the screen.
class SBMusicTopSongViewControllerDelegate {
 public:
  virtual ~SBMusicTopSongViewControllerDelegate() = default;
  virtual void sbMusicTopSongViewControllerCancel(SBMusicTopSongViewController& controller) = 0;
};

// The popular-songs screen ("Find Music"): the catalogue's popular list under
// "Trending songs", each song previewed in place, bought or used, with the catalogue
// search of the base over it. Shown inside an SBMusicNavigationController. Main thread only.
class SBMusicTopSongViewController : public SBMusicBaseViewController {
 public:
  static inline const QString resultCellIdentifier = QStringLiteral("songAudioResultCell");
  static inline const QString controlCellIdentifier = QStringLiteral("songAudioControlCell");

  SBMusicTopSongViewController();

  SBMusicTopSongViewControllerDelegate* musicDelegate() const { return musicDelegate_; }
  // Not owned; the delegate clears it before it goes.
  void setMusicDelegate(SBMusicTopSongViewControllerDelegate* delegate) { musicDelegate_ = delegate; }
  SBMusicTopSongView& topSongView();
  const QXiTunesMusic::MediaList& popularSongs() const { return songTopResultArray; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  std::shared_ptr<QXiTunesMusicMedia> songForStoreCheck() const override;

  void retrievePopularSongs();
  void didPressDoneButton();

 protected:
  void handleSearchRequest() override;
  void handleCancelSearchRequest() override;
  void updateReachabilityNotice() override;

 private:
  SongList popularList();
  bool isPopularTable(const platform::ui::TableView& tableView) const;
  void didPressSongUseButton();
  void showNotice(const QString& text);

  qint64 selectedTopSongIndex = noSelection;
  std::shared_ptr<SBMusicTopSongView> topSongView_;
  QXiTunesMusic::MediaList songTopResultArray;
  SBMusicTopSongViewControllerDelegate* musicDelegate_ = nullptr;
};
