/*
 * Records the microphone straight to a file through an AudioRecorder and, after the take, rewrites
 * a multi-channel file as two-channel AAC. The base class supplies the bit rate, the channel
 * layout and the mix-down, but opens no file of its own. Finishing stops the recorder, checks its
 * error, then reads the recording back in blocks on a global queue and passes each through
 * mixDownToStereo to an SBAudioWriter. The converted file takes over the recording's path, so
 * outputURL stays the same.
 */
#include "studio/audio/SBAudioStreamRecorder.h"

#include "platform/audio/AudioRecorder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Uuid.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AudioSampleBuffer.h"
#include "studio/audio/SBAudioWriter.h"
#include "studio/audio/SBChannelPanning.h"
#include "studio/common/SBAppAnalytics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using platform::media::AudioSampleBuffer;
using platform::media::AudioWriterSettings;
using platform::media::MediaTime;
using platform::media::PcmFormat;
using platform::media::SampleFormat;

namespace {

constexpr int conversionBlockFrames = 4096;

void trackFailure(const QString& reason) {
  SBAppAnalytics::sharedInstance().track(SBAudioWriter::failureEvent, {{QStringLiteral("reason"), reason}});
}

QVariantMap describe(const AudioWriterSettings& settings) {
  return {{QStringLiteral("sampleRate"), settings.sampleRate},
          {QStringLiteral("channelCount"), settings.channelCount},
          {QStringLiteral("bitRate"), settings.bitRate},
          {QStringLiteral("bitDepth"), settings.bitDepth}};
}

}  // namespace

// The base is built with WithoutFile because the AudioRecorder made here owns the file. When none
// can be made, audioRecorder_ stays null, and the methods that use it test for that.
SBAudioStreamRecorder::SBAudioStreamRecorder(const QUrl& url, bool recordInStereo, bool recordHQ,
                                             std::optional<AudioWriterSettings> recommended)
    : SBAudioStreamWriter(url, recordInStereo, recordHQ, WithoutFile{}) {
  AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = recordingSampleRate;
  settings.channelCount = recordInStereo ? 2 : 1;
  settings.bitRate = bitrate();
  // The recommended settings replace the whole set, so the family's bit rate has to be put back
  // after the copy. A mono take ignores them.
  if (recordInStereo && recommended) {
    settings = *recommended;
    settings.bitRate = bitrate();
    SBAppAnalytics::sharedInstance().track(settingsEvent, describe(settings));
  }
  if (url.isEmpty()) return;
  const QString path = url.toLocalFile();
  QFile::remove(path);
  Error error;
  audioRecorder_ = platform::audio::AudioRecorder::create(path, settings, &error);
  if (!audioRecorder_) trackFailure(error.description());
}

SBAudioStreamRecorder::~SBAudioStreamRecorder() = default;

// A rate of 64000 is raised to 128000, while 256000 is kept.
AudioWriterSettings SBAudioStreamRecorder::stereoConversionSettings(int bitRate) {
  AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.bitRate = std::max(bitRate, leastStereoBitRate);
  settings.sampleRate = recordingSampleRate;
  settings.channelCount = 2;
  return settings;
}

double SBAudioStreamRecorder::deviceCurrentTime() const {
  return audioRecorder_ ? audioRecorder_->deviceCurrentTime() : 0.0;
}

bool SBAudioStreamRecorder::writing() const { return audioRecorder_ && audioRecorder_->isRecording(); }

QUrl SBAudioStreamRecorder::outputURL() const {
  return audioRecorder_ ? QUrl::fromLocalFile(audioRecorder_->path()) : QUrl();
}

// Returns false without tracking when there is no recorder; a recorder that refuses to start is
// tracked with its reason.
bool SBAudioStreamRecorder::recordAtTime(double time, double duration) {
  if (!audioRecorder_) return false;
  Error error;
  if (audioRecorder_->recordAtTime(time, duration, &error)) return true;
  trackFailure(error.description());
  return false;
}

// The recorder takes a start and a length rather than two ends: a window from 10 s to 25 s becomes
// 15 s from time 10.
void SBAudioStreamRecorder::startWritingAtClockTime(const MediaTime& start, const MediaTime& stop) {
  // The window is given on the device clock the recorder runs on, so no conversion is due.
  recordAtTime(start.seconds(), (stop - start).seconds());
  startTaking();
}

void SBAudioStreamRecorder::cancelOnQueue(std::function<void()> completion) {
  stopTaking();
  if (audioRecorder_) {
    // Stopped before the file is removed, so the recorder is no longer writing to it.
    audioRecorder_->stop();
    QFile::remove(audioRecorder_->path());
  }
  DispatchQueue::main().async([completion = std::move(completion)] {
    if (completion) completion();
  });
}

