#include "platform/media/AudioMixReader.h"

#include "platform/media/AssetReader.h"
#include "platform/media/AudioTapUse.h"
#include "platform/media/AudioWorkerPool.h"
#include "platform/media/MediaError.h"
#include "platform/media/SampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::media {

namespace {

long long framesAt(const MediaTime& time, int rate) { return time.convertScale(rate).value(); }

AudioMixInputParameters parametersForTrack(const AudioMix& mix, int trackID) {
  const auto found = std::find_if(mix.inputParameters.begin(), mix.inputParameters.end(),
                                  [trackID](const AudioMixInputParameters& p) { return p.trackId == trackID; });
  if (found != mix.inputParameters.end()) return *found;
  AudioMixInputParameters plain;
  plain.trackId = trackID;
  return plain;
}

// One composition track read segment by segment, at the output format.
class TrackSource {
 public:
  TrackSource(std::shared_ptr<const CompositionTrack> track, const AudioMixInputParameters& parameters,
              const PcmFormat& format, AudioMixReader::TapUse tapUse)
      : track_(std::move(track)),
        tap_(tapUse == AudioMixReader::TapUse::ByReader ? parameters.tap : nullptr,
             {format.sampleRate, format.channelCount}, AudioMixReader::maximumFramesPerRead),
        tapToProcess_(parameters.tap.get()),
        volume_(static_cast<float>(parameters.volume)),
        volumeChanges_(parameters.volumeChanges),
        format_(format),
        rate_(static_cast<int>(std::lround(format.sampleRate))),
        buffer_(format.channelCount, AudioMixReader::maximumFramesPerRead, format.sampleRate),
        scratch_(static_cast<std::size_t>(AudioMixReader::maximumFramesPerRead) * format.channelCount) {}

  // Makes the track's `frames` frames from composition frame `position`, ready
  // to mix; false with `error()` when its source cannot be read. Tracks render
  // apart from one another, each on whichever thread takes it.
  bool render(long long position, int frames) {
    if (tapToProcess_ && !keepAheadOfTap(position)) return false;
    if (!read(scratch_.data(), position + lead_, frames)) return false;
    buffer_.deinterleave(scratch_.data(), frames);
    // The tap sees the track before its volume, as a player's mix applies it.
    if (tapToProcess_) tapToProcess_->process(buffer_.channels(), format_.channelCount, frames);
    if (volumeChanges_.empty()) {
      buffer_.scale(volume_);
    } else {
      applyVolumeChanges(position, frames);
    }
    return true;
  }
  void mixInto(SampleBuffer& mix) const { mix.mixIn(buffer_); }
  const foundation::Error& error() const { return error_; }

 private:
  // A tap whose output lags its input is fed the track that much ahead of
  // `position`. When the lag grows (a shifter switched on, a new reader after a
  // seek) the audio in between goes through the tap unheard, so the tap's input
  // stays continuous and its next output is the audio at `position`, with
  // nothing left over from before. When it shrinks the track is read again
  // from nearer.
  bool keepAheadOfTap(long long position) {
    const int lag = std::max(0, tapToProcess_->latencyFrames());
    while (lead_ < lag) {
      const int frames = std::min(lag - lead_, AudioMixReader::maximumFramesPerRead);
      if (!read(scratch_.data(), position + lead_, frames)) return false;
      buffer_.deinterleave(scratch_.data(), frames);
      tapToProcess_->process(buffer_.channels(), format_.channelCount, frames);
      lead_ += frames;
    }
    lead_ = lag;
    return true;
  }

  // Scales frames `position`... of the buffer by the volume in force at each; the
  // volume is looked up again only where a change falls.
  void applyVolumeChanges(long long position, int frames) {
    float* const* channels = buffer_.channels();
    float volume = volume_;
    std::size_t next = 0;
    for (; next < volumeChanges_.size() && framesAt(volumeChanges_[next].time, rate_) <= position; ++next) {
      volume = static_cast<float>(volumeChanges_[next].volume);
    }
    for (int i = 0; i < frames;) {
      const long long changeAt =
          next < volumeChanges_.size() ? framesAt(volumeChanges_[next].time, rate_) : position + frames;
      const int runEnd = static_cast<int>(std::clamp<long long>(changeAt - position, i, frames));
      for (int c = 0; c < format_.channelCount; ++c) {
        for (int k = i; k < runEnd; ++k) channels[c][k] *= volume;
      }
      i = runEnd;
      if (next < volumeChanges_.size() && i < frames) volume = static_cast<float>(volumeChanges_[next++].volume);
    }
  }

  bool read(float* interleaved, long long position, int frames) {
    int filled = 0;
    while (filled < frames) {
      const long long at = position + filled;
      const auto& segments = track_->segments();
      const auto segment = std::find_if(segments.begin(), segments.end(), [&](const CompositionTrackSegment& s) {
        return framesAt(s.target.start, rate_) <= at && at < framesAt(s.target.end(), rate_);
      });
      const int count =
          segment == segments.end()
              ? frames - filled
              : static_cast<int>(std::min<long long>(frames - filled, framesAt(segment->target.end(), rate_) - at));
      float* out = interleaved + static_cast<std::size_t>(filled) * format_.channelCount;
      int got = 0;
      if (segment != segments.end() && !segment->isEmpty()) {
        const long long sourceFrame =
            framesAt(segment->source.start, rate_) + at - framesAt(segment->target.start, rate_);
        if (!positionReader(*segment, sourceFrame)) return false;
        while (got < count) {
          const int read = reader_->read(out + static_cast<std::size_t>(got) * format_.channelCount, count - got);
          if (read < 0) {
            error_ = reader_->error();
            return false;
          }
          if (read == 0) break;
          got += read;
        }
        readerPosition_ += got;
      }
      std::fill(out + static_cast<std::size_t>(got) * format_.channelCount,
                out + static_cast<std::size_t>(count) * format_.channelCount, 0.0f);
      filled += count;
    }
    return true;
  }

