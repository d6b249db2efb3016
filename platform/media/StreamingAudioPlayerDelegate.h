#pragma once

#include "platform/foundation/Error.h"

#include <memory>

namespace platform::media {

enum class StreamingPlayerState { Ready, Running, Playing, Buffering, Paused, Stopped, Error, Disposed };

// Playing, buffering and paused are all running: the player holds a queue it works through.
constexpr bool isRunningState(StreamingPlayerState state) {
  return state == StreamingPlayerState::Running || state == StreamingPlayerState::Playing ||
         state == StreamingPlayerState::Buffering || state == StreamingPlayerState::Paused;
}

enum class StreamingFinishReason { Ended, Error, Stopped, Replaced };

// Events of a StreamingAudioPlayer, delivered on the main thread after the call
// that caused them has returned, so a handler may pause, seek or dispose the
// player. Queue item identifiers are the ones the caller queued.
class StreamingAudioPlayerDelegate {
 public:
  using ItemId = std::shared_ptr<void>;

  virtual ~StreamingAudioPlayerDelegate() = default;
  virtual void didStartPlaying(const ItemId& item) { (void)item; }
  virtual void didFinishBuffering(const ItemId& item) { (void)item; }
  virtual void stateChanged(StreamingPlayerState state, StreamingPlayerState previous) {
    (void)state;
    (void)previous;
  }
  // `progress` and `duration` in seconds, as far as the item got.
  virtual void didFinishPlaying(const ItemId& item, StreamingFinishReason reason, double progress, double duration) {
    (void)item;
    (void)reason;
    (void)progress;
    (void)duration;
  }
  virtual void unexpectedError(const foundation::Error& error) { (void)error; }
};

}  // namespace platform::media