// Uses the same test as mixDownToStereo, which leaves out a channel whose panning is above 1.
// Without such a check, a layout with every channel at 2 would turn the take into silence; one
// channel at 0 is enough to return true.
bool SBAudioStreamRecorder::layoutHasActiveChannel() const {
  const auto& layout = activeChannelLayout();
  if (!layout) return false;
  for (int channel = 0; channel < layout->availableChannelCount(); ++channel)
    if (layout->panningForChannelIndex(channel) <= 1) return true;
  return false;
}

void SBAudioStreamRecorder::finishOnQueue(Completion completion) {
  stopTaking();
  // Both early exits and the conversion report through this closure, so the completion is called
  // on the main queue whichever way the take ends.
  auto end = [completion](const std::optional<Error>& error) {
    DispatchQueue::main().async([completion, error] {
      if (completion) completion(error);
    });
  };
  if (!audioRecorder_) {
    trackFailure(QStringLiteral("self.audioRecorder.url is nil"));
    end(std::nullopt);
    return;
  }
  audioRecorder_->stop();
  // An empty domain means that the recorder has no error to report.
  if (!audioRecorder_->error().domain.isEmpty()) {
    end(audioRecorder_->error());
    return;
  }
  convertToStereo(end);
}

void SBAudioStreamRecorder::convertToStereo(std::function<void(const std::optional<Error>&)> done) {
  const QString recording = audioRecorder_->path();
  Error error;
  auto reader = platform::media::AssetReader::openAudio(recording, {0, 0, SampleFormat::Int16, true}, &error);
  // A one-channel take, or a layout that keeps nothing, stays as it was recorded.
  if (!reader || reader->format().channelCount == 1 || !layoutHasActiveChannel()) {
    // Also reached when the recording cannot be opened for reading; the file stays in place and no
    // error is passed on.
    done(std::nullopt);
    return;
  }
  // A fresh name in the same folder lets the original be read while the new file grows, and keeps
  // the later rename within one folder.
  const QString converted =
      QFileInfo(recording).dir().filePath(platform::foundation::uuidString() + QStringLiteral(".m4a"));
  std::shared_ptr<SBAudioWriter> writer =
      SBAudioWriter::initForWriting(QUrl::fromLocalFile(converted), stereoConversionSettings(bitrate()), &error);
  if (!writer) {
    done(error);
    return;
  }
  // Holds the recorder object until the background work ends, as mixDownToStereo is called on it
  // for each block.
  auto self = std::static_pointer_cast<SBAudioStreamRecorder>(shared_from_this());
  std::shared_ptr<platform::media::AssetReader> source = std::move(reader);
  DispatchQueue::global().async([self, source, writer, recording, converted, done] {
    const PcmFormat format = source->format();
    const long long length = source->frameCount();
    std::optional<Error> failure;
    long long position = 0;
    // A source that gives no positive frame count is read until a read returns 0 frames; otherwise
    // the loop also ends once the writer has reached the source's length.
    while (length <= 0 || writer->length() < length) {
      AudioSampleBuffer block(format, conversionBlockFrames, MediaTime::zero());
      const int frames = source->read(block.buffer(0), conversionBlockFrames);
      // Tells a normal end from a broken read. With 10000 frames, a read of 0 at position 8192 has
      // 1808 left and ends the loop, but at position 4096 there are 5904 left and it counts as a
      // failure.
      const bool fullBlockLeft = length - position >= conversionBlockFrames;
      if (frames < 0 || (frames == 0 && fullBlockLeft)) {
        failure = frames < 0 ? source->error() : Error::make(QStringLiteral("NSOSStatusErrorDomain"), 0, {});
        break;
      }
      if (frames == 0) break;
      // Copied into a buffer of exactly the frames read, so the unused tail of a short last block
      // is not mixed into the file.
      AudioSampleBuffer read(format, frames, MediaTime::zero());
      std::memcpy(read.buffer(0), block.buffer(0), size_t(read.bytesPerBuffer()));
      writer->writePCMBuffer(self->mixDownToStereo(read), position);
      position += frames;
    }
    writer->markAsFinished();
    writer->finishWritingWithCompletionHandler([] {});
    // A read failure is the earlier cause, so a writer error does not replace it.
    if (!failure && !writer->error().domain.isEmpty()) failure = writer->error();
    DispatchQueue::main().async([recording, converted, failure, done] {
      if (failure) {
        QFile::remove(converted);
      } else {
        // QFile::rename does not overwrite an existing file, so the recording has to go first.
        // After a failure the converted file is removed instead and the recording remains.
        QFile::remove(recording);
        QFile::rename(converted, recording);
      }
      done(failure);
    });
  });
}
