/*
 * Writes the microphone buffers that fall within a time window to an AAC file, mixing input of two
 * or more channels down to stereo. Opening the window, delivering buffers, finishing and
 * cancelling are all queued on one serial queue, so they take effect in the order of the calls.
 * The times that recordedAudioStartTime reads on its caller's thread are guarded by timesMutex_. A
 * finish at a clock time waits until the delivered buffers reach it or a time limit passes.
 * Completions run on the main queue.
 */
#include "studio/audio/SBAudioStreamWriter.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/RealTimeAudioWriter.h"
#include "studio/audio/Logging.h"
#include "studio/audio/SBChannelPanning.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

using platform::foundation::DispatchQueue;
using platform::media::AudioSampleBuffer;
using platform::media::MediaTime;

namespace {

// Further checks after the first one, made back to back without a pause.
constexpr int readinessRetries = 5;
constexpr double fragmentInterval = 1.0;  // seconds: a crash loses at most the last second

void audioStreamWriterTrackFailure(const QVariantMap& properties) {
  SBAppAnalytics::sharedInstance().track(SBAudioStreamWriter::failedEvent, properties);
}

// A sample of a 16-bit input on the ±1 scale the mix uses (full scale 32767).
double mixSample(const AudioSampleBuffer& buffer, int channel, int frame) {
  const platform::media::PcmFormat& format = buffer.format();
  // Other sample formats go through sampleAt and are not rescaled here.
  if (format.sampleFormat != platform::media::SampleFormat::Int16) return buffer.sampleAt(channel, frame);
  // Interleaved channels share buffer 0: in stereo, frame 10 of channel 1 is sample 21, at byte
  // 42. Planar channels have a buffer each, so the frame is the index.
  const int index = format.interleaved ? frame * format.channelCount + channel : frame;
  int16_t value;
  std::memcpy(&value, buffer.buffer(format.interleaved ? 0 : channel) + index * 2, 2);
  // The lowest input, -32768, comes out just below -1; the clamp at the end of the mix-down brings
  // it back into range.
  return value / 32767.0;
}

}  // namespace

// One queue, made at first use, serves all writers in the process. Their work never overlaps, and
// a slow step in one delays the others.
DispatchQueue& SBAudioStreamWriter::writerQueue() {
  static const std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial(writerQueueLabel);
  return *queue;
}

// A single-clip project counts as high quality. Mono gives 64000 or 128000 bit/s and stereo
// doubles it, so high-quality stereo gets 256000.
int SBAudioStreamWriter::bitRateFor(bool stereo, bool highQuality, bool singleClipProject) {
  const int mono = highQuality || singleClipProject ? 128000 : 64000;
  return stereo ? mono * 2 : mono;
}

// Sets the shared fields without opening a file, for a subclass that records by other means and as
// the first step of the constructor below.
SBAudioStreamWriter::SBAudioStreamWriter(const QUrl& url, bool recordInStereo, bool recordHQ, WithoutFile)
    : isStereo_(recordInStereo),
      bitrate_(bitRateFor(recordInStereo, recordHQ, SBHostServices::singleClipProject())),
      outputURL_(url) {}

SBAudioStreamWriter::SBAudioStreamWriter(const QUrl& url, double sampleRate, bool recordInStereo, bool recordHQ)
    : SBAudioStreamWriter(url, recordInStereo, recordHQ, WithoutFile{}) {
  if (!url.isValid() || url.isEmpty()) return;
  const QString path = url.toLocalFile();
  // Clears whatever an earlier take left at this path before the writer is created there.
  QFile::remove(path);
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = sampleRate;
  settings.channelCount = recordInStereo ? 2 : 1;
  settings.bitRate = bitrate_;
  settings.movieFragmentInterval = fragmentInterval;
  platform::foundation::Error error;
  writer_ = platform::media::RealTimeAudioWriter::create(path, settings, &error);
  if (!writer_) qCWarning(lcAudioStreamWriter) << "Cannot write the microphone to" << path << error.description();
  // When creation fails, writer_ stays null: waitUntilReady then refuses each buffer, and
  // finishing skips the writer.
  fileOpen_ = writer_ != nullptr;
}

