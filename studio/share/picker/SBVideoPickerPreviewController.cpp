/*
 * Plays a library video before import and turns player events into button, slider and label
 * states. The first appearance asks the photo manager for an export session, whose asset becomes
 * the player's item while this controller becomes the movie view's delegate. Player events are
 * queued on the main queue with a weak reference before they touch the views. A slider drag runs
 * through begin, move and end, and scrubs the movie. The didReachEnd_ flag joins these paths:
 * while it is set, the next play starts from zero.
 */
#include "studio/share/picker/SBVideoPickerPreviewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "studio/common/QXPHAssetPhotoManager.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBMediaPickerControllerDelegate.h"
#include "studio/share/picker/SBPickerPreviewBarButtons.h"
#include "studio/share/picker/SBVideoPickerPreviewView.h"

using platform::foundation::DispatchQueue;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double controlsFadeSeconds = 0.32;

// The clamp keeps a second minus sign out: at 10.2 seconds of a 10 second video the difference of
// -0.2 becomes 0.
QString remainingText(double seconds) { return QLatin1Char('-') + convertTimeInterval(std::max(0.0, seconds)); }
}  // namespace

std::shared_ptr<SBVideoPickerPreviewController> SBVideoPickerPreviewController::create() {
  return std::shared_ptr<SBVideoPickerPreviewController>(new SBVideoPickerPreviewController());
}

SBVideoPickerPreviewController::SBVideoPickerPreviewController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Video"))));
}

// Needs a shared_ptr that already owns the object, which create() provides, so it cannot be used
// in the constructor.
std::shared_ptr<SBVideoPickerPreviewController> SBVideoPickerPreviewController::self() {
  return std::static_pointer_cast<SBVideoPickerPreviewController>(shared_from_this());
}

// Loads the view when needed. Code that may run before loadView has to come through here, since
// the field itself is null until then.
SBVideoPickerPreviewView& SBVideoPickerPreviewController::videoDetailView() {
  view();
  return *videoDetailView_;
}

void SBVideoPickerPreviewController::loadView() {
  videoDetailView_ = std::make_shared<SBVideoPickerPreviewView>();
  setView(videoDetailView_);
}

void SBVideoPickerPreviewController::viewDidLoad() {
  const std::weak_ptr<SBVideoPickerPreviewController> weakSelf = self();
  sbPickerPreviewSetBarButtons(
      *this, QStringLiteral("Video"), isPreviewing_,
      [weakSelf] {
        if (const auto preview = weakSelf.lock()) preview->didPressDoneButton();
      },
      [weakSelf] {
        if (const auto preview = weakSelf.lock()) preview->didPressUseVideo();
      });
  Slider& slider = videoDetailView_->progressSlider();
  // Makes a control action out of a member function: slide(&onSeekBegan) gives a handler that
  // calls onSeekBegan on the live controller and does nothing once it is gone.
  const auto slide = [weakSelf](void (SBVideoPickerPreviewController::*step)()) {
    return [weakSelf, step](Control&) {
      if (const auto preview = weakSelf.lock()) (preview.get()->*step)();
    };
  };
  slider.addAction(TouchDown, slide(&SBVideoPickerPreviewController::onSeekBegan));
  slider.addAction(ValueChanged, slide(&SBVideoPickerPreviewController::onSeekMoved));
  // A finger lifted off the slider ends the drag too; otherwise the play button would stay hidden
  // and the scrub open.
  slider.addAction(TouchUpInside | TouchUpOutside, slide(&SBVideoPickerPreviewController::onSeekEnded));
  videoDetailView_->videoPlayButton().addAction(TouchUpInside, slide(&SBVideoPickerPreviewController::handlePlayPause));
  videoDetailView_->movieView().addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer& tap) {
        if (tap.state() != GestureRecognizer::State::Ended) return;
        if (const auto preview = weakSelf.lock()) preview->handlePlayPause();
      }));
}

void SBVideoPickerPreviewController::viewDidAppear(bool) {
  // attached() covers a video already handed to the player, loading_ a fetch still under way.
  // After a failed fetch both are false, so another appearance tries again.
  if (attached() || loading_) return;
  loadVideo();
}

