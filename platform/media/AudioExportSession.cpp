/*
 * Pulls mixed Float32 blocks from an AudioMixReader and pushes them into an AssetWriter until the
 * reader runs dry. exportAsynchronously puts run on a serial queue, and finish then publishes the
 * outcome and calls back. Progress, status and the cancel flag are atomics and the error sits
 * behind a mutex, so they can be polled during an export; the settings have no such guard and must
 * be in place before it starts.
 */
#include "platform/media/AudioExportSession.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AudioMixReader.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaError.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform::media {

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
  // The captured self keeps the session alive until the work ends, even if the caller lets go of
  // it.
  queue_->async([self = shared_from_this()] {
    const bool completed = self->run();
    // The result of run comes first: a cancel that arrives after the last check still ends as
    // Completed, while a failure with the flag set counts as Cancelled.
    self->finish(completed ? Status::Completed : self->cancelled_ ? Status::Cancelled : Status::Failed);
  });
}

void AudioExportSession::finish(Status status) {
  if (status == Status::Completed) progress_ = 1;
  status_ = status;
  // Runs last, so a callback that asks for status() or progress() sees the final values.
  if (auto completion = std::exchange(completion_, nullptr)) completion();
}

bool AudioExportSession::run() {
  if (outputPath_.isEmpty())
    return fail(mediaError(MediaErrorCode::WriteFailed, QStringLiteral("Output path not set.")));
  const std::vector<AssetTrack> audioTracks =
      asset_ ? asset_->tracksWithMediaType(MediaType::Audio) : std::vector<AssetTrack>{};
  if (audioTracks.empty())
    return fail(mediaError(MediaErrorCode::NoAudioTrack, QStringLiteral("The asset has no audio to export.")));

  foundation::Error error;
  auto mixed =
      AudioMixReader::create(Composition::withAsset(*asset_), audioMix_, timeRange_, mixRate_, mixChannels_, &error);
  if (!mixed) return fail(error);
  auto writer =
      AssetWriter::createAudio(outputPath_, writerSettings_, {mixRate_, mixChannels_, SampleFormat::Float32}, &error);
  if (!writer) return fail(error);

  std::vector<float> interleaved(static_cast<size_t>(maximumFramesPerBlock) * mixChannels_);
  long long written = 0;
  for (;;) {
    if (cancelled_) {
      writer->cancel();
      return fail(writer->error());
    }
    const int frames = mixed->read(interleaved.data(), maximumFramesPerBlock);
    if (frames < 0) {
      writer->cancel();
      return fail(mixed->error());
    }
    if (frames == 0) break;
    if (!writer->append(interleaved.data(), frames)) return fail(writer->error());
    written += frames;
    // Held at 0.99 until finish sets 1, since closing the file can still fail. One block of 4096
    // out of 409600 frames gives 0.01.
    progress_ = static_cast<float>(std::min(static_cast<double>(written) / mixed->frameCount(), 0.99));
  }
  if (!writer->finish()) return fail(writer->error());
  return true;
}

}  // namespace platform::media
