#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/ObserverList.h"
#include "platform/media/AudioMix.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <memory>

namespace platform::media {

class Composition;
struct VideoComposition;

// What a player plays: a composition with, optionally, the video composition
// that composes its pictures and the audio mix that sets its tracks' volumes
// and processing taps. Lives on the main thread; a player makes it ready (or
// failed) when it becomes the player's current item.
class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
 public:
  enum class Status { Unknown, ReadyToPlay, Failed };

  // Posted on the main thread with the item as sender when playback reaches
  // the item's end at a positive rate; once per reaching (a seek re-arms it).
  static inline const QString didPlayToEndTimeNotification = QStringLiteral("PlayerItemDidPlayToEndTimeNotification");

  static std::shared_ptr<PlayerItem> create(std::shared_ptr<const Composition> asset);
  ~PlayerItem();
  PlayerItem(const PlayerItem&) = delete;
  PlayerItem& operator=(const PlayerItem&) = delete;

  const std::shared_ptr<const Composition>& asset() const { return asset_; }
  // The composition's duration; invalid while the item has no asset.
  MediaTime duration() const;

  Status status() const { return status_; }
  // Set when the status is Failed.
  const foundation::Error& error() const { return error_; }
  // Called on the main thread with each new status.
  [[nodiscard]] foundation::Observation observeStatus(std::function<void(Status)> handler);

  // Null: the pictures of the first video track as stored, turned upright.
  const std::shared_ptr<const VideoComposition>& videoComposition() const { return videoComposition_; }
  void setVideoComposition(std::shared_ptr<const VideoComposition> videoComposition);

  // The mix as the item holds it. Taps of a mix are taken into use (init) when
  // it is set, prepared while a player renders the item and unprepared when it
  // stops; they are finalized when the last reference to the mix goes, whoever
  // holds it: the item, a player's renderer, or a caller that kept the pointer
  // this answers. So a caller may detach a mix and release it later.
  std::shared_ptr<const AudioMix> audioMix() const;
  // Null detaches the mix; a playing player picks a new mix up at once.
  void setAudioMix(std::shared_ptr<const AudioMix> audioMix);

  // Whether seeks wait for the composed picture at the new time before they
  // complete; true by default.
  bool seekingWaitsForVideoCompositionRendering() const { return seekingWaitsForVideoCompositionRendering_; }
  void setSeekingWaitsForVideoCompositionRendering(bool waits) { seekingWaitsForVideoCompositionRendering_ = waits; }

  // The playback position while a player plays the item; zero before.
  MediaTime currentTime() const;

 private:
  friend class Player;
  class MixHolder;

  explicit PlayerItem(std::shared_ptr<const Composition> asset);
  std::shared_ptr<MixHolder> mixHolder() const { return mix_; }
  void setStatus(Status status, const foundation::Error& error = {});

  std::shared_ptr<const Composition> asset_;
  std::shared_ptr<const VideoComposition> videoComposition_;
  std::shared_ptr<MixHolder> mix_;
  bool seekingWaitsForVideoCompositionRendering_ = true;
  Status status_ = Status::Unknown;
  foundation::Error error_;
  foundation::ObserverList<Status> statusObservers_;
  // Kept by the player that plays the item.
  std::function<MediaTime()> currentTimeSource_;
  std::function<void()> mixChanged_;
};

}  // namespace platform::media
