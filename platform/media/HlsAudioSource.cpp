/*
 * Keeps decoded sound of a segmented stream around the reading place, so readers copy PCM without
 * waiting for the network. update chooses the next segment, fetchNext downloads it, fetched
 * decodes it on the global queue, and hold appends it and calls update again until enough lies
 * ahead. Reading moves readFrame_ and posts an update to the main queue, which drops what has been
 * read. The segments in held_, guarded by mutex_, follow each other without gaps; generation_
 * marks results of an abandoned fetch so that they are ignored.
 */
#include "platform/media/HlsAudioSource.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetReader.h"
#include "platform/media/Logging.h"
#include "platform/media/MediaError.h"
#include "platform/media/StreamingSegmentDecoder.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

// One place of reading in the source; it never fails, and reads nothing where nothing is held.
class HlsAudioSource::Reader final : public AssetReader {
 public:
  Reader(std::shared_ptr<HlsAudioSource> source, const PcmFormat& format)
      : source_(std::move(source)), format_(format) {}

  const PcmFormat& format() const override { return format_; }
  long long frameCount() const override { return source_->nominalStarts_.back(); }
  int read(void* interleaved, int maxFrames) override {
    // The cast relies on openReader, which accepts only interleaved 32-bit float. The position
    // moves by what was copied, so a read that found nothing can be repeated at the same place.
    const int copied = source_->copy(position_, static_cast<float*>(interleaved), maxFrames);
    position_ += copied;
    return copied;
  }
  bool seekToFrame(long long frame) override {
    position_ = std::max(frame, 0LL);
    // Reporting the new place at once lets fetching start there before the first read.
    source_->noteReadAt(position_);
    return true;
  }
  const foundation::Error& error() const override { return error_; }

 private:
  std::shared_ptr<HlsAudioSource> source_;
  PcmFormat format_;
  long long position_ = 0;
  foundation::Error error_;
};

std::shared_ptr<HlsAudioSource> HlsAudioSource::create(std::vector<HlsSegment> segments, double sampleRate,
                                                       int channelCount) {
  return std::shared_ptr<HlsAudioSource>(new HlsAudioSource(std::move(segments), sampleRate, channelCount));
}

// Builds one more start than there are segments; the last is the announced length. Rounding the
// running sum keeps errors from adding up: two segments of 1.00001 s at 44100 end at 88201, while
// rounding each alone would give 88200.
HlsAudioSource::HlsAudioSource(std::vector<HlsSegment> segments, double sampleRate, int channelCount)
    : segments_(std::move(segments)), sampleRate_(sampleRate), channelCount_(channelCount) {
  double start = 0;
  nominalStarts_.push_back(0);
  for (const HlsSegment& segment : segments_) {
    start += segment.duration;
    nominalStarts_.push_back(frameAt(start));
  }
}

HlsAudioSource::~HlsAudioSource() {
  if (task_) task_->cancel();
}

long long HlsAudioSource::frameAt(double seconds) const { return std::llround(seconds * sampleRate_); }

double HlsAudioSource::durationSeconds() const { return nominalStarts_.back() / sampleRate_; }

int HlsAudioSource::segmentHolding(long long frame) const {
  if (frame < 0 || frame >= nominalStarts_.back()) return -1;
  // The entry before the first start beyond the frame is the segment: with starts 0, 100 and 200,
  // frame 100 gives index 1. Segments of no length are passed over.
  const auto after = std::upper_bound(nominalStarts_.begin(), nominalStarts_.end(), frame);
  return static_cast<int>(after - nominalStarts_.begin()) - 1;
}

// The reading place is set first so that update fetches for it. If the place is already held, the
// callback runs within this call.
void HlsAudioSource::prepare(double seconds, Prepared prepared) {
  const long long frame = std::max(frameAt(seconds), 0LL);
  readFrame_.store(frame);
  preparations_.push_back({frame, std::move(prepared)});
  update();
}

// Raising the generation makes results still on their way void, and update does nothing from here
// on. Preparations still waiting are answered with false.
void HlsAudioSource::cancel() {
  cancelled_ = true;
  ++generation_;
  if (task_) task_->cancel();
  task_.reset();
  {
    const std::lock_guard lock(mutex_);
    held_.clear();
  }
  answerPreparations();
}

double HlsAudioSource::bufferedSeconds() const {
  const long long frame = readFrame_.load();
  const std::lock_guard lock(mutex_);
  if (held_.empty()) return 0;
  const Held& last = held_.back();
  return std::max(last.startFrame + last.frameCount - frame, 0LL) / sampleRate_;
}

