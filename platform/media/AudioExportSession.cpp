#include "platform/media/AudioExportSession.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/SampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform::media {

namespace {

// One audio track on its way into the mix.
struct TrackInput {
  std::unique_ptr<AssetReader> reader;
  std::shared_ptr<AudioProcessingTap> tap;
  float volume = 1;
  bool ended = false;
  SampleBuffer buffer;
};

// Takes the taps of the tracks into use for one render and lets them go again
// on every way out: init and prepare now, unprepare and finalize at the end.
class TapSession {
 public:
  TapSession(std::vector<TrackInput>& tracks, const TapFormat& format) : tracks_(tracks) {
    for (TrackInput& track : tracks_) {
      if (!track.tap) continue;
      track.tap->init();
      track.tap->prepare(format, AudioExportSession::maximumFramesPerBlock);
    }
  }
  ~TapSession() {
    for (TrackInput& track : tracks_) {
      if (!track.tap) continue;
      track.tap->unprepare();
      track.tap->finalize();
    }
  }
  TapSession(const TapSession&) = delete;
  TapSession& operator=(const TapSession&) = delete;

 private:
  std::vector<TrackInput>& tracks_;
};

AudioMixInputParameters parametersForTrack(const AudioMix& mix, int trackId) {
  const auto found = std::find_if(mix.inputParameters.begin(), mix.inputParameters.end(),
                                  [trackId](const AudioMixInputParameters& p) { return p.trackId == trackId; });
  if (found != mix.inputParameters.end()) return *found;
  AudioMixInputParameters plain;
  plain.trackId = trackId;
  return plain;
}

}  // namespace

std::shared_ptr<AudioExportSession> AudioExportSession::create(std::shared_ptr<const Asset> asset) {
  return std::shared_ptr<AudioExportSession>(new AudioExportSession(std::move(asset)));
}

void AudioExportSession::setMixFormat(double sampleRate, int channelCount) {
  mixRate_ = sampleRate;
  mixChannels_ = channelCount;
}

foundation::Error AudioExportSession::error() const {
  std::lock_guard lock(errorMutex_);
  return error_;
}

bool AudioExportSession::fail(const foundation::Error& error) {
  std::lock_guard lock(errorMutex_);
  error_ = error;
  return false;
}

void AudioExportSession::exportAsynchronously(std::function<void()> completion) {
  completion_ = std::move(completion);
  status_ = Status::Exporting;
  progress_ = 0;
  queue_ = foundation::DispatchQueue::serial(QStringLiteral("AudioExportSession"));
  queue_->async([self = shared_from_this()] {
    const bool completed = self->run();
    self->finish(completed ? Status::Completed : self->cancelled_ ? Status::Cancelled : Status::Failed);
  });
}

void AudioExportSession::finish(Status status) {
  if (status == Status::Completed) progress_ = 1;
  status_ = status;
  if (auto completion = std::exchange(completion_, nullptr)) completion();
}

bool AudioExportSession::run() {
  if (outputPath_.isEmpty())
    return fail(mediaError(MediaErrorCode::WriteFailed, QStringLiteral("Output path not set.")));
  const std::vector<AssetTrack> audioTracks =
      asset_ ? asset_->tracksWithMediaType(MediaType::Audio) : std::vector<AssetTrack>{};
  if (audioTracks.empty())
    return fail(mediaError(MediaErrorCode::NoAudioTrack, QStringLiteral("The asset has no audio to export.")));

  const int32_t rate = static_cast<int32_t>(std::lround(mixRate_));
  const PcmFormat mixFormat{mixRate_, mixChannels_, SampleFormat::Float32};
  const long long startFrame =
      timeRange_.start.isNumeric() ? std::max<long long>(0, timeRange_.start.convertScale(rate).value()) : 0;
  long long remaining = timeRange_.duration.isNumeric() ? timeRange_.duration.convertScale(rate).value() : -1;

  std::vector<TrackInput> tracks;
  long long longestTrack = 0;
  for (const AssetTrack& track : audioTracks) {
    foundation::Error error;
    auto reader = AssetReader::openAudioTrack(asset_->path(), track.trackId, mixFormat, &error);
    if (!reader) return fail(error);
    if (startFrame > 0 && !reader->seekToFrame(startFrame)) return fail(reader->error());
    longestTrack = std::max(longestTrack, reader->frameCount() - startFrame);
    const AudioMixInputParameters parameters = parametersForTrack(audioMix_, track.trackId);
    tracks.push_back({std::move(reader), parameters.tap, static_cast<float>(parameters.volume), false,
                      SampleBuffer(mixChannels_, maximumFramesPerBlock, mixRate_)});
  }
  const double expectedFrames = static_cast<double>(remaining >= 0 ? remaining : longestTrack);

  foundation::Error error;
  auto writer = AssetWriter::createAudio(outputPath_, writerSettings_, mixFormat, &error);
  if (!writer) return fail(error);

  const TapSession taps(tracks, {mixRate_, mixChannels_});
  SampleBuffer mix(mixChannels_, maximumFramesPerBlock, mixRate_);
  std::vector<float> interleaved(static_cast<size_t>(maximumFramesPerBlock) * mixChannels_);
  long long written = 0;
  while (remaining != 0) {
    if (cancelled_) {
      writer->cancel();
      return fail(writer->error());
    }
    const int blockFrames =
        static_cast<int>(remaining < 0 ? maximumFramesPerBlock : std::min<long long>(remaining, maximumFramesPerBlock));
    mix.setFrameCount(0);
    for (TrackInput& track : tracks) {
      if (track.ended) continue;
      const int frames = track.reader->read(interleaved.data(), blockFrames);
      if (frames < 0) {
        writer->cancel();
        return fail(track.reader->error());
      }
      track.ended = frames < blockFrames;
      if (frames == 0) continue;
      // The tap sees the track before its volume, as a player's mix applies it.
      track.buffer.deinterleave(interleaved.data(), frames);
      if (track.tap) track.tap->process(track.buffer.channels(), mixChannels_, frames);
      track.buffer.scale(track.volume);
      mix.mixIn(track.buffer);
    }
    if (mix.frameCount() == 0) break;
    mix.interleave(interleaved.data());
    if (!writer->append(interleaved.data(), mix.frameCount())) return fail(writer->error());
    written += mix.frameCount();
    if (remaining > 0) remaining -= mix.frameCount();
    if (expectedFrames > 0) progress_ = static_cast<float>(std::min(written / expectedFrames, 0.99));
  }
  if (!writer->finish()) return fail(writer->error());
  return true;
}

}  // namespace platform::media