SBAudioStreamWriter::~SBAudioStreamWriter() = default;

void SBAudioStreamWriter::setActiveChannelLayout(std::shared_ptr<const SBChannelPanning> layout) {
  layout_ = std::move(layout);
}

// Widens the window at both ends so that buffers straddling its edges are kept. With an I/O buffer
// of 0.01 s, a start at 5 s accepts buffers later than 4.98 s, and a stop at 20 s accepts those
// starting up to 21 s. The exact start is kept in referenceClockTime_, from which
// recordedAudioStartTime works out the surplus.
void SBAudioStreamWriter::startWritingAtClockTime(const MediaTime& start, const MediaTime& stop) {
  const double ioBuffer = platform::audio::AudioSession::sharedInstance().ioBufferDuration();
  const MediaTime earliest = start - MediaTime::withSeconds(2 * ioBuffer, 1000000000);
  const MediaTime latest = stop + MediaTime(1, 1);
  // Opened on the writer queue, so buffer work never sees a half-open window.
  writerQueue().async([self = shared_from_this(), start, earliest, latest] {
    {
      std::lock_guard lock(self->timesMutex_);
      self->referenceClockTime_ = start;
    }
    // Serves as the lower bound for the first buffer; afterwards it holds the time of the last one
    // accepted.
    self->lastPresentationTime_ = earliest;
    self->stopTime_ = latest;
    self->startedWriting_ = false;
    self->started_ = true;
  });
}

void SBAudioStreamWriter::appendAudioSampleBuffer(std::shared_ptr<const AudioSampleBuffer> buffer) {
  if (!buffer) return;
  writerQueue().async([self = shared_from_this(), buffer = std::move(buffer)] { self->process(*buffer); });
}

void SBAudioStreamWriter::process(const AudioSampleBuffer& buffer) {
  writeIfInWindow(buffer);
  // Moves on for buffers outside the window or refused by the writer too, since it tracks what was
  // delivered, not what was written. The finish check follows the write, so the buffer that
  // reaches the end is in the file.
  deliveredThrough_ = buffer.presentationTime() + buffer.duration();
  finishWhenDelivered();
}

void SBAudioStreamWriter::writeIfInWindow(const AudioSampleBuffer& buffer) {
  const MediaTime time = buffer.presentationTime();
  // The strict comparison drops repeated and out-of-order buffers. Only a buffer's start is
  // tested, so one that starts exactly at stopTime_ is still written whole.
  if (!started_ || time <= lastPresentationTime_ || time > stopTime_) return;
  // A refused buffer leaves startedWriting_ and lastPresentationTime_ as they were, so a later one
  // can still open the session.
  if (!prepareToWrite(time)) return;
  if (!startedWriting_) {
    {
      std::lock_guard lock(timesMutex_);
      startCapturedTime_ = time;
      if (writer_) playedPriming_ = writer_->playedPriming();
    }
    startedWriting_ = true;
  }
  lastPresentationTime_ = time;
  write(buffer);
}

bool SBAudioStreamWriter::prepareToWrite(const MediaTime& time) {
  if (!waitUntilReady()) return false;
  // The session begins at the first accepted buffer's time, not at the requested start. The caller
  // sets startedWriting_ only afterwards, so this runs once per window.
  if (!startedWriting_) writer_->startSession(time);
  return true;
}

void SBAudioStreamWriter::write(const AudioSampleBuffer& buffer) {
  if (buffer.format().channelCount < 2) {
    appendDirect(buffer);
  } else {
    appendMultiChannelAudioSampleBuffer(buffer);
  }
}