  // Opens the segment's source, or seeks in it, unless it already stands at `sourceFrame`.
  bool positionReader(const CompositionTrackSegment& segment, long long sourceFrame) {
    const bool sameSource = reader_ && readerPath_ == segment.sourcePath && readerTrack_ == segment.sourceTrackID &&
                            readerAudio_ == segment.sourceAudio.get();
    if (sameSource && readerPosition_ == sourceFrame) return true;
    if (!sameSource) {
      reader_ = segment.sourceAudio
                    ? segment.sourceAudio->openReader(format_, &error_)
                    : AssetReader::openAudioTrack(segment.sourcePath, segment.sourceTrackID, format_, &error_);
      if (!reader_) return false;
      readerPath_ = segment.sourcePath;
      readerTrack_ = segment.sourceTrackID;
      readerAudio_ = segment.sourceAudio.get();
      readerPosition_ = 0;
    }
    if (readerPosition_ != sourceFrame && !reader_->seekToFrame(sourceFrame)) {
      error_ = reader_->error();
      return false;
    }
    readerPosition_ = sourceFrame;
    return true;
  }

  std::shared_ptr<const CompositionTrack> track_;
  AudioTapUse tap_;
  AudioProcessingTap* tapToProcess_;
  float volume_;
  std::vector<AudioMixInputParameters::VolumeChange> volumeChanges_;
  PcmFormat format_;
  int rate_;
  SampleBuffer buffer_;
  std::vector<float> scratch_;  // interleaved, as read
  foundation::Error error_;
  std::unique_ptr<AssetReader> reader_;
  QString readerPath_;
  int readerTrack_ = 0;
  const AudioSource* readerAudio_ = nullptr;
  long long readerPosition_ = 0;
  int lead_ = 0;  // how far ahead of the mix the track is read for its tap
};

class CompositionAudioMixReader final : public AudioMixReader {
 public:
  CompositionAudioMixReader(const Composition& composition, const AudioMix& mix, const MediaTimeRange& range,
                            const PcmFormat& format, TapUse tapUse, AudioPace pace)
      : format_(format), mix_(format.channelCount, maximumFramesPerRead, format.sampleRate) {
    const int rate = static_cast<int>(std::lround(format.sampleRate));
    const MediaTime end = std::min(range.end(), composition.duration());
    position_ = framesAt(range.start, rate);
    end_ = std::max(position_, framesAt(end, rate));
    for (const auto& track : composition.tracksWithMediaType(MediaType::Audio)) {
      tracks_.push_back(
          std::make_unique<TrackSource>(track, parametersForTrack(mix, track->trackID()), format, tapUse));
    }
    workers_ = std::make_unique<AudioWorkerPool>(static_cast<int>(tracks_.size()), pace);
    rendered_.assign(tracks_.size(), 0);
    frameCount_ = end_ - position_;
  }

  double sampleRate() const override { return format_.sampleRate; }
  int channelCount() const override { return format_.channelCount; }
  long long frameCount() const override { return frameCount_; }
  const foundation::Error& error() const override { return error_; }

  int read(float* interleaved, int maxFrames) override {
    const int frames =
        static_cast<int>(std::clamp<long long>(end_ - position_, 0, std::min(maxFrames, maximumFramesPerRead)));
    if (frames == 0) return 0;
    mix_.setFrameCount(0);
    workers_->run(static_cast<int>(tracks_.size()),
                  [&](int track) { rendered_[track] = tracks_[track]->render(position_, frames); });
    // Summed in track order, whichever thread rendered which track: the same mix every time.
    for (std::size_t track = 0; track < tracks_.size(); ++track) {
      if (!rendered_[track]) {
        error_ = tracks_[track]->error();
        return -1;
      }
      tracks_[track]->mixInto(mix_);
    }
    if (mix_.frameCount() < frames) {
      mix_.setFrameCount(frames);  // no tracks at all: silence
      if (tracks_.empty()) mix_.silence();
    }
    mix_.interleave(interleaved);
    position_ += frames;
    return frames;
  }

 private:
  PcmFormat format_;
  SampleBuffer mix_;
  std::vector<std::unique_ptr<TrackSource>> tracks_;
  std::unique_ptr<AudioWorkerPool> workers_;
  std::vector<char> rendered_;
  long long position_ = 0;
  long long end_ = 0;
  long long frameCount_ = 0;
  foundation::Error error_;
};

}  // namespace

std::unique_ptr<AudioMixReader> AudioMixReader::create(std::shared_ptr<const Composition> composition,
                                                       const AudioMix& mix, const MediaTimeRange& timeRange,
                                                       double sampleRate, int channelCount, foundation::Error* error,
                                                       TapUse tapUse, AudioPace pace) {
  if (!composition || sampleRate <= 0 || channelCount <= 0 || !timeRange.start.isNumeric()) {
    if (error) *error = mediaError(MediaErrorCode::Unsupported, QStringLiteral("Unsupported audio mix format."));
    return nullptr;
  }
  return std::make_unique<CompositionAudioMixReader>(
      *composition, mix, timeRange, PcmFormat{sampleRate, channelCount, SampleFormat::Float32, true}, tapUse, pace);
}

}  // namespace platform::media
