#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/ui/views/View.h"

#include <QString>

#include <memory>

class SBMediaViewModel;

namespace platform::foundation {
class Timer;
}
namespace platform::media {
class PlayerItem;
class PlayerLooper;
class URLAsset;
}  // namespace platform::media
namespace platform::ui {
class ActivityIndicatorView;
class GestureRecognizer;
class ImageView;
class Label;
class PlayerLayer;
class Slider;
}  // namespace platform::ui

// One post's video inside a list cell or a preview: the poster, a play/pause icon, a
// spinner while the poster loads and, while paused, a timeline with the remaining
// time. Each player owns its own platform player, which exists only between a start
// and the next clean-up; starting one pauses every other. The host sets the view
// model, calls `startToPlay` on a tap or for autoplay, and `endDisplaying` when the
// cell leaves the screen. Main thread only.
class SBPlayer : public platform::ui::View {
 public:
  // Object: the player that started; every other player pauses.
  static inline const QString startedPlayingNotification = QStringLiteral("SBPLAYER_STARTED_PLAYING");
  // No object: an inline video is about to start; the radio pauses.
  static inline const QString willPlayVideoItemNotification =
      QStringLiteral("com.sonbrix.sbSonbrixkWillPlayVideoItemNotification");
  static constexpr double iconSide = 25;
  static constexpr double controlBarHeight = 40;

  explicit SBPlayer(const QRectF& frame = {});
  ~SBPlayer() override;

  const std::shared_ptr<SBMediaViewModel>& viewModel() const { return viewModel_; }
  // Rebinds the player, also to the same view model; null is ignored.
  void setViewModel(std::shared_ptr<SBMediaViewModel> viewModel);

  // Followed by hosts to show or hide their own overlays (a bool).
  bool isPlaying() const { return isPlaying_.get<bool>(); }
  const platform::reactive::ObservableProperty& isPlayingProperty() const { return isPlaying_; }
  // True when a platform player exists and is ready to play.
  bool readyToDisplay() const;

  // Starts, pauses or resumes.
  void startToPlay();
  // Returns to idle and releases the platform player.
  void endDisplaying() { cleanUp(); }

  void layoutSubviews() override;

  platform::ui::ImageView& thumbnailView() const { return *thumbnailView_; }
  platform::ui::ImageView& videoPlayPauseButton() const { return *videoPlayPauseButton_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  platform::ui::View& playerControlView() const { return *playerControlView_; }
  platform::ui::Slider& playerProgress() const { return *playerProgress_; }
  platform::ui::Label& playerRemainingLabel() const { return *playerRemainingLabel_; }
  // The tap that starts and pauses; a host's own taps on the video may make it wait.
  const std::shared_ptr<platform::ui::GestureRecognizer>& singleTapPlayGesture() const { return singleTapPlayGesture_; }
  const std::shared_ptr<platform::media::Player>& player() const { return player_; }
  const std::shared_ptr<platform::ui::PlayerLayer>& playerLayer() const { return playerLayer_; }

  // "mm:ss" of whole minutes and the whole seconds left over, for the timeline's
  // accessibility value.
  static QString convertSeekTimeInterval(double seconds);
  // "01:05" → "01 Minutes, 05 Seconds" (translated); any other text unchanged.
  static QString accessibilityLabelForTimeString(const QString& time);
  // The remaining-time label's "mm:ss".
  static QString remainingTimeText(double remainingSeconds);

 private:
  void buildSubviews();
  void bindViewModel();
  void loadVideo();
  void videoLoaded();
  void performBlockWhenReadyToDisplay(std::function<void()> block);
  void startFlashing();
  void stopFlashingbutton();
  void watchItemStatus(platform::media::PlayerItem& item);
  void setPlayerStatus();
  void sliderValueChanged();
  void play();
  void pause();
  void cleanUp();
  void setPlaying(bool playing) { isPlaying_.setValue(playing); }

  std::shared_ptr<SBMediaViewModel> viewModel_;
  platform::reactive::ObservableProperty isPlaying_{false};

  std::shared_ptr<platform::ui::ImageView> thumbnailView_;
  std::shared_ptr<platform::ui::ImageView> videoPlayPauseButton_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<platform::ui::View> playerControlView_;
  std::shared_ptr<platform::ui::Slider> playerProgress_;
  std::shared_ptr<platform::ui::Label> playerRemainingLabel_;
  std::shared_ptr<platform::ui::GestureRecognizer> singleTapPlayGesture_;
  SBImageViewLoading posterLoading_;

  std::shared_ptr<platform::media::URLAsset> urlAsset_;
  std::shared_ptr<platform::media::PlayerItem> item_;
  std::shared_ptr<platform::media::Player> player_;
  std::unique_ptr<platform::media::PlayerLooper> looper_;
  std::shared_ptr<platform::ui::PlayerLayer> playerLayer_;
  platform::media::Player::TimeObserver timeObserver_;
  platform::foundation::Observation readyObserver_;
  platform::foundation::Observation itemStatusObservation_;
  std::shared_ptr<platform::foundation::Timer> stopFlashingTimer_;
  bool flashing_ = false;
  platform::foundation::Observation startedPlayingObservation_;
};
