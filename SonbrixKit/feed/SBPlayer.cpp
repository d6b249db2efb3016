/*
 * Plays one post's video in a view, going from a still poster through loading to looped playback
 * with a timeline. setViewModel() puts the view in its idle state; a tap then runs startToPlay(),
 * which loads the asset, and videoLoaded() builds the item, player, looper and layer. Playback
 * begins once the layer is ready to display, and later taps switch between pause() and play().
 * cleanUp() leads back to idle from every stage, whether for a new view model, a failure or
 * destruction. The players also share a notification, through which one that starts makes the
 * others pause.
 */
#include "SonbrixKit/feed/SBPlayer.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "platform/media/URLAsset.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using platform::foundation::NotificationCenter;
using platform::media::MediaTime;
using platform::media::PlayerItem;
namespace ui = platform::ui;

namespace {
constexpr double posterPixels = 640;
constexpr double iconFadeSeconds = 0.3;
constexpr double controlBarFadeSeconds = 0.2;
constexpr double flashSeconds = 0.375;  // each way: one fade and back every 0.75 s
constexpr double flashAfterReadySeconds = 0.5;
constexpr double timeObserverSeconds = 1.0 / 30;

// 7 gives "07", 12 gives "12" and 123 stays "123".
QString padLeft(qint64 value) { return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value); }

QImage libraryPNG(const QString& name) { return sbImageNamed(name, QStringLiteral("png")).uprightBitmap(); }
}  // namespace

// posterLoading_ is built on the thumbnail view, so the class must declare thumbnailView_ ahead of
// it: members are built in the order of their declaration.
SBPlayer::SBPlayer(const QRectF& frame)
    : View(frame), thumbnailView_(std::make_shared<ui::ImageView>()), posterLoading_(*thumbnailView_) {
  buildSubviews();
  startedPlayingObservation_ = NotificationCenter::defaultCenter().addObserver(
      startedPlayingNotification, nullptr, nullptr, [this](const platform::foundation::Notification& notification) {
        // The sender check keeps a player from pausing itself, as play() posts this notification
        // too. The player_ check is needed because pause() uses the player directly.
        if (notification.sender != this && player_) pause();
      });
}

SBPlayer::~SBPlayer() { cleanUp(); }

void SBPlayer::buildSubviews() {
  thumbnailView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  thumbnailView_->setIsAccessibilityElement(true);
  thumbnailView_->setAccessibilityLabel(
      SBCoreKitConstants::localizedString(QStringLiteral("Video, double tap to play and pause")));
  thumbnailView_->setUserInteractionEnabled(true);
  singleTapPlayGesture_ = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizer::State::Ended) startToPlay();
  });
  thumbnailView_->addGestureRecognizer(singleTapPlayGesture_);

  // One view holds both icons: the highlighted state shows the pause image, the normal state the
  // play image. The rest of the code picks an icon with setHighlighted() and shows or hides it
  // through the alpha.
  videoPlayPauseButton_ = std::make_shared<ui::ImageView>(libraryPNG(QStringLiteral("FeedItemPlay")));
  videoPlayPauseButton_->setHighlightedImage(libraryPNG(QStringLiteral("FeedItemPause")));

  activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(QRectF(0, 0, 37, 37));
  activityIndicator_->setColor(Qt::gray);
  activityIndicator_->setHidesWhenStopped(true);

  playerControlView_ = std::make_shared<ui::View>();
  playerControlView_->setBackgroundColor(QColor(0, 0, 0, 128));
  playerProgress_ = std::make_shared<ui::Slider>();
  playerProgress_->setMinimumTrackTintColor(sbFeedRedColor());
  playerProgress_->setThumbImage(sb_ImageNamed(QStringLiteral("SliderThumb.png")).uprightBitmap());
  playerProgress_->setMinimumTrackImage(sb_ImageNamed(QStringLiteral("SliderMin.png")).uprightBitmap(), 2);
  playerProgress_->setMaximumTrackImage(sb_ImageNamed(QStringLiteral("SliderMax.png")).uprightBitmap(), 2);
  playerProgress_->setAccessibilityLabel(QStringLiteral("Video Timeline"));
  playerProgress_->setAccessibilityTraits(ui::AccessibilityTraitUpdatesFrequently | ui::AccessibilityTraitAdjustable);
  playerProgress_->addAction(ui::ValueChanged, [this](ui::Control&) { sliderValueChanged(); });
  playerRemainingLabel_ = std::make_shared<ui::Label>();
  // Stands until setPlayerStatus() writes the real remaining time.
  playerRemainingLabel_->setText(QStringLiteral("00:15"));
  playerRemainingLabel_->setTextColor(Qt::white);
  playerRemainingLabel_->setFont(boldSBFeedFontWithSize(12));
  playerRemainingLabel_->setShadowColor(QColor(0, 0, 0, 178));
  playerRemainingLabel_->setShadowOffset({1, 1});
  // Screen readers get the position from the slider instead, whose accessibility value
  // setPlayerStatus() keeps up to date.
  playerRemainingLabel_->setIsAccessibilityElement(false);
  playerControlView_->addSubview(playerProgress_);
  playerControlView_->addSubview(playerRemainingLabel_);

  // Later subviews lie above earlier ones, so the poster goes in first and the icon, spinner and
  // control bar stay visible over it.
  addSubview(thumbnailView_);
  addSubview(videoPlayPauseButton_);
  addSubview(activityIndicator_);
  addSubview(playerControlView_);
}

