/*
 * Keeps an item's asset, status and mix, and carries the mix's taps through their life. A holder
 * initialises the taps when a mix is set, prepares and unprepares them on request, and finalises
 * them when its last owner lets go.
 */
#include "platform/media/PlayerItem.h"

#include "platform/media/Composition.h"
#include "platform/media/PlayerItemMixHolder.h"
#include "platform/media/VideoComposition.h"

namespace platform::media {

PlayerItem::MixHolder::MixHolder(std::shared_ptr<const AudioMix> mix) : mix_(std::move(mix)) {
  for (const auto& input : mix_->inputParameters) {
    if (input.tap) input.tap->init();
  }
}

PlayerItem::MixHolder::~MixHolder() {
  unprepare();
  for (const auto& input : mix_->inputParameters) {
    if (input.tap) input.tap->finalize();
  }
}

// A repeated call is ignored, even with another format, until `unprepare` has run.
void PlayerItem::MixHolder::prepare(const TapFormat& format, int maxFrames) {
  if (prepared_) return;
  prepared_ = true;
  for (const auto& input : mix_->inputParameters) {
    if (input.tap) input.tap->prepare(format, maxFrames);
  }
}

void PlayerItem::MixHolder::unprepare() {
  if (!prepared_) return;
  prepared_ = false;
  for (const auto& input : mix_->inputParameters) {
    if (input.tap) input.tap->unprepare();
  }
}

std::shared_ptr<PlayerItem> PlayerItem::create(std::shared_ptr<const Composition> asset) {
  return std::shared_ptr<PlayerItem>(new PlayerItem(std::move(asset)));
}

PlayerItem::PlayerItem(std::shared_ptr<const Composition> asset) : asset_(std::move(asset)) {}

PlayerItem::~PlayerItem() = default;

MediaTime PlayerItem::duration() const { return asset_ ? asset_->duration() : MediaTime::invalid(); }

foundation::Observation PlayerItem::observeStatus(std::function<void(Status)> handler) {
  return statusObservers_.add(std::move(handler));
}

// Setting the present status again changes nothing, the error included. Otherwise both are stored
// before the notification, so that observers find the new state.
void PlayerItem::setStatus(Status status, const foundation::Error& error) {
  if (status_ == status) return;
  status_ = status;
  error_ = error;
  statusObservers_.notify(status);
}

void PlayerItem::setVideoComposition(std::shared_ptr<const VideoComposition> videoComposition) {
  videoComposition_ = std::move(videoComposition);
}

std::shared_ptr<const AudioMix> PlayerItem::audioMix() const {
  if (!mix_) return nullptr;
  // Points at the mix but shares ownership of the holder, so a caller keeping the result also
  // delays the finalising of the taps.
  return std::shared_ptr<const AudioMix>(mix_, &mix_->mix());
}

void PlayerItem::setAudioMix(std::shared_ptr<const AudioMix> audioMix) {
  // A replaced holder lives on while a renderer still shares it, and its taps are finalised after
  // that.
  mix_ = audioMix ? std::make_shared<MixHolder>(std::move(audioMix)) : nullptr;
  if (mixChanged_) mixChanged_();
}

MediaTime PlayerItem::currentTime() const { return currentTimeSource_ ? currentTimeSource_() : MediaTime::zero(); }

}  // namespace platform::media
