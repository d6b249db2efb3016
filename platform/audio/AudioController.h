#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioFormat.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {

class AudioChannelGroup;
class AudioFilePlayer;
class AudioFilter;
class AudioStream;
struct AudioIOCycle;

// A live mixing graph: channel groups, each with file-player channels and
// filters, summed into one output that plays on the audio session's device or
// is rendered offline. The graph's structure changes only on its render thread:
// the calls that change it post a message that runs at the start of the next
// render (at once when they are made from a message), so messages posted while
// nothing renders wait for the next render. Everything else runs on the main
// thread, except `renderOffline`, which any one thread may call while the graph is stopped.
class AudioController {
 public:
  static constexpr int maxFramesPerSlice = 4096;

  // `format`: the graph's sample rate and channel count; its audio is planar float.
  explicit AudioController(const media::PcmFormat& format);
  ~AudioController();
  AudioController(const AudioController&) = delete;
  AudioController& operator=(const AudioController&) = delete;

  const media::PcmFormat& audioDescription() const { return format_; }

  // Starts playing the output on the shared audio session's device; false with `error` when it cannot.
  bool start(foundation::Error* error);
  void stop();
  bool isRunning() const { return stream_ != nullptr; }
  // The device clock, in seconds: the time base of `AudioFilePlayer::playAtTime`.
  static double currentHostTime();

  std::shared_ptr<AudioChannelGroup> createChannelGroup();
  // Decodes each player's file now; false with `error` (and nothing added) when one cannot be read.
  bool addChannels(const std::vector<std::shared_ptr<AudioFilePlayer>>& channels,
                   const std::shared_ptr<AudioChannelGroup>& group, foundation::Error* error);
  void addFilter(const std::shared_ptr<AudioFilter>& filter, const std::shared_ptr<AudioChannelGroup>& group);
  void removeFilter(const std::shared_ptr<AudioFilter>& filter, const std::shared_ptr<AudioChannelGroup>& group);
  void setPan(double pan, const std::shared_ptr<AudioChannelGroup>& group);

  // Runs `block` on the render thread before its next render, without an answer.
  void performOnRealtimeThread(std::function<void()> block);
  // Releases the messages the render thread has run; main thread.
  void processPendingMainThreadMessages();

  // Renders `frames` frames of the output into `output` (one buffer per
  // channel), `sampleTime` frames from the offline timeline's start.
  void renderOffline(float* const* output, int frames, long long sampleTime);

 private:
  struct Message;

  void render(float* const* output, int frames, double hostTime);
  void runPendingMessages();
  static void push(std::atomic<Message*>& stack, Message* first, Message* last);
  static void release(Message* list);

  media::PcmFormat format_;
  std::vector<std::shared_ptr<AudioChannelGroup>> groups_;  // render thread
  std::vector<float*> slice_;                               // render thread
  std::atomic<Message*> pending_ = nullptr;                 // posted by the main thread, newest first
  std::atomic<Message*> done_ = nullptr;                    // run by the render thread, for the main thread to release
  std::unique_ptr<AudioStream> stream_;
};

}  // namespace platform::audio