void SBPlayer::setViewModel(std::shared_ptr<SBMediaViewModel> viewModel) {
  // Null is ignored, and the post already bound stays bound.
  if (!viewModel) return;
  viewModel_ = std::move(viewModel);
  bindViewModel();
}

void SBPlayer::bindViewModel() {
  // Ends the previous post's loading and playback before anything of the new one is set, and
  // brings the icon back to full alpha. The poster is then emptied, so the old picture does not
  // stand in for the new one while it loads.
  cleanUp();
  thumbnailView_->setImage({});
  if (!viewModel_->videoURL().toString().isEmpty()) {
    videoPlayPauseButton_->setHighlighted(false);
    videoPlayPauseButton_->setHidden(false);
  } else {
    // A post without video shows only its picture, and counts as played at once.
    viewModel_->play();
    videoPlayPauseButton_->setHidden(true);
  }
  posterLoading_.setOptimalSize({posterPixels, posterPixels});
  SBImageViewLoading::Options options;
  options.activityIndicator = activityIndicator_;
  options.completion = [this](const platform::image::Image&, const auto&) {
    if (backgroundColor() != QColor(Qt::white)) setBackgroundColor(Qt::white);
  };
  posterLoading_.loadImageAtURL(viewModel_->thumbnailURL(), options);
  setNeedsLayout();
}

bool SBPlayer::readyToDisplay() const {
  return player_ && player_->status() == platform::media::Player::Status::ReadyToPlay;
}

// Handles a tap according to the stage. Without a video nothing happens; without a player the play
// is counted and loading starts; with a player that is not ready the tap is dropped; otherwise
// playback is toggled.
void SBPlayer::startToPlay() {
  if (!viewModel_ || viewModel_->videoURL().toString().isEmpty()) return;
  NotificationCenter::defaultCenter().post(willPlayVideoItemNotification);
  if (player_) {
    if (!readyToDisplay()) return;
    // Read once before anything changes, so that the icon, the player and the stored state all
    // follow the same decision. On a pause the icon fades in and stays; on a resume it fades out.
    const bool pausing = isPlaying();
    videoPlayPauseButton_->setHighlighted(pausing);
    View::animate(iconFadeSeconds, [this, pausing] { videoPlayPauseButton_->setAlpha(pausing ? 1 : 0); });
    if (pausing) {
      pause();
    } else {
      play();
    }
    setPlaying(!pausing);
    return;
  }
  // Only this path counts a play. Pausing and resuming return earlier and report nothing more.
  viewModel_->play();
  videoPlayPauseButton_->setHighlighted(true);
  videoPlayPauseButton_->setAlpha(1);
  startFlashing();
  loadVideo();
}

void SBPlayer::startFlashing() {
  // Clears a fade still running on the icon, such as one from startToPlay(), before the repeating
  // one starts. The alpha then swings between 1 and 0.5 until stopFlashingbutton() or cleanUp()
  // ends it.
  ui::Animator::shared().removeAnimations(videoPlayPauseButton_->layer());
  ui::Animator::shared().animateBackAndForth(flashSeconds, [this] { videoPlayPauseButton_->setAlpha(0.5); });
  flashing_ = true;
}

void SBPlayer::stopFlashingbutton() {
  // After cleanUp() has cleared the flag, the icon must stay as it was left there, fully visible.
  if (!flashing_) return;
  flashing_ = false;
  ui::Animator::shared().removeAnimations(videoPlayPauseButton_->layer());
  videoPlayPauseButton_->setAlpha(0);
}

void SBPlayer::loadVideo() {
  urlAsset_ = platform::media::URLAsset::create(viewModel_->videoURL());
  // The asset lives only while this player holds it, so the completion never
  // outlives the player; a clean-up cancels it.
  urlAsset_->loadTracksAsynchronously([this] { videoLoaded(); });
}