void SBVideoPickerPreviewController::viewWillDisappear(bool) {
  SBVideoPlayerView& movie = videoDetailView().movieView();
  if (movie.playing()) movie.pause();
}

// The delegate is set in videoReady, so its presence serves as the sign that a video has arrived.
// Play and pause are ignored before that.
bool SBVideoPickerPreviewController::attached() const {
  return videoDetailView_ && videoDetailView_->movieView().delegate() != nullptr;
}

// A download that fails ends like a video that cannot be exported: with the error,
// so the spinner never turns for nothing.
void SBVideoPickerPreviewController::loadVideo() {
  loading_ = true;
  videoDetailView_->activityIndicatorView().startAnimating();
  const QString identifier = videoDictionary_.value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString();
  const std::weak_ptr<SBVideoPickerPreviewController> weakSelf = self();
  QXPHAssetPhotoManager::avExportSessionForPHAssetIdentifier(
      identifier, exportPresetName,
      [weakSelf](std::shared_ptr<platform::photos::AssetExportSession> session, double, std::atomic<bool>*,
                 bool inProgress) {
        // Progress reports are skipped, and loading_ stays true until the closing one.
        if (inProgress) return;
        const auto preview = weakSelf.lock();
        if (!preview) return;
        preview->loading_ = false;
        // A missing session is how a failed fetch shows. loading_ is cleared before this branch,
        // so both outcomes release it.
        if (!session) return preview->showImportError();
        preview->videoReady(session->asset());
      });
}

void SBVideoPickerPreviewController::videoReady(const std::shared_ptr<const platform::media::Asset>& asset) {
  const auto item = platform::media::PlayerItem::create(platform::media::Composition::withAsset(*asset));
  SBVideoPlayerView& movie = videoDetailView_->movieView();
  // Set before the item is handed over, so that events raised while the player takes it already
  // have a receiver.
  movie.setDelegate(std::static_pointer_cast<SBVideoPlayerViewDelegate>(self()));
  const std::weak_ptr<SBVideoPickerPreviewController> weakSelf = self();
  movie.synchronizePlayerWithItem(item, [weakSelf] {
    const auto preview = weakSelf.lock();
    if (!preview) return;
    // The spinner runs on through the player's preparation and not just the download. The duration
    // is read after this point as well.
    preview->videoDetailView_->activityIndicatorView().stopAnimating();
    preview->setupTimeControl(0);
  });
}

void SBVideoPickerPreviewController::showImportError() {
  videoDetailView_->activityIndicatorView().stopAnimating();
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Video")),
      localizedString(QStringLiteral("There was an error importing this video, please try again later")),
      AlertController::Style::Alert);
  const std::weak_ptr<SBVideoPickerPreviewController> weakSelf = self();
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default, [weakSelf](AlertAction&) {
        // The alert's button takes the same path as Close, so the delegate handles both in one
        // way.
        if (const auto preview = weakSelf.lock()) preview->didPressDoneButton();
      }));
  present(alert, true);
}

void SBVideoPickerPreviewController::didPressDoneButton() {
  if (const auto delegate = detailDelegate_.lock()) delegate->sbVideoPickerPreviewControllerDidCancel(*this);
}

void SBVideoPickerPreviewController::didPressUseVideo() {
  if (const auto delegate = detailDelegate_.lock()) delegate->sbVideoPickerPreviewControllerDidPressUse(*this);
}

// The slider counts in seconds: a 75 second video gives a range of 0 to 75, and its maximum serves
// later as the duration when the remaining time is worked out.
void SBVideoPickerPreviewController::setupTimeControl(double seconds) {
  Slider& slider = videoDetailView_->progressSlider();
  const double duration = videoDetailView_->movieView().duration();
  slider.setMinimumValue(0);
  slider.setMaximumValue(duration);
  slider.setValue(0);
  videoDetailView_->currentTimeLabel().setText(convertTimeInterval(seconds));
  videoDetailView_->remainingTimeLabel().setText(remainingText(duration - seconds));
}