// True also guarantees that writer_ is not null, which the append methods rely on when they use it
// unchecked.
bool SBAudioStreamWriter::waitUntilReady() {
  const auto ready = [this] { return writer_ && writer_->isReadyForMoreMediaData(); };
  if (ready()) return true;
  audioStreamWriterTrackFailure({{QStringLiteral("reason"), QStringLiteral("Retry isReadyForMoreMediaData")}});
  for (int attempt = 0; attempt < readinessRetries; ++attempt)
    if (ready()) return true;
  audioStreamWriterTrackFailure({{QStringLiteral("reason"), QStringLiteral("Not isReadyForMoreMediaData")}});
  return false;
}

// A failed append is tracked but not passed on; the take goes on with the next buffer.
void SBAudioStreamWriter::appendDirect(const AudioSampleBuffer& buffer) {
  if (writer_->append(buffer)) return;
  audioStreamWriterTrackFailure(
      {{QStringLiteral("reason"), QStringLiteral("assetWriterAudioInput appendSampleBuffer failed")},
       {QStringLiteral("error"), writer_->error().description()},
       {QStringLiteral("code"), writer_->error().code}});
}

void SBAudioStreamWriter::appendMultiChannelAudioSampleBuffer(const AudioSampleBuffer& buffer) {
  if (writer_->append(mixDownToStereo(buffer))) return;
  audioStreamWriterTrackFailure(
      {{QStringLiteral("reason"), QStringLiteral("appendMultiChannelAudioSampleBuffer failed")},
       {QStringLiteral("error"), writer_->error().description()},
       {QStringLiteral("code"), writer_->error().code}});
}

// Panning 1 adds a channel to the right, 0 to both sides, below 0 to the left, and above 1 leaves
// it out. Samples are added onto the new buffer, so it has to start zeroed. Two channels at
// panning 0 with samples 0.7 and 0.6 sum to 1.3 and are held at 1.0 on both sides.
AudioSampleBuffer SBAudioStreamWriter::mixDownToStereo(const AudioSampleBuffer& buffer) const {
  const int frames = buffer.frameCount();
  const double sampleRate = buffer.format().sampleRate;
  AudioSampleBuffer stereo({sampleRate, 2, platform::media::SampleFormat::Float64, false}, frames,
                           buffer.presentationTime());
  auto* left = reinterpret_cast<double*>(stereo.buffer(0));
  auto* right = reinterpret_cast<double*>(stereo.buffer(1));
  // Takes the smaller count, so a four-channel layout on a two-channel buffer reads just two.
  // Without a layout no channel is added.
  const int channels = layout_ ? std::min(layout_->availableChannelCount(), buffer.format().channelCount) : 0;
  for (int channel = 0; channel < channels; ++channel) {
    const int panning = layout_->panningForChannelIndex(channel);
    if (panning > 1) continue;
    for (int i = 0; i < frames; ++i) {
      const double sample = mixSample(buffer, channel, i);
      if (panning == 1) {
        right[i] += sample;
      } else {
        left[i] += sample;
        if (panning == 0) right[i] += sample;
      }
    }
  }
  // Channels add up at full level; past full scale the sum is held there, never wrapped.
  std::for_each(left, left + frames, [](double& sample) { sample = std::clamp(sample, -1.0, 1.0); });
  std::for_each(right, right + frames, [](double& sample) { sample = std::clamp(sample, -1.0, 1.0); });
  return stereo;
}

void SBAudioStreamWriter::finishWritingWithCompletionHandler(Completion completion) {
  writerQueue().async([self = shared_from_this(), completion = std::move(completion)]() mutable {
    self->finishOnQueue(std::move(completion));
  });
}

void SBAudioStreamWriter::finishWritingAtClockTime(const MediaTime& end, Completion completion) {
  writerQueue().async([self = shared_from_this(), end, completion = std::move(completion)]() mutable {
    self->pendingFinish_ =
        PendingFinish{self->stopTime_.isValid() ? std::min(end, self->stopTime_) : end, std::move(completion)};
    // The audio may have arrived before this call; then the finish happens at once and no time
    // limit is set.
    self->finishWhenDelivered();
    if (!self->pendingFinish_) return;
    writerQueue().asyncAfter(finishWaitLimit, [self] {
      // The buffers may have reached the end, or the take may have been cancelled, while the timer
      // ran.
      if (!self->pendingFinish_) return;
      qCWarning(lcAudioStreamWriter) << "The microphone stopped at" << self->deliveredThrough_.seconds() << "s, before"
                                     << self->pendingFinish_->end.seconds() << "s";
      // The exchange empties pendingFinish_ before finishing, so neither a later buffer nor the
      // timer can run the same completion again.
      self->finishOnQueue(std::exchange(self->pendingFinish_, std::nullopt)->completion);
    });
  });
}