// busy_ lasts until the decoded segment is handed to hold, so this turns true only when the last
// one has arrived or failed. Readers may still have sound left to copy.
bool HlsAudioSource::reachedEnd() const { return !busy_ && nextIndex_ >= static_cast<int>(segments_.size()); }

std::unique_ptr<AssetReader> HlsAudioSource::openReader(const PcmFormat& format, foundation::Error* error) {
  // copy converts only from 16-bit samples to float, never rate or channels, so the format must
  // match exactly.
  if (format.sampleRate != sampleRate_ || format.channelCount != channelCount_ ||
      format.sampleFormat != SampleFormat::Float32 || !format.interleaved) {
    if (error)
      *error = mediaError(MediaErrorCode::Unsupported, QStringLiteral("The stream is decoded in another format."));
    return nullptr;
  }
  return std::make_unique<Reader>(shared_from_this(), format);
}

// Main thread.

void HlsAudioSource::update() {
  if (cancelled_) return;
  const long long frame = readFrame_.load();
  const int count = static_cast<int>(segments_.size());
  bool restart = false;
  long long heldEnd = frame;
  {
    const std::lock_guard lock(mutex_);
    while (!held_.empty() && held_.front().startFrame + held_.front().frameCount <= frame) held_.pop_front();
    // The held segments are contiguous, so once the first covers the frame, the end of the last is
    // the end of what can be read.
    if (!held_.empty() && held_.front().startFrame <= frame) {
      heldEnd = held_.back().startFrame + held_.back().frameCount;
    } else if (held_.empty() && frame >= chainEndFrame_) {
      // Past what is held: the segment on its way may bring it, or the stream ended
      // (its sound a little shorter than announced); further on, start again there.
      const int coming = busy_ ? nextIndex_ - 1 : nextIndex_;
      // With the chain ending at 1000 and a coming segment announced at 400 frames, a reader at
      // 1200 waits for it, while one at 1400 restarts. Past the last segment there is nothing to
      // restart for.
      restart = coming < count && frame >= chainEndFrame_ + nominalStarts_[coming + 1] - nominalStarts_[coming];
    } else {
      restart = true;  // before what is held
    }
  }
  const int wanted = segmentHolding(frame);
  if (restart && wanted >= 0) restartAt(wanted);
  answerPreparations();
  // One segment is on its way at a time. After a restart heldEnd is still the reading place, so
  // the fetch starts immediately.
  if (wanted >= 0 && !busy_ && nextIndex_ < count && heldEnd - frame < aheadSeconds * sampleRate_) fetchNext();
}

// Drops everything tied to the old place, including the decoder, whose state continues from the
// segments before. The chain begins again at the announced start of the segment. update calls this
// after releasing mutex_, which is locked again here.
void HlsAudioSource::restartAt(int index) {
  ++generation_;
  if (task_) task_->cancel();
  task_.reset();
  busy_ = false;
  decoder_.reset();
  nextIndex_ = index;
  chainEndFrame_ = nominalStarts_[index];
  const std::lock_guard lock(mutex_);
  held_.clear();
}

void HlsAudioSource::fetchNext() {
  busy_ = true;
  // The index moves on at once, so while busy_ is set the segment on its way is nextIndex_ - 1;
  // update, fetched and hold count on that.
  const int index = nextIndex_++;
  net::URLRequest request(segments_[index].url);
  request.deadlineSeconds = fetchDeadlineSeconds;
  request.timeoutSeconds = std::min(request.timeoutSeconds, fetchDeadlineSeconds);
  task_ = net::URLSession::shared().dataTask(
      request, nullptr,
      [weak = weak_from_this(), generation = generation_](const net::URLResult& result) {
        const auto self = weak.lock();
        // This must come before task_ is reset, or a late answer would drop the task of a newer
        // fetch.
        if (!self || generation != self->generation_) return;
        self->task_.reset();
        if (result.error) {
          qCWarning(lcPlayer) << "A stream segment cannot be fetched:" << result.error->description();
          // No sound still fills the segment's place, as silence, so the stream goes on after a
          // failed download.
          return self->hold(generation, nullptr);
        }
        self->fetched(generation, result.data);
      },
      maximumSegmentBytes);
}

