/*
 * Opens a real-time M4A writer, stamps each PCM block with the time of its frame position and
 * appends it. The session is started on creation, so blocks can follow at once. A refused block is
 * dropped, and writing goes on with the next call.
 */
#include "studio/audio/SBAudioWriter.h"

#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/RealTimeAudioWriter.h"
#include "studio/common/SBAppAnalytics.h"

#include <cmath>

using platform::media::MediaTime;

std::unique_ptr<SBAudioWriter> SBAudioWriter::initForWriting(const QUrl& url,
                                                             platform::media::AudioWriterSettings settings,
                                                             platform::foundation::Error* error) {
  // File type and fragment interval override whatever the caller passed; the other settings go
  // through as given.
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.movieFragmentInterval = 1;
  platform::foundation::Error cause;
  auto writer = platform::media::RealTimeAudioWriter::create(url.toLocalFile(), settings, &cause);
  if (!writer) {
    // Only the description of the cause is kept; its own domain and code are replaced.
    if (error) *error = platform::foundation::Error::make(errorDomain, -1, cause.description());
    return nullptr;
  }
  writer->startSession(MediaTime::zero());
  return std::unique_ptr<SBAudioWriter>(new SBAudioWriter(url, std::move(writer)));
}

SBAudioWriter::SBAudioWriter(QUrl url, std::unique_ptr<platform::media::RealTimeAudioWriter> writer)
    : url_(std::move(url)), writer_(std::move(writer)) {}

SBAudioWriter::~SBAudioWriter() = default;

void SBAudioWriter::writePCMBuffer(const platform::media::AudioSampleBuffer& buffer, long long position) {
  const auto rate = static_cast<int32_t>(std::lround(buffer.format().sampleRate));
  // The block is copied because it needs its own start time, counted in frames at the buffer's
  // rate: position 22050 at 44100 Hz starts at 0.5 s.
  platform::media::AudioSampleBuffer placed(buffer.format(), buffer.frameCount(), MediaTime(position, rate));
  for (int i = 0; i < buffer.bufferCount(); ++i)
    std::copy_n(buffer.buffer(i), buffer.bytesPerBuffer(), placed.buffer(i));
  // A writer that can take no more refuses at once: nothing here waits for it.
  if (!writer_->isReadyForMoreMediaData() || !writer_->append(placed)) {
    SBAppAnalytics::sharedInstance().track(failureEvent,
                                           {{QStringLiteral("reason"), QStringLiteral("appendSampleBuffer failed")}});
    return;
  }
  // Sums accepted frames rather than tracking the furthest position, so a gap between blocks does
  // not count.
  length_ += buffer.frameCount();
}

void SBAudioWriter::markAsFinished() { writer_->markAsFinished(); }

// The completion gets no result and runs whatever the outcome, so callers have to look at error().
void SBAudioWriter::finishWritingWithCompletionHandler(const std::function<void()>& completion) {
  writer_->finishWriting();
  if (completion) completion();
}

platform::foundation::Error SBAudioWriter::error() const { return writer_->error(); }