void SBPlayer::videoLoaded() {
  // A clean-up has already released the asset, so there is nothing to build from.
  if (!urlAsset_) return;
  if (urlAsset_->status() != platform::media::URLAsset::Status::Loaded) {
    // Back to idle, so that the next tap tries again.
    cleanUp();
    return;
  }
  item_ = PlayerItem::create(platform::media::Composition::withAsset(*urlAsset_->asset()));
  // Observed before the player takes the item, so that no status change caused by the player is
  // missed.
  watchItemStatus(*item_);
  player_ = platform::media::Player::create(item_);
  // The video repeats until paused. The looper reads each next pass ahead of the end,
  // so the sound runs on through the wrap on the same output: a seek at the end would
  // start the sound again only after the end had been heard.
  looper_ = platform::media::PlayerLooper::create(player_, item_);
  // The slider counts in seconds, the unit in which the time observer sets it and
  // sliderValueChanged() reads it.
  playerProgress_->setMaximumValue(item_->duration().seconds());
  setPlayerStatus();

  readyObserver_.reset();
  playerLayer_ = std::make_shared<ui::PlayerLayer>();
  playerLayer_->setFrame(thumbnailView_->bounds());
  playerLayer_->setVideoGravity(ui::VideoGravity::ResizeAspect);
  performBlockWhenReadyToDisplay([this] {
    // A player whose page was covered while its video loaded (its post opened, another
    // screen pushed over it) stays idle: started, it would pause the one shown.
    if (!window()) {
      cleanUp();
      return;
    }
    // Directly above the poster: the icon, spinner and control bar stay on top.
    thumbnailView_->layer().addSublayer(playerLayer_);
    play();
    setPlaying(true);
  });
  // Comes last, because the readiness observer has to be in place before the layer has anything to
  // display.
  playerLayer_->setPlayer(player_);
}

void SBPlayer::watchItemStatus(PlayerItem& item) {
  itemStatusObservation_ = item.observeStatus([this](PlayerItem::Status status) {
    if (status == PlayerItem::Status::Failed) {
      // This releases the item and the very observation that is running, so the callback must
      // return at once and touch neither.
      cleanUp();
      return;
    }
    // An existing timer means the end of the flashing is already scheduled. A repeated ReadyToPlay
    // therefore does not push it back, and only cleanUp() makes room for a new timer.
    if (status != PlayerItem::Status::ReadyToPlay || stopFlashingTimer_) return;
    stopFlashingTimer_ =
        platform::foundation::Timer::scheduled(flashAfterReadySeconds, false, [this] { stopFlashingbutton(); });
  });
}

// Runs the block at most once, the first time the layer reports ready. A second call replaces a
// block still waiting, and cleanUp() drops it without running it.
void SBPlayer::performBlockWhenReadyToDisplay(std::function<void()> block) {
  if (!block || !playerLayer_) return;
  readyObserver_ = playerLayer_->observeReadyForDisplay([this, block = std::move(block)](bool ready) {
    if (!ready) return;
    const auto run = block;  // the observation, which holds `block`, goes first
    readyObserver_.reset();
    run();
  });
}

// Needs an existing player, as pause() does; the callers make sure of that.
void SBPlayer::play() {
  View::animate(
      controlBarFadeSeconds, [this] { playerControlView_->setAlpha(0); },
      [bar = std::weak_ptr<View>(playerControlView_)](bool) {
        // The player may be gone by the fade's end; a pause meanwhile has shown the bar again.
        const auto shown = bar.lock();
        if (shown && shown->alpha() == 0) shown->setHidden(true);
      });
  // Posted before the playback starts, so the other players are told to pause first.
  NotificationCenter::defaultCenter().post(startedPlayingNotification, this);
  player_->play();
  // pause() removes the observer, so a resume adds a new one; the check prevents a second one if
  // it is still there. At a timescale of 600 the interval is exactly 20 units, or 30 updates a
  // second.
  if (!timeObserver_) {
    timeObserver_ = player_->addPeriodicTimeObserver(MediaTime::withSeconds(timeObserverSeconds, 600),
                                                     [this](const MediaTime& time) {
                                                       setPlayerStatus();
                                                       playerProgress_->setValue(time.seconds());
                                                     });
  }
}

void SBPlayer::pause() {
  player_->pause();
  // Unhidden before the fade, since a hidden view would show nothing of it.
  playerControlView_->setHidden(false);
  View::animate(controlBarFadeSeconds, [this] { playerControlView_->setAlpha(1); });
  // With the observer gone the slider no longer follows the player, which leaves it to the user's
  // finger during a pause.
  if (timeObserver_) player_->removeTimeObserver(timeObserver_);
  timeObserver_ = {};
}