void SBVideoPickerPreviewController::showPlayerControls(bool show) {
  // Only showing is refused in a long-press preview; hiding still goes through.
  if (show && isPreviewing_) return;
  // The block holds the view itself, so it can run even if the controller has gone.
  View::animate(controlsFadeSeconds, [view = videoDetailView_, show] {
    view->videoPlayButton().setAlpha(show ? 1 : 0);
    view->playerViewControlsView().setAlpha(show ? 1 : 0);
  });
}

void SBVideoPickerPreviewController::handlePlayPause() {
  if (!attached()) return;
  SBVideoPlayerView& movie = videoDetailView_->movieView();
  if (movie.playing()) return movie.pause();
  // A finished movie is wound back before it plays, and the mark is cleared so that the next pause
  // and play carry on from where they stopped.
  if (didReachEnd_) {
    movie.seekToTime(0);
    didReachEnd_ = false;
  }
  movie.play();
}

void SBVideoPickerPreviewController::onSeekBegan() {
  // Hidden is separate from the alpha that showPlayerControls animates, so a rate change during
  // the drag cannot bring the button back.
  videoDetailView().videoPlayButton().setHidden(true);
  videoDetailView_->movieView().beginScrub();
}

void SBVideoPickerPreviewController::onSeekMoved() {
  Slider& slider = videoDetailView().progressSlider();
  videoDetailView_->movieView().scrubToValue(slider.value(), slider.bounds().width());
  updateCurrentTimeLabels();
}

void SBVideoPickerPreviewController::onSeekEnded() {
  Slider& slider = videoDetailView().progressSlider();
  // Let go at 9 of 10 seconds, the mark is cleared and play goes on from there. Let go at 10, an
  // existing mark stays and play starts over.
  if (slider.value() < slider.maximumValue()) didReachEnd_ = false;
  videoDetailView_->videoPlayButton().setHidden(false);
  videoDetailView_->movieView().endScrub();
  updateCurrentTimeLabels();
}

// Reads the slider and not the player, so the times follow the thumb: at 12 of 30 the labels stand
// for 12 elapsed and 18 remaining.
void SBVideoPickerPreviewController::updateCurrentTimeLabels() {
  const Slider& slider = videoDetailView_->progressSlider();
  videoDetailView_->currentTimeLabel().setText(convertTimeInterval(slider.value()));
  videoDetailView_->remainingTimeLabel().setText(remainingText(slider.maximumValue() - slider.value()));
}

// Starts playback without waiting for a tap, both full screen and in a long-press preview.
void SBVideoPickerPreviewController::playerReady() {
  DispatchQueue::main().async([weakSelf = std::weak_ptr(self())] {
    if (const auto preview = weakSelf.lock()) preview->videoDetailView_->movieView().play();
  });
}

void SBVideoPickerPreviewController::playerDidChangeRate(double rate) {
  DispatchQueue::main().async([weakSelf = std::weak_ptr(self()), rate] {
    const auto preview = weakSelf.lock();
    if (!preview) return;
    // Selected shows the pause picture. A rate of 0 clears it and brings the controls back, while
    // a rate above 0 fades them out.
    preview->videoDetailView_->videoPlayButton().setSelected(rate > 0);
    preview->showPlayerControls(rate <= 0);
  });
}

void SBVideoPickerPreviewController::playerDidReachEnd() {
  DispatchQueue::main().async([weakSelf = std::weak_ptr(self())] {
    const auto preview = weakSelf.lock();
    if (!preview) return;
    preview->videoDetailView_->videoPlayButton().setSelected(false);
    preview->showPlayerControls(true);
    preview->didReachEnd_ = true;
  });
}

void SBVideoPickerPreviewController::playerDidChangeProgress(double seconds) {
  DispatchQueue::main().async([weakSelf = std::weak_ptr(self()), seconds] {
    const auto preview = weakSelf.lock();
    if (!preview) return;
    // Reported progress counts as playback under way, so the end mark goes.
    preview->didReachEnd_ = false;
    Slider& slider = preview->videoDetailView_->progressSlider();
    slider.setValue(seconds);
    preview->videoDetailView_->currentTimeLabel().setText(convertTimeInterval(seconds));
    preview->videoDetailView_->remainingTimeLabel().setText(remainingText(slider.maximumValue() - seconds));
  });
}
