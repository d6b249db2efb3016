#pragma once

#include "platform/media/AudioSource.h"
#include "platform/media/HlsPlaylist.h"

#include <QtGlobal>

#include <QByteArray>
#include <atomic>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::net {
class URLSessionTask;
}

namespace platform::media {

struct DecodedSegment;
class StreamingSegmentDecoder;

// The sound of an HLS media playlist's segments as one audio source, lasting
// the sum of their durations, for a composition to play while the stream
// arrives. The segments are fetched one at a time through the shared URL
// session (its trust rules, a deadline and a size limit) into memory, no
// further than `aheadSeconds` past where the source is read; decoded in order
// by one StreamingSegmentDecoder, so their joins sound as the encoded stream
// does; and let go once read past. Reading (or preparing) outside what is held
// starts again at the segment that holds that place. A segment that cannot be
// fetched or decoded is silent. Created and driven on the main thread; its
// readers read on any thread.
class HlsAudioSource final : public AudioSource, public std::enable_shared_from_this<HlsAudioSource> {
 public:
  // How far past where it is read the source fetches, and each fetch's limits.
  static constexpr double aheadSeconds = 12;
  static constexpr double fetchDeadlineSeconds = 30;
  static constexpr qint64 maximumSegmentBytes = 32 * 1024 * 1024;

  // Called on the main thread: whether the place asked for has sound (false when
  // its segment failed).
  using Prepared = std::function<void(bool hasSound)>;

  // Decodes at `sampleRate` and `channelCount`; readers must ask for those.
  static std::shared_ptr<HlsAudioSource> create(std::vector<HlsSegment> segments, double sampleRate, int channelCount);
  ~HlsAudioSource() override;
  HlsAudioSource(const HlsAudioSource&) = delete;
  HlsAudioSource& operator=(const HlsAudioSource&) = delete;

  double durationSeconds() const;
  // Makes `seconds` the place to read from and calls `prepared` once the sound
  // there is decoded, or its segment failed, or the source was cancelled (false).
  void prepare(double seconds, Prepared prepared);
  // Stops fetching for good and lets go of everything held; readers read nothing.
  void cancel();
  // Seconds of sound held past the place last read (or prepared).
  double bufferedSeconds() const;
  // Whether no segment after what is held remains to be fetched.
  bool reachedEnd() const;

  std::unique_ptr<AssetReader> openReader(const PcmFormat& format, foundation::Error* error) override;

 private:
  class Reader;
  // A segment held for reading, from frame `startFrame` of the source; without
  // sound (a failure) it is silent for its announced length.
  struct Held {
    int index = 0;
    long long startFrame = 0;
    long long frameCount = 0;
    std::shared_ptr<const DecodedSegment> sound;
  };
  struct PendingPreparation {
    long long frame = 0;
    Prepared prepared;
  };

  HlsAudioSource(std::vector<HlsSegment> segments, double sampleRate, int channelCount);
  long long frameAt(double seconds) const;
  int segmentHolding(long long frame) const;
  // Main thread: follows the place read, restarting, trimming and fetching as it needs.
  void update();
  void restartAt(int index);
  void fetchNext();
  void fetched(long long generation, const QByteArray& bytes);
  void hold(long long generation, std::shared_ptr<const DecodedSegment> sound);
  void answerPreparations();
  // Readers: copies frames from `frame` on as float, interleaved; 0 where nothing is held.
  int copy(long long frame, float* interleaved, int maxFrames);
  void noteReadAt(long long frame);

  const std::vector<HlsSegment> segments_;
  std::vector<long long> nominalStarts_;  // frames: where each segment starts as announced, and the end
  const double sampleRate_;
  const int channelCount_;

  // Main thread.
  int nextIndex_ = 0;            // the next segment to fetch
  long long chainEndFrame_ = 0;  // where the next segment held starts
  bool busy_ = false;            // a fetch or a decode runs
  bool cancelled_ = false;
  long long generation_ = 0;
  std::shared_ptr<net::URLSessionTask> task_;
  std::shared_ptr<StreamingSegmentDecoder> decoder_;
  std::vector<PendingPreparation> preparations_;

  // Shared with readers.
  mutable std::mutex mutex_;
  std::deque<Held> held_;
  std::atomic<long long> readFrame_ = 0;
  std::atomic<bool> updatePosted_ = false;
};

}  // namespace platform::media
