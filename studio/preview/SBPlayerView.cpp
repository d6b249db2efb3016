/*
 * Shows a player's video in a layer and passes playback, scrubbing and progress requests on to it.
 * The layer owns the link to the player, while a core object built around the same player handles
 * seeks, item changes and progress. Both are replaced together in setPlayer, so a core exists
 * exactly when there is a player. Without one, commands do nothing and queries return neutral
 * values.
 */
#include "studio/preview/SBPlayerView.h"

#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "studio/preview/SBPlayerViewCore.h"

#include <cmath>

using platform::media::Player;
using platform::media::PlayerItem;

namespace {
// Shared by setup and the end of a scrub, so both ask for the same spacing of progress reports, in
// seconds.
constexpr double progressInterval = 0.1;
}

SBPlayerView::SBPlayerView(const QRectF& frame) : View(frame) {
  videoContentLayer_ = std::make_shared<platform::ui::Layer>();
  videoContentLayer_->setBounds(QRectF(QPointF(), bounds().size()));
  videoContentLayer_->setPosition(bounds().center());
  videoLayer_ = std::make_shared<platform::ui::PlayerLayer>();
  videoLayer_->setVideoGravity(platform::ui::VideoGravity::ResizeAspectFill);
  videoLayer_->setBounds(QRectF(QPointF(), bounds().size()));
  videoLayer_->setPosition(bounds().center());
  layer().addSublayer(videoContentLayer_);
  videoContentLayer_->addSublayer(videoLayer_);
  setPlayer(Player::create());
}

// Defined here because destroying core_ needs the complete SBPlayerViewCore type.
SBPlayerView::~SBPlayerView() = default;

std::shared_ptr<Player> SBPlayerView::player() const { return videoLayer_->player(); }

// The delegate is stored in the core, so it is read out before the old core goes and handed to the
// new one. The layer takes its copy of the pointer before the core receives it by move.
void SBPlayerView::setPlayer(std::shared_ptr<Player> player) {
  const auto delegate = core_ ? core_->delegate() : nullptr;
  videoLayer_->setPlayer(player);
  core_ = player ? std::make_unique<SBPlayerViewCore>(std::move(player)) : nullptr;
  if (core_) {
    core_->setDelegate(delegate);
    core_->setupProgressObserver(progressInterval);
  }
}

std::shared_ptr<SBPlayerViewDelegate> SBPlayerView::delegate() const { return core_ ? core_->delegate() : nullptr; }

void SBPlayerView::setDelegate(std::weak_ptr<SBPlayerViewDelegate> delegate) {
  if (core_) core_->setDelegate(std::move(delegate));
}

bool SBPlayerView::playing() const { return player() && player()->rate() > 0; }

// NaN stands for an unknown length: no player, no item, or an item whose duration is not numeric.
// Comparisons with NaN are false, so callers need std::isnan.
double SBPlayerView::duration() const {
  const auto item = player() ? player()->currentItem() : nullptr;
  const auto duration = item ? item->duration() : platform::media::MediaTime::invalid();
  return duration.isNumeric() ? duration.seconds() : std::nan("");
}

float SBPlayerView::volume() const { return player() ? player()->volume() : 0.0f; }
void SBPlayerView::setVolume(float volume) {
  if (player()) player()->setVolume(volume);
}
bool SBPlayerView::scrubInFlight() const { return core_ && core_->scrubInFlight(); }
double SBPlayerView::tolerance() const { return core_ ? core_->tolerance() : 0; }

void SBPlayerView::playPlayer() {
  if (player()) player()->play();
}

void SBPlayerView::pausePlayer() {
  if (player()) player()->pause();
}

// The core's presence guarantees a player here, so it is paused without a test. A null item is
// passed on too; only its seek setting is skipped.
void SBPlayerView::synchronizePlayerWithItem(std::shared_ptr<PlayerItem> item) {
  if (!core_) return;
  player()->pause();
  if (item) item->setSeekingWaitsForVideoCompositionRendering(false);
  core_->replaceItem(std::move(item), [](PlayerItem&) {});
}

void SBPlayerView::beginScrub() {
  if (core_) core_->beginScrub();
}

// A 60 second item on a control 300 wide gives a tolerance of 0.2 seconds. Without a core the
// completion is not called.
void SBPlayerView::scrubToValue(double seconds, double width, std::function<void(bool)> completion) {
  if (!core_) return;
  // One point of the control spans duration / width seconds: seeks may land anywhere inside it.
  core_->scrubToValue(
      seconds, width, [](double duration, double controlWidth) { return duration / controlWidth; },
      std::move(completion));
}

void SBPlayerView::endScrub() {
  if (core_) core_->endScrub(progressInterval);
}

void SBPlayerView::setupProgressObserver() {
  if (core_) core_->setupProgressObserver(progressInterval);
}
