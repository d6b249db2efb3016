#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableView.h"

#include <memory>

class SBFeaturedPostListPlayerView;
class SBFeaturedPostMediaPlayer;
class SBFeedPostViewModel;
class SBFeedViewModel;

namespace platform::ui {
class Button;
}

// "Now Playing" for a feed's first page of posts: the current post's video with its
// controls over the list of the posts, down which playback moves by itself. A post
// whose video cannot be played says so and cannot be started; a first page that
// fails or is empty stops the spinner and says the list is empty. The more sheet of
// the player or of a row views or reports that row's post. Made with `create`; main
// thread.
class SBFeaturedPostListPlayerController : public SBBaseViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate {
 public:
  static constexpr double rowHeight = 70;

  static std::shared_ptr<SBFeaturedPostListPlayerController> create(std::shared_ptr<SBFeedViewModel> viewModel);
  ~SBFeaturedPostListPlayerController() override;

  const std::shared_ptr<SBFeedViewModel>& viewModel() const { return viewModel_; }
  void setViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  const std::shared_ptr<SBFeedPostViewModel>& currentPlayingModel() const { return currentPlayingModel_; }
  void setCurrentPlayingModel(std::shared_ptr<SBFeedPostViewModel> post);
  SBFeaturedPostMediaPlayer& featuredPostPlayer() const { return *featuredPostPlayer_; }
  SBFeaturedPostListPlayerView& playerView();

  void didSeeKTime();
  void didSelectNextItem();
  void didSelectPreviousItem();
  void didSelectPlayButton();
  void didSelectMenuCloseButton();
  void likeButtonPressed();
  void didPressMoreButton(platform::ui::Button& sender);
  void rightActionButtonPressed();
  void listenButtonPressed();
  void didSelectArtist();
  void didSelectMediaPlayer();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return rowHeight; }
  double heightForHeader(platform::ui::TableView&, int) override { return 0; }
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

 private:
  SBFeaturedPostListPlayerController();
  std::shared_ptr<SBFeaturedPostListPlayerController> self();
  void connectControls();
  void installPlayerBlocks();
  void pageLoaded();
  void pageFailed();
  void readyToPlay(bool ready);
  void itemChanged(const std::shared_ptr<SBFeedPostViewModel>& next);
  void showPlaying(bool playing);
  void resetTimes();
  void setPlayerTimeStatus();
  void selectCurrentRow();
  void showCollabButton();
  std::shared_ptr<SBFeedPostViewModel> postAt(qint64 row) const;
  void viewPostAt(qint64 row);
  void reportPostAt(qint64 row);

  std::shared_ptr<SBFeedViewModel> viewModel_;
  std::shared_ptr<SBFeedPostViewModel> currentPlayingModel_;
  std::shared_ptr<SBFeaturedPostMediaPlayer> featuredPostPlayer_;
  std::weak_ptr<SBFeaturedPostListPlayerView> playerView_;
  bool currentFailed_ = false;
  platform::reactive::ScopedDisposable pages_;
  platform::reactive::ScopedDisposable pageErrors_;
  platform::reactive::ScopedDisposable liked_;
};
