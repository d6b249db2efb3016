#pragma once

#include "platform/media/AudioOutput.h"
#include "platform/media/AudioRingBuffer.h"
#include "platform/media/MediaTime.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItemMixHolder.h"

#include <atomic>
#include <memory>
#include <thread>

namespace platform::media {

class AudioMixReader;
class Composition;

// The sound of one item on one output: a mix reader fills a ring buffer ahead
// of the output (on a feeder thread of its own, or, on a driven clock, on the
// driving thread when the output asks), and the output's render takes the
// frames from the moment the first one is due. The item's taps stay prepared
// from creation to destruction. Created, cued, started and stopped on the main
// thread.
class Player::AudioRenderer {
 public:
  AudioRenderer(std::shared_ptr<AudioOutput> output, std::shared_ptr<const Composition> composition,
                std::shared_ptr<PlayerItem::MixHolder> mix, bool drivenClock);
  ~AudioRenderer();
  AudioRenderer(const AudioRenderer&) = delete;
  AudioRenderer& operator=(const AudioRenderer&) = delete;

  // Stops, then places the reader at `itemTime` and fills the buffer ahead.
  // With `loops` the sound wraps from the item's end to zero.
  void cue(const MediaTime& itemTime, bool loops);
  // What a start does when the output's first cycle comes later than its render
  // time (a sound server slow to open the stream): skip the frames already due, so
  // that the sound keeps a timeline scheduled by the caller; or play from the cued
  // frame and report the delay, so that the timeline moves to the sound.
  enum class LateStart { SkipAhead, PlayFromCue };
  // Starts the output so that the first cued frame is rendered at `renderTime`
  // on the output's clock; earlier frames are silent.
  void start(double renderTime, LateStart lateStart);
  void stop();
  // Once, after a PlayFromCue start began later than an output's own buffer and
  // latency allow: by how many seconds; else 0.
  double takeLateness() { return lateness_.exchange(0.0); }
  bool isRunning() const { return stream_ != nullptr; }
  void setVolume(float volume) { volume_.store(volume); }

 private:
  void render(float* const* channels, int channelCount, int frames, double hostTime);
  // Reads from the mix into the ring until it holds `frames` frames or the sound ends.
  void fill(int frames);
  void feed();
  bool openReader(const MediaTime& itemTime);

  std::shared_ptr<AudioOutput> output_;
  std::shared_ptr<const Composition> composition_;
  std::shared_ptr<PlayerItem::MixHolder> mix_;
  AudioOutputFormat format_;
  bool driven_;
  AudioRingBuffer ring_;
  std::unique_ptr<AudioMixReader> reader_;
  std::vector<float> scratch_;
  bool loops_ = false;
  // The reader was reopened at zero by a wrap and has read nothing since: a second
  // empty read means the item has no sound to loop, and the sound ends.
  bool wrappedEmpty_ = false;
  std::atomic<bool> ended_ = false;

  std::unique_ptr<AudioOutputStream> stream_;
  std::thread feeder_;
  std::atomic<bool> feeding_ = false;
  // Read and written by the output's render only, between start and stop.
  double renderTime_ = 0;
  LateStart lateStart_ = LateStart::SkipAhead;
  bool begun_ = false;
  // Frames a start may come late by and still skip them: a cycle and the latency,
  // as any start that asks for its first frame now does.
  long long toleratedLateFrames_ = 0;
  std::atomic<double> lateness_ = 0;
  std::atomic<float> volume_ = 1.0f;
};

}  // namespace platform::media
