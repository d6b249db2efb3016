/*
 * Drives one player through SBPlayerViewCore and shows it in the video layer of its own backing
 * layer. The player exists from construction, but play, pause, seeks and the time reading have no
 * effect until setPlayerForVideoLayer has put it in that layer. synchronizePlayerWithItem swaps
 * the item: it keeps the caller's completion in a member, and the status reports the core passes
 * to itemStatusChanged release it. Scrubbing, the delegate and progress go through the core; this
 * class picks the scrub tolerance and the device-dependent values.
 */
#include "studio/preview/SBVideoPlayerView.h"

#include "platform/media/Composition.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "studio/common/QXDevice.h"
#include "studio/preview/Logging.h"
#include "studio/preview/SBPlayerViewCore.h"
#include "studio/preview/SBPlayerViewLayer.h"

using platform::media::MediaTime;
using platform::media::Player;
using platform::media::PlayerItem;

namespace {}

SBVideoPlayerView::SBVideoPlayerView(const QRectF& frame)
    : View(frame, SBPlayerViewLayer::create()), core_(std::make_unique<SBPlayerViewCore>(Player::create())) {
  // The backing layer was handed to View in the initialiser, so playerViewLayer() can already be
  // used here; the player is not put in it yet.
  playerViewLayer().videoContentLayer()->setFrame(bounds());
  playerViewLayer().videoLayer()->setFrame(bounds());
  overlayVideoLayer_ = std::make_shared<platform::ui::SynchronizedLayer>();
  overlayVideoLayer_->setBounds(bounds());
  overlayVideoLayer_->setPosition(bounds().center());
  layer().addSublayer(overlayVideoLayer_);
  setClipsToBounds(false);
  setupProgressObserver();
}

SBVideoPlayerView::~SBVideoPlayerView() = default;

SBPlayerViewLayer& SBVideoPlayerView::playerViewLayer() const { return static_cast<SBPlayerViewLayer&>(layer()); }

bool SBVideoPlayerView::scrubInFlight() const { return core_->scrubInFlight(); }
const std::shared_ptr<Player>& SBVideoPlayerView::player() const { return core_->player(); }
std::shared_ptr<SBVideoPlayerViewDelegate> SBVideoPlayerView::delegate() const { return core_->delegate(); }
void SBVideoPlayerView::setDelegate(std::weak_ptr<SBVideoPlayerViewDelegate> delegate) {
  core_->setDelegate(std::move(delegate));
}
double SBVideoPlayerView::lastPlayRate() const { return core_->lastPlayRate(); }
double SBVideoPlayerView::tolerance() const { return core_->tolerance(); }

bool SBVideoPlayerView::attached() const { return playerViewLayer().videoLayer()->player() != nullptr; }

// A rate of 0 is paused; a negative (reverse) rate does not count as playing either.
bool SBVideoPlayerView::playing() const { return player()->rate() > 0; }

double SBVideoPlayerView::duration() const {
  const auto item = player()->currentItem();
  if (!item || !item->asset()) return 0;
  const auto tracks = item->asset()->tracksWithMediaType(platform::media::MediaType::Video);
  if (tracks.empty()) return 0;
  // With several video tracks the last one counts. A length that is not numeric, such as an
  // indefinite one, gives 0 rather than an unusable number.
  const MediaTime duration = tracks.back()->timeRange().duration;
  return duration.isNumeric() ? duration.seconds() : 0;
}

double SBVideoPlayerView::currentTime() const {
  if (!attached()) return 0;
  const MediaTime time = player()->currentTime();
  return time.isNumeric() ? time.seconds() : 0;
}

float SBVideoPlayerView::volume() const { return player()->volume(); }
void SBVideoPlayerView::setVolume(float volume) { player()->setVolume(volume); }

void SBVideoPlayerView::layoutSubviews() {
  View::layoutSubviews();
  playerViewLayer().videoContentLayer()->setFrame(bounds());
  playerViewLayer().videoLayer()->setFrame(bounds());
}

void SBVideoPlayerView::setPlayerForVideoLayer() { playerViewLayer().videoLayer()->setPlayer(player()); }

void SBVideoPlayerView::play() {
  if (attached()) player()->play();
}

void SBVideoPlayerView::pause() {
  if (attached()) player()->pause();
}

void SBVideoPlayerView::seekToTime(double seconds, std::function<void()> completion) {
  // Without the layer the completion is not called either, so callers must not wait for it. Zero
  // tolerance on both sides asks for the exact time.
  if (!attached()) return;
  player()->seekToTime(MediaTime::withSeconds(seconds, MediaTime::nanosecondScale), MediaTime::zero(),
                       MediaTime::zero(), [completion = std::move(completion)](bool) {
                         if (completion) completion();
                       });
}

void SBVideoPlayerView::synchronizePlayerWithItem(std::shared_ptr<PlayerItem> item, std::function<void()> completion) {
  overlayVideoLayer_->setPlayerItem(item);
  synchPlayerCompletionBlk_ = std::move(completion);
  player()->pause();
  // For the item already in place no status change is to be expected, so the completion runs here
  // instead of waiting for one.
  if (item == player()->currentItem()) {
    // The completion leaves the member before it runs, so a later status report cannot run it
    // again, and it may itself call synchronizePlayerWithItem without its new completion being
    // wiped.
    if (const auto done = std::exchange(synchPlayerCompletionBlk_, nullptr)) done();
    return;
  }
  if (item) item->setSeekingWaitsForVideoCompositionRendering(false);
  core_->replaceItem(std::move(item), [this](PlayerItem& changed) { itemStatusChanged(changed); });
}

void SBVideoPlayerView::itemStatusChanged(PlayerItem& item) {
  switch (item.status()) {
    case PlayerItem::Status::ReadyToPlay:
      // The completion runs before the delegate hears playerReady.
      if (const auto done = std::exchange(synchPlayerCompletionBlk_, nullptr)) done();
      if (const auto delegate = core_->delegate()) delegate->playerReady();
      break;
    case PlayerItem::Status::Failed:
      qCWarning(lcPlayerView) << "Player Status Error" << item.error().description();
      // A failure releases the completion too, so the caller is not left waiting; the delegate is
      // not told.
      if (const auto done = std::exchange(synchPlayerCompletionBlk_, nullptr)) done();
      break;
    case PlayerItem::Status::Unknown:
      break;
  }
}

void SBVideoPlayerView::cleanupPlayerItem() { core_->cleanupItem(); }

void SBVideoPlayerView::beginScrub() { core_->beginScrub(); }

void SBVideoPlayerView::scrubToValue(double seconds, double width, std::function<void(bool)> completion) {
  // Exact scrubbing: every position the control passes is shown.
  core_->scrubToValue(
      seconds, width, [](double, double) { return 0.0; }, std::move(completion));
}

// The same pair of values as in setupProgressObserver: change both together.
void SBVideoPlayerView::endScrub() { core_->endScrub(QXDevice::deviceSingleton().is64Bit() ? 0.1 : 1.1); }

void SBVideoPlayerView::setupProgressObserver() {
  core_->setupProgressObserver(QXDevice::deviceSingleton().is64Bit() ? 0.1 : 1.1);
}

void SBVideoPlayerView::playerItemDidReachEnd() {
  if (const auto delegate = core_->delegate()) delegate->playerDidReachEnd();
}