// With an end of 10 s, a buffer at 9.98 s lasting 0.02 s reaches it and finishes; one that ends at
// 9.99 s keeps waiting.
void SBAudioStreamWriter::finishWhenDelivered() {
  if (!pendingFinish_ || !deliveredThrough_.isValid() || deliveredThrough_ < pendingFinish_->end) return;
  finishOnQueue(std::exchange(pendingFinish_, std::nullopt)->completion);
}

void SBAudioStreamWriter::finishOnQueue(Completion completion) {
  // Cleared first, so buffers still queued behind this call are no longer written.
  started_ = false;
  std::optional<platform::foundation::Error> error;
  if (writer_) {
    writer_->markAsFinished();
    // A window that opened at or before time zero, or no buffer at all, leaves no file.
    const bool empty =
        !startedWriting_ || (lastPresentationTime_.isValid() && lastPresentationTime_ <= MediaTime::zero());
    // Cancelling sets no error, so the completion of an empty take is called without one although
    // no file results.
    if (empty) {
      writer_->cancelWriting();
    } else if (!writer_->finishWriting()) {
      error = writer_->error();
    }
    std::lock_guard lock(timesMutex_);
    // Read again once the writer has ended, replacing the value taken at the first buffer.
    playedPriming_ = writer_->playedPriming();
  }
  fileOpen_ = false;
  DispatchQueue::main().async([error, completion = std::move(completion)] {
    if (error) {
      audioStreamWriterTrackFailure(
          {{QStringLiteral("reason"), QStringLiteral("%1 %2").arg(error->description()).arg(error->code)}});
    }
    if (completion) completion(error);
  });
}

void SBAudioStreamWriter::cancelWritingWithCompletionHandler(std::function<void()> completion) {
  writerQueue().async([self = shared_from_this(), completion = std::move(completion)]() mutable {
    // Drops a waiting finish together with its completion, which is then never called; only the
    // cancel's own completion runs.
    self->pendingFinish_.reset();
    self->cancelOnQueue(std::move(completion));
  });
}

void SBAudioStreamWriter::cancelOnQueue(std::function<void()> completion) {
  started_ = false;
  if (writer_) {
    writer_->markAsFinished();
    writer_->cancelWriting();
  }
  fileOpen_ = false;
  DispatchQueue::main().async([completion = std::move(completion)] {
    if (completion) completion();
  });
}

MediaTime SBAudioStreamWriter::recordedAudioStartTime() const {
  MediaTime reference;
  MediaTime captured;
  MediaTime priming;
  {
    // The three times are copied under one lock, so they belong together, and the lock is released
    // before any tracking.
    std::lock_guard lock(timesMutex_);
    reference = referenceClockTime_;
    captured = startCapturedTime_;
    priming = playedPriming_;
  }
  if (reference < captured) {
    SBAppAnalytics::sharedInstance().track(
        warningEvent, {{QStringLiteral("reason"), QStringLiteral("_referenceClockTime < _startCapturedTime")},
                       {QStringLiteral("_referenceClockTime"), reference.seconds()},
                       {QStringLiteral("_startCapturedTime"), captured.seconds()}});
  }
  // Gives the place in the file where the requested start lies. A reference of 5.00 s, a first
  // buffer at 4.98 s and 0.05 s of priming give 0.07 s. If the first buffer came later than the
  // reference, the difference is held at zero and only the priming remains.
  return std::max(MediaTime::zero(), reference - captured) + priming;
}