void SBPlayer::sliderValueChanged() {
  if (!player_) return;
  player_->pause();
  // Whole seconds: the timeline seeks to the nearest one.
  player_->seekToTime(MediaTime::withSeconds(playerProgress_->value(), 1));
  // No time observer runs during a pause, so the label has to be refreshed here after a seek.
  setPlayerStatus();
}

void SBPlayer::setPlayerStatus() {
  if (!player_ || !item_) return;
  const double duration = item_->duration().seconds();
  const double current = player_->currentTime().seconds();
  // At 4.2 s of a 15 s video, 10.8 s remain and the label reads "00:11", while the spoken position
  // is built from "00:04".
  playerRemainingLabel_->setText(remainingTimeText(duration - current));
  playerProgress_->setAccessibilityValue(accessibilityLabelForTimeString(convertSeekTimeInterval(current)));
}

QString SBPlayer::remainingTimeText(double remainingSeconds) {
  // Minutes and seconds of one rounded total, so 59.6 s reads 01:00, never 00:00.
  const qint64 total = std::llround(std::max(0.0, remainingSeconds));
  return QStringLiteral("%1:%2").arg(padLeft(total / 60), padLeft(total % 60));
}

// Cuts off the fraction instead of rounding, so 59.6 s gives "00:59": the position names the last
// full second reached.
QString SBPlayer::convertSeekTimeInterval(double seconds) {
  const auto whole = qint64(seconds);
  return QStringLiteral("%1:%2").arg(padLeft(whole / 60), padLeft(whole % 60));
}

// Turns "01:05" into "01 Minutes, 05 Seconds" with the two words localized. Text that does not
// split into two parts comes back unchanged.
QString SBPlayer::accessibilityLabelForTimeString(const QString& time) {
  const QStringList parts = time.split(QLatin1Char(':'));
  if (parts.size() != 2) return time;
  return QStringLiteral("%1 %2, %3 %4")
      .arg(parts[0],
           platform::foundation::Localization::localizedString(QStringLiteral("Minutes"), QStringLiteral("Minutes")),
           parts[1],
           platform::foundation::Localization::localizedString(QStringLiteral("Seconds"), QStringLiteral("Seconds")));
}

void SBPlayer::layoutSubviews() {
  View::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  thumbnailView_->setFrame(bounds());
  // The video layer is not a subview and has to be resized along with the poster here.
  if (playerLayer_) playerLayer_->setFrame(thumbnailView_->bounds());
  videoPlayPauseButton_->setFrame({w - 35, 10, iconSide, iconSide});
  activityIndicator_->setCenter({w / 2, h / 2});
  playerControlView_->setFrame({0, h - controlBarHeight, w, controlBarHeight});
  const double barWidth = playerControlView_->bounds().width();
  const double barHeight = playerControlView_->bounds().height();
  // In a view 320 wide the timeline runs from 12 to 270, and the label from 278 to 318.
  const QRectF timeline(12, (barHeight - 24) / 2, barWidth - 62, barHeight - 20);
  playerProgress_->setFrame(timeline);
  playerRemainingLabel_->setFrame({timeline.right() + 8, timeline.y(), 40, barHeight - 20});
}

// Works at any stage, even when nothing was loaded, because each part is checked or simply reset.
// The readiness observer and the loading go first, so that neither can start playback while the
// rest is taken down.
void SBPlayer::cleanUp() {
  readyObserver_.reset();
  if (urlAsset_) urlAsset_->cancelLoading();
  if (player_) {
    player_->pause();
    playerControlView_->setHidden(true);
    playerControlView_->setAlpha(0);
    // Must happen while player_ still exists, since the observer is registered with that player.
    if (timeObserver_) player_->removeTimeObserver(timeObserver_);
    timeObserver_ = {};
  }
  if (playerLayer_) playerLayer_->removeFromSuperlayer();
  playerLayer_.reset();
  itemStatusObservation_.reset();
  player_.reset();
  looper_.reset();
  item_.reset();
  urlAsset_.reset();
  if (isPlaying()) setPlaying(false);
  // A timer left running would fire stopFlashingbutton() during the next video's loading.
  if (stopFlashingTimer_) stopFlashingTimer_->invalidate();
  stopFlashingTimer_.reset();
  // Repeated outside the player branch for the case where no player has existed, as on the first
  // bind, when the bar is still visible from buildSubviews().
  playerControlView_->setHidden(true);
  playerControlView_->setAlpha(0);
  flashing_ = false;
  // The animation is removed before the alpha is set, so that it cannot go on changing the value.
  ui::Animator::shared().removeAnimations(videoPlayPauseButton_->layer());
  videoPlayPauseButton_->setAlpha(1);
  videoPlayPauseButton_->setHighlighted(false);
}
