#pragma once

#include "platform/ui/views/View.h"

#include <memory>

class SBFeaturedPostMediaPlayerView;

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class Label;
class Slider;
class TableView;
}  // namespace platform::ui

// The featured post list player's screen: the video in the top half with its overlay
// controls (time, like, more, collab, the post's song and owner, a message when the
// video cannot be played) and the transport row, and below them the list of posts
// with its spinner and its empty-list message. It only shows; the screen decides.
// Main thread.
class SBFeaturedPostListPlayerView : public platform::ui::View {
 public:
  static constexpr double transportHeight = 56;

  explicit SBFeaturedPostListPlayerView(const QRectF& frame = {});

  SBFeaturedPostMediaPlayerView& mediaPlayerView() const { return *mediaPlayerView_; }
  platform::ui::View& playerOverlayControlsView() const { return *playerOverlayControlsView_; }
  platform::ui::Slider& timeSlider() const { return *timeSlider_; }
  platform::ui::Label& currentTimeLabel() const { return *currentTimeLabel_; }
  platform::ui::Label& remainingTimeLabel() const { return *remainingTimeLabel_; }
  platform::ui::Button& likeButton() const { return *likeButton_; }
  platform::ui::Button& moreButton() const { return *moreButton_; }
  platform::ui::Button& collabButton() const { return *collabButton_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::View& playerControlsView() const { return *playerControlsView_; }
  platform::ui::Button& backButton() const { return *backButton_; }
  platform::ui::Button& playButton() const { return *playButton_; }
  platform::ui::Button& nextButton() const { return *nextButton_; }
  platform::ui::Button& menuCloseButton() const { return *menuCloseButton_; }
  platform::ui::TableView& playerListTableView() const { return *playerListTableView_; }
  platform::ui::ActivityIndicatorView& loadingView() const { return *loadingView_; }
  // Over the video: why the current post does not play.
  platform::ui::Label& playbackMessageLabel() const { return *playbackMessageLabel_; }
  // Over the list: that there is nothing to play.
  platform::ui::Label& emptyListLabel() const { return *emptyListLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBFeaturedPostMediaPlayerView> mediaPlayerView_;
  std::shared_ptr<platform::ui::View> playerOverlayControlsView_;
  std::shared_ptr<platform::ui::Slider> timeSlider_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::Label> remainingTimeLabel_;
  std::shared_ptr<platform::ui::Button> likeButton_;
  std::shared_ptr<platform::ui::Button> moreButton_;
  std::shared_ptr<platform::ui::Button> collabButton_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::View> playerControlsView_;
  std::shared_ptr<platform::ui::Button> backButton_;
  std::shared_ptr<platform::ui::Button> playButton_;
  std::shared_ptr<platform::ui::Button> nextButton_;
  std::shared_ptr<platform::ui::Button> menuCloseButton_;
  std::shared_ptr<platform::ui::TableView> playerListTableView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::ui::Label> playbackMessageLabel_;
  std::shared_ptr<platform::ui::Label> emptyListLabel_;
};
