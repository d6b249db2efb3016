/*
 * Owns the radio screen's parts and hands them out by reference, so the screen can fill them and
 * attach its actions while this view keeps control of look and placement. Callers steer it in
 * three ways: by the constants and active state of the exposed constraints, by setPlayButtonSize,
 * and by the calls that start and stop the music display or the message. Frames are recomputed on
 * each layout pass, so a frame set from outside on a part placed that way lasts only until the
 * next one.
 */
#pragma once

#include "platform/ui/views/View.h"

#include <memory>

// Declarations are enough here because the class holds these types only through pointers and
// references; code that calls their methods must include their own headers.
class SBScrollMarqueeLabel;
class SBSonbrixRadioBarView;
class SBSonbrixRadioOnboardView;
class SBSonbrixRadioPlayerLayerView;

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class Slider;
class TableView;
}  // namespace platform::ui

// The radio screen's whole view: the playlist's header and rows, the list of
// playlists that slides up over them, and the now-playing panel, which either covers
// everything or is folded into the bar at the foot. It gives its parts their look,
// cuts the cover art and the owner's picture to discs, spins the cover while a post
// plays and fades a message over the playlist; the radio screen fills it and takes
// every action. Exactly one of the two top constraints of the panel is active.
// Made with `create`; main thread.
class SBSonbrixRadioView : public platform::ui::View {
 public:
  // Names the cover's spin on its layer. Stopping does not look it up by this key but removes all
  // of the layer's animations.
  static inline const QString rotationAnimationKey = QStringLiteral("rotationAnimation");
  // Sets the bar's height, its hidden offsets and the tables' bottom inset, so code that moves the
  // bar should use this constant rather than a number.
  static constexpr double barHeight = 50;
  // Also the top offset of both lists and the amount taken off their height.
  static constexpr double headerHeight = 44;

  // The only way to obtain a view, since the constructor is private; the result already has its
  // constraints.
  static std::shared_ptr<SBSonbrixRadioView> create();

