#pragma once

#include "platform/media/MediaTime.h"
#include "platform/media/Player.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::media {

class Composition;
struct VideoComposition;

// The pictures of one item from a start time on: a thread of its own reads the
// composed frames on the video composition's frame grid, turns them into
// images and keeps a few ahead; with `loops` it reads the item again from zero
// after its end, on an unwrapped timeline (the second pass at duration + t).
class Player::VideoRenderer {
 public:
  struct Frame {
    QImage image;
    MediaTime time;  // unwrapped
  };

  VideoRenderer(std::shared_ptr<const Composition> composition,
                std::shared_ptr<const VideoComposition> videoComposition, const MediaTime& start, bool loops);
  ~VideoRenderer();
  VideoRenderer(const VideoRenderer&) = delete;
  VideoRenderer& operator=(const VideoRenderer&) = delete;

  // The composition that shows `composition`'s first video track upright; null without one.
  static std::shared_ptr<const VideoComposition> plainVideoComposition(const Composition& composition);

  // The latest frame at or before unwrapped time `time` (the first frame read
  // when none is that early yet). With `wait` it waits until the reader has
  // passed `time`, so the answer is exact; without, it answers what is there.
  // Nothing before the first frame has arrived (and with `wait`, nothing when
  // the reader ends without one).
  std::optional<Frame> frameAt(const MediaTime& time, bool wait);
  bool hasFrame() const;

 private:
  void read();

  std::shared_ptr<const Composition> composition_;
  std::shared_ptr<const VideoComposition> videoComposition_;
  MediaTime start_;
  bool loops_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Frame> frames_;
  bool finished_ = false;
  std::atomic<bool> cancelled_ = false;
  std::shared_ptr<class VideoCompositionReader> reader_;  // under mutex_, for cancelling
  std::thread thread_;
};

}  // namespace platform::media
