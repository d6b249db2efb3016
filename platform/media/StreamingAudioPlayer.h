#pragma once

#include "platform/media/AudioOutput.h"
#include "platform/media/StreamingAudioPlayerDelegate.h"
#include "platform/media/StreamingDataSource.h"

#include <QString>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace platform::net {
class URLSessionTask;
}

namespace platform::media {

struct DecodedSegment;
class StreamingSegmentDecoder;

// One block of decoded frames on its way to the output, as a frame filter sees
// it: interleaved signed integer samples it may change in place, and the item
// they belong to with its position (the block's first frame) and duration, in seconds.
struct FrameFilterBlock {
  int channelsPerFrame = 0;
  int bytesPerFrame = 0;
  int frameCount = 0;
  void* samples = nullptr;
  const void* item = nullptr;
  double itemProgress = 0;
  double itemDuration = 0;
};

// Plays a queue of remote audio items (stream segments) one after another,
// without gaps, into an AudioOutput. Each item is fetched through the shared URL
// session (its address and trust rules, a deadline and a size limit), decoded
// with FFmpeg on the global queue into 16-bit frames at the output's rate (the
// items of the queue as one stream, see StreamingSegmentDecoder), and
// rendered through the named frame filters. Decoding stays `bufferSeconds` ahead
// of the output. The player starts by itself as soon as something is queued.
// Used on the main thread; only the frame filters run on the output's audio thread.
class StreamingAudioPlayer : public std::enable_shared_from_this<StreamingAudioPlayer> {
 public:
  struct Options {
    // A seek drops every item queued after the current one.
    bool flushQueueOnSeek = false;
    double bufferSeconds = 12;
    // A fetch that fails this soon after a seek is tried once more before the
    // item counts as failed: the seek may have cut a connection short.
    double gracePeriodAfterSeek = 0;
    // Each fetch's limits.
    double fetchDeadlineSeconds = 30;
    qint64 maximumItemBytes = 32 * 1024 * 1024;
  };
  using ItemId = StreamingAudioPlayerDelegate::ItemId;
  // Runs on the audio thread: no locks, no allocation, no waiting.
  using FrameFilter = std::function<void(const FrameFilterBlock& block)>;

  // With a null output, the default output.
  static std::shared_ptr<StreamingAudioPlayer> create(Options options, std::shared_ptr<AudioOutput> output = nullptr);
  ~StreamingAudioPlayer();
  StreamingAudioPlayer(const StreamingAudioPlayer&) = delete;
  StreamingAudioPlayer& operator=(const StreamingAudioPlayer&) = delete;

  // Non-owning; the owner clears it before it goes.
  void setDelegate(StreamingAudioPlayerDelegate* delegate) { delegate_ = delegate; }
  StreamingPlayerState state() const { return state_; }

  void queue(std::shared_ptr<StreamingDataSource> source, ItemId item);
  // Drops the current item and the queue, and plays `source` instead.
  void setDataSource(std::shared_ptr<StreamingDataSource> source, ItemId item);
  // Moves within the current item to `seconds` from its start.
  void seekToTime(double seconds);
  void pause();
  void resume();
  // Drops the current item and the queue; the player stops.
  void stop();
  // Drops the items queued after the current one.
  void clearQueue();
  // Stops for good: nothing plays and no event follows.
  void dispose();

  // Seconds into the current item, and its duration (the hint until it is decoded).
  double progress() const;
  double duration() const;
  // The item now playing (or waiting for its data); null when none.
  ItemId currentlyPlayingItemId() const;
  // Seconds of decoded sound ready ahead of the output.
  double bufferedSeconds() const;
  // Whether an item of the queue still waits for its sound.
  bool hasPendingItems() const;
  void setVolume(float volume) { volume_.store(volume); }
  float volume() const { return volume_.load(); }

  void appendFrameFilter(const QString& name, FrameFilter filter);
  void removeFrameFilter(const QString& name);

 private:
  struct Entry;
  struct RenderSlot {
    std::shared_ptr<const DecodedSegment> audio;
    const void* item = nullptr;
    long long startFrame = 0;
  };
  struct NamedFilter {
    QString name;
    FrameFilter filter;
  };
  using FilterList = std::vector<NamedFilter>;
  static constexpr int slotCount = 32;
  static constexpr int positionBits = 40;
  static constexpr int scratchFrames = 4096;

  StreamingAudioPlayer(Options options, std::shared_ptr<AudioOutput> output);
  void followDrivenClock();
  void render(float* const* channels, int channelCount, int frames);
  void renderSlot(const RenderSlot& slot, long long position, int frames, float* const* channels, int offset);

  void startOutput();
  void stopOutput();
  void poll();
  void absorbFinishedItems();
  void updatePlayState();
  void setState(StreamingPlayerState state);
  void fetchNext();
  void fetched(long long ticket, const QByteArray& bytes);
  void decoded(long long ticket, std::shared_ptr<const DecodedSegment> audio, const foundation::Error& error);
  void failed(long long ticket, const foundation::Error& error);
  void publish(Entry& entry);
  Entry* entryWithTicket(long long ticket);
  // Drops entries from `first` on, unpublishing their slots; the output is stopped.
  void dropEntriesFrom(std::size_t first, StreamingFinishReason reason);
  void notify(std::function<void(StreamingAudioPlayerDelegate&)> event);

  Options options_;
  std::shared_ptr<AudioOutput> output_;
  AudioOutputFormat format_;
  StreamingAudioPlayerDelegate* delegate_ = nullptr;
  StreamingPlayerState state_ = StreamingPlayerState::Ready;
  std::deque<Entry> entries_;  // the current item first
  long long nextTicket_ = 0;
  long long retired_ = 0;  // slots the main thread has seen finish
  const void* announcedItem_ = nullptr;
  double lastSeekTime_ = -1e9;
  std::unique_ptr<QTimer> pollTimer_;
  std::shared_ptr<void> clockMoves_;
  std::unique_ptr<AudioOutputStream> stream_;
  // Decodes the items in queue order as one stream; replaced where the order breaks.
  std::shared_ptr<StreamingSegmentDecoder> decoder_;
  std::vector<std::shared_ptr<const FilterList>> filterHistory_;  // so the audio thread never frees one

  // Shared with the audio thread.
  std::array<RenderSlot, slotCount> slots_;
  std::atomic<long long> published_ = 0;
  // The slot being played (high bits) and the frame within its sound (low bits), as one value.
  std::atomic<long long> cursor_ = 0;
  std::atomic<bool> paused_ = false;
  std::atomic<float> volume_ = 1.0f;
  std::atomic<std::shared_ptr<const FilterList>> filters_;
  std::vector<int16_t> scratch_;  // audio thread only
};

}  // namespace platform::media
