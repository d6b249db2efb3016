/*
 * Runs a block at once when the player or layer is ready, and otherwise keeps it and starts an
 * observation. Both kinds of wait end in changed(), which looks the state up again instead of
 * using the reported value, and asks for display before play. The view is held weakly, so waiting
 * does not keep it alive.
 */
#include "studio/preview/SBVideoPreviewReadyObserver.h"

#include "platform/ui/render/PlayerLayer.h"
#include "studio/preview/SBVideoPreviewView.h"

using platform::media::Player;

void SBVideoPreviewReadyObserver::isVideoPreviewReadyForPlay(const std::shared_ptr<SBVideoPreviewView>& view,
                                                             std::function<void()> block) {
  if (!block) return;
  const auto& player = view->player();
  if (player && player->status() == Player::Status::ReadyToPlay) {
    block();
    return;
  }
  readyForPlayblock_ = std::move(block);
  videoPreviewView_ = view;
  // The raw this is enough because the observation is a member and ends with this object.
  if (player) statusObservation_ = player->observeStatus([this](Player::Status) { changed(); });
}

void SBVideoPreviewReadyObserver::isVideoPreviewReadyForDisplay(const std::shared_ptr<SBVideoPreviewView>& view,
                                                                std::function<void()> block) {
  if (!block) return;
  platform::ui::PlayerLayer& layer = view->playerLayer();
  if (layer.isReadyForDisplay()) {
    block();
    return;
  }
  readyForDisplayblock_ = std::move(block);
  videoPreviewView_ = view;
  // Observed first: the layer reports its readiness when it gets the player.
  displayObservation_ = layer.observeReadyForDisplay([this](bool) { changed(); });
  layer.setPlayer(view->player());
}

void SBVideoPreviewReadyObserver::changed() {
  const auto view = videoPreviewView_.lock();
  // With the view gone there is nothing left to become ready.
  if (!view) return;
  // A block may drop this observer: it runs from a copy.
  if (readyForDisplayblock_ && view->playerLayer().isReadyForDisplay()) {
    const auto block = readyForDisplayblock_;
    block();
  } else if (readyForPlayblock_ && view->player() && view->player()->status() == Player::Status::ReadyToPlay) {
    const auto block = readyForPlayblock_;
    block();
  }
}