void HlsAudioSource::fetched(long long generation, const QByteArray& bytes) {
  // One decoder serves consecutive segments. The job below shares ownership of it, so a restart
  // can drop it here while a decode is still running.
  if (!decoder_) decoder_ = std::make_shared<StreamingSegmentDecoder>(sampleRate_, channelCount_);
  const bool last = nextIndex_ == static_cast<int>(segments_.size());
  const double announced = segments_[nextIndex_ - 1].duration;
  // The weak pointer keeps a pending decode from prolonging the source's life. busy_ stays set
  // meanwhile, so no second segment of this generation reaches the decoder.
  foundation::DispatchQueue::global().async(
      [weak = weak_from_this(), generation, bytes, decoder = decoder_, announced, last] {
        foundation::Error error;
        std::shared_ptr<const DecodedSegment> sound = decoder->decode(bytes, announced, last, &error);
        if (!sound) qCWarning(lcPlayer) << "A stream segment cannot be decoded:" << error.description();
        foundation::DispatchQueue::main().async([weak, generation, sound] {
          if (const auto self = weak.lock()) self->hold(generation, sound);
        });
      });
}

void HlsAudioSource::hold(long long generation, std::shared_ptr<const DecodedSegment> sound) {
  // A restart or cancel may have happened during decoding, so the generation is tested again.
  if (cancelled_ || generation != generation_) return;
  busy_ = false;
  const int index = nextIndex_ - 1;
  // After a failure the next segment no longer continues what the decoder holds.
  if (!sound) decoder_.reset();
  // Decoded sound counts with its real length, so the chain may drift from the announced starts; a
  // failed segment takes its announced length.
  const long long frames = sound ? sound->frameCount() : nominalStarts_[index + 1] - nominalStarts_[index];
  {
    const std::lock_guard lock(mutex_);
    held_.push_back({index, chainEndFrame_, frames, std::move(sound)});
  }
  chainEndFrame_ += frames;
  // This closes the loop: the new segment may answer a preparation or leave room to fetch another.
  update();
}

// Sorts the waiting callbacks under the lock but calls them after it is released, since a callback
// may come back into methods that lock mutex_.
void HlsAudioSource::answerPreparations() {
  std::vector<PendingPreparation> waiting;
  std::vector<std::pair<Prepared, bool>> answers;
  {
    const std::lock_guard lock(mutex_);
    for (PendingPreparation& preparation : preparations_) {
      const auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& candidate) {
        return candidate.startFrame <= preparation.frame &&
               preparation.frame < candidate.startFrame + candidate.frameCount;
      });
      // The decoded stream can end a little before its announced length. A place in that gap would
      // otherwise wait forever.
      const bool nothingComes =
          !busy_ && nextIndex_ >= static_cast<int>(segments_.size()) && preparation.frame >= chainEndFrame_;
      if (cancelled_ || held != held_.end() || nothingComes || segmentHolding(preparation.frame) < 0) {
        // The answer is false after a cancel or where the segment failed; a place beyond the end
        // of the sound is answered with true.
        answers.emplace_back(std::move(preparation.prepared),
                             !cancelled_ && (held == held_.end() || held->sound != nullptr));
      } else {
        waiting.push_back(std::move(preparation));
      }
    }
    preparations_ = std::move(waiting);
  }
  for (auto& [prepared, ready] : answers) {
    if (prepared) prepared(ready);
  }
}

// Readers.

int HlsAudioSource::copy(long long frame, float* interleaved, int maxFrames) {
  int copied = 0;
  {
    const std::lock_guard lock(mutex_);
    const auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& candidate) {
      return candidate.startFrame <= frame && frame < candidate.startFrame + candidate.frameCount;
    });
    if (held != held_.end()) {
      // A copy stays within one segment: at frame 1400 of a segment holding 1000 to 1499, a
      // request for 512 frames gets 100, and the next read goes on in the following segment.
      copied = static_cast<int>(std::min<long long>(maxFrames, held->startFrame + held->frameCount - frame));
      const std::size_t count = static_cast<std::size_t>(copied) * channelCount_;
      if (held->sound) {
        const int16_t* from = held->sound->samples.data() + (frame - held->startFrame) * channelCount_;
        // Dividing by 32768 maps -32768 to exactly -1 and keeps the largest sample just below 1.
        for (std::size_t i = 0; i < count; ++i) interleaved[i] = from[i] / 32768.0f;
      } else {
        std::fill_n(interleaved, count, 0.0f);
      }
    }
  }
  // The place is reported even if nothing was copied, so a reader ahead of the sound still prompts
  // a fetch.
  noteReadAt(frame + copied);
  return copied;
}

void HlsAudioSource::noteReadAt(long long frame) {
  readFrame_.store(frame);
  // Many reads share one posted update; the flag tells that one is already waiting.
  if (updatePosted_.exchange(true)) return;
  foundation::DispatchQueue::main().async([weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return;
    // Cleared before update runs, so a read that arrives during it posts another and its place is
    // not missed.
    self->updatePosted_ = false;
    self->update();
  });
}

}  // namespace platform::media