  // The accessors are const but return mutable parts. The references are valid only while
  // something owns the part, which normally means while this view lives.
  SBSonbrixRadioPlayerLayerView& mediaPlayer() const { return *mediaPlayer_; }
  platform::ui::View& headerPlaylistView() const { return *headerPlaylistView_; }
  platform::ui::Label& headerPlayListLabel() const { return *headerPlayListLabel_; }
  platform::ui::Button& currentPlaylistButton() const { return *currentPlaylistButton_; }
  platform::ui::TableView& playlistTableView() const { return *playlistTableView_; }
  // Starts hidden, so moving its top constraint alone does not make it visible.
  platform::ui::TableView& playlistListTableView() const { return *playlistListTableView_; }
  platform::ui::Label& infoPlaylistLabel() const { return *infoPlaylistLabel_; }
  platform::ui::View& nowPlayingView() const { return *nowPlayingView_; }
  platform::ui::ImageView& coverArt() const { return *coverArt_; }
  platform::ui::ImageView& profilePicImageView() const { return *profilePicImageView_; }
  platform::ui::Button& addToPlaylistButton() const { return *addToPlaylistButton_; }
  platform::ui::Button& moreButton() const { return *moreButton_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  // Occupies the same frame as the marquee and starts at alpha 0; raise one only while the other
  // is out of sight.
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Button& collabButton() const { return *collabButton_; }
  SBScrollMarqueeLabel& marqueeLabel() const { return *marqueeLabel_; }
  platform::ui::Button& repeatButton() const { return *repeatButton_; }
  platform::ui::ImageView& likeLargeImageView() const { return *likeLargeImageView_; }
  platform::ui::ImageView& addedToPlaylistImageView() const { return *addedToPlaylistImageView_; }
  platform::ui::ImageView& promotionLargeImageView() const { return *promotionLargeImageView_; }
  platform::ui::Slider& timeSlider() const { return *timeSlider_; }
  platform::ui::Label& currentTimeLabel() const { return *currentTimeLabel_; }
  platform::ui::Label& remainingTimeLabel() const { return *remainingTimeLabel_; }
  platform::ui::View& playerControlsView() const { return *playerControlsView_; }
  platform::ui::Button& playButton() const { return *playButton_; }
  platform::ui::Button& backButton() const { return *backButton_; }
  platform::ui::Button& nextButton() const { return *nextButton_; }
  platform::ui::Button& listenButton() const { return *listenButton_; }
  platform::ui::Button& likeButton() const { return *likeButton_; }
  platform::ui::Button& promoteButton() const { return *promoteButton_; }
  // A constant of headerHeight is the open position. A constant equal to the view's height, say
  // 568, puts the list's top at the view's foot, where clipping hides it.
  platform::ui::LayoutConstraint& topPlaylistListTopConstraint() const { return *topPlaylistListTopConstraint_; }
  // Inactive after create. Activating it unfolds the panel over the whole view, once the foot
  // constraint has been deactivated.
  platform::ui::LayoutConstraint& nowPlayingViewBarTopConstraint() const { return *nowPlayingViewBarTopConstraint_; }
  // Active after create with a constant of -50, which leaves both bar and panel out of sight.
  // Setting 0 brings up the bar alone.
  platform::ui::LayoutConstraint& nowPlayingViewBarTopControlConstraint() const {
    return *nowPlayingViewBarTopControlConstraint_;
  }
  // The play button's container width and the button's own size.
  double playButtonContainerConstraint() const { return playButtonContainer_; }
  // Takes effect on the next layout pass. The container should be at least as wide as the button,
  // because the side buttons are spaced from the container.
  void setPlayButtonSize(double container, double side);
  platform::ui::ActivityIndicatorView& loadingView() const { return *loadingView_; }
  platform::ui::ActivityIndicatorView& playActivityIndicatorView() const { return *playActivityIndicatorView_; }
  SBSonbrixRadioBarView& nowPlayingBarView() const { return *nowPlayingBarView_; }
  SBSonbrixRadioOnboardView& onboardRadioView() const { return *onboardRadioView_; }
  // Copying this pointer shares ownership, so a holder can keep the onboarding view alive beyond
  // this view, which a reference cannot do.
  const std::shared_ptr<SBSonbrixRadioOnboardView>& onboardRadioViewPointer() const { return onboardRadioView_; }

  // Starts the marquee and, while the video surface is hidden, turns the cover once
  // every 10 seconds, from its resting angle.
  void playMusicIcon();
  // Ends both the spin and the marquee, whatever the video surface's state.
  void stopMusicIcon();
  // Each call restarts the fade from transparent, even when a message is already showing.
  void showInfoPlaylistLabelWithMessage(const QString& message);
  // Does nothing when the label is already hidden, so it may be called freely.
  void hideInfoPlaylistLabel();
  // Layout calls this itself while the video surface is hidden. A direct call is useful only once
  // the pictures have their sizes.
  void setupCovertArtMaskLayer();

  void layoutSubviews() override;

 private:
  // Leaves the three constraint pointers null; create fills them straight afterwards.
  SBSonbrixRadioView();
  void installConstraints();
  void styleParts();
  void layoutNowPlaying();
  void layoutControls();

  // Its hidden flag doubles as the mode switch: hidden means a round, spinning cover, visible
  // means an uncut, still one.
  std::shared_ptr<SBSonbrixRadioPlayerLayerView> mediaPlayer_;
  std::shared_ptr<platform::ui::View> headerPlaylistView_;
  std::shared_ptr<platform::ui::Label> headerPlayListLabel_;
  std::shared_ptr<platform::ui::Button> currentPlaylistButton_;
  std::shared_ptr<platform::ui::TableView> playlistTableView_;
  std::shared_ptr<platform::ui::TableView> playlistListTableView_;
  std::shared_ptr<platform::ui::Label> infoPlaylistLabel_;
  std::shared_ptr<platform::ui::View> nowPlayingView_;
  std::shared_ptr<platform::ui::ImageView> coverArt_;
  std::shared_ptr<platform::ui::ImageView> profilePicImageView_;
  std::shared_ptr<platform::ui::Button> addToPlaylistButton_;
  std::shared_ptr<platform::ui::Button> moreButton_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> collabButton_;
  std::shared_ptr<SBScrollMarqueeLabel> marqueeLabel_;
  std::shared_ptr<platform::ui::Button> repeatButton_;
  std::shared_ptr<platform::ui::ImageView> likeLargeImageView_;
  std::shared_ptr<platform::ui::ImageView> addedToPlaylistImageView_;
  std::shared_ptr<platform::ui::ImageView> promotionLargeImageView_;
  std::shared_ptr<platform::ui::Slider> timeSlider_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::Label> remainingTimeLabel_;
  std::shared_ptr<platform::ui::View> playerControlsView_;
  std::shared_ptr<platform::ui::Button> playButton_;
  std::shared_ptr<platform::ui::Button> backButton_;
  std::shared_ptr<platform::ui::Button> nextButton_;
  std::shared_ptr<platform::ui::Button> listenButton_;
  std::shared_ptr<platform::ui::Button> likeButton_;
  std::shared_ptr<platform::ui::Button> promoteButton_;
  // This and the next two are kept as members because their constants or active state change after
  // setup; the constraints that stay fixed are not stored.
  std::shared_ptr<platform::ui::LayoutConstraint> topPlaylistListTopConstraint_;
  std::shared_ptr<platform::ui::LayoutConstraint> nowPlayingViewBarTopConstraint_;
  std::shared_ptr<platform::ui::LayoutConstraint> nowPlayingViewBarTopControlConstraint_;
  // The defaults leave (84 - 64) / 2 = 10 points of free room on each side of the play button.
  double playButtonContainer_ = 84;
  double playButtonSide_ = 64;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> playActivityIndicatorView_;
  std::shared_ptr<SBSonbrixRadioBarView> nowPlayingBarView_;
  std::shared_ptr<SBSonbrixRadioOnboardView> onboardRadioView_;
};
