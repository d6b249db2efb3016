/*
 * Writes the microphone buffers of a take to an M4A file that the constructor opens. The
 * constructor first saves the capture format beside the file and settles the file's settings, and
 * a failed open leaves no file object, which the later steps check for. Each buffer is then mixed
 * down if needed, laid out as interleaved floats and appended. Finishing and cancelling meet in
 * one closing path, which releases the file before it sends the caller's completion to the main
 * queue. Failures to open, append or close are tracked as events.
 */
#include "studio/audio/SBAudioStreamWriter2.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PropertyList.h"
#include "studio/common/SBAppAnalytics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::media::AudioSampleBuffer;
using platform::media::PcmFormat;
using platform::media::SampleFormat;

namespace {

// The four characters are packed into one integer, first character highest: "aac " is 0x61616320,
// which is 1633772320.
constexpr int aacFormatId = 1633772320;        // "aac "
constexpr int linearPcmFormatId = 1819304813;  // "lpcm"

// The bit depth follows from the sample size, so 16-bit samples of 2 bytes give 16, and a sample
// format other than Int16 is described as float.
QVariantMap settingsOfStream(const PcmFormat& format) {
  return {{QStringLiteral("AVFormatIDKey"), linearPcmFormatId},
          {QStringLiteral("AVSampleRateKey"), format.sampleRate},
          {QStringLiteral("AVNumberOfChannelsKey"), format.channelCount},
          {QStringLiteral("AVLinearPCMBitDepthKey"), platform::media::bytesPerSample(format.sampleFormat) * 8},
          {QStringLiteral("AVLinearPCMIsFloatKey"), format.sampleFormat != SampleFormat::Int16},
          {QStringLiteral("AVLinearPCMIsNonInterleaved"), !format.interleaved},
          {QStringLiteral("AVLinearPCMIsBigEndianKey"), false}};
}

QVariantMap settingsOfFile(const platform::media::AudioWriterSettings& settings) {
  return {{QStringLiteral("AVFormatIDKey"), aacFormatId},
          {QStringLiteral("AVSampleRateKey"), settings.sampleRate},
          {QStringLiteral("AVNumberOfChannelsKey"), settings.channelCount},
          {QStringLiteral("AVEncoderBitRateKey"), settings.bitRate}};
}

void audioStreamWriter2TrackFailure(const QVariantMap& properties) {
  SBAppAnalytics::sharedInstance().track(SBAudioStreamWriter2::failedEvent, properties);
}

}  // namespace

SBAudioStreamWriter2::SBAudioStreamWriter2(const QUrl& url, const PcmFormat& streamFormat, bool recordInStereo,
                                           bool recordHQ,
                                           std::optional<platform::media::AudioWriterSettings> recommended)
    : SBAudioStreamWriter(url, recordInStereo, recordHQ, WithoutFile{}), recordedFormat_(streamFormat) {
  // A URL that is not a local file gets neither the property list nor an output file; the settings
  // event below is still tracked for it.
  if (url.isLocalFile()) {
    const QString beside = QFileInfo(url.toLocalFile()).dir().filePath(streamFormatFileName);
    platform::foundation::PropertyList::write(settingsOfStream(streamFormat), beside);
  }
  if (recommended) {
    compressedFormat_ = *recommended;
    // Only stereo overrides the recommended channel count; a mono take keeps whatever the
    // recommendation says.
    if (recordInStereo) compressedFormat_.channelCount = 2;
  } else {
    SBAppAnalytics::sharedInstance().track(
        warningEvent, {{QStringLiteral("warning"), QStringLiteral("recommended audio setting failed")}});
    compressedFormat_.codec = platform::media::AudioCodec::AAC;
    compressedFormat_.bitRate = bitrate();
    compressedFormat_.sampleRate = streamFormat.sampleRate;
    compressedFormat_.channelCount = recordInStereo ? 2 : 1;
  }
  // Set after both branches, so it also replaces the file type that came with recommended
  // settings.
  compressedFormat_.fileType = platform::media::AudioFileType::M4A;
  SBAppAnalytics::sharedInstance().track(settingsEvent, settingsOfFile(compressedFormat_));
  if (!url.isLocalFile()) return;
  QFile::remove(url.toLocalFile());
  platform::foundation::Error error;
  // The input is declared at the capture rate but with the file's channel count, because write has
  // already fitted the channels when it appends.
  outputFile_ = platform::media::AssetWriter::createAudio(
      url.toLocalFile(), compressedFormat_,
      {streamFormat.sampleRate, compressedFormat_.channelCount, SampleFormat::Float32}, &error);
  if (!outputFile_) audioStreamWriter2TrackFailure({{QStringLiteral("reason"), error.description()}});
}

SBAudioStreamWriter2::~SBAudioStreamWriter2() = default;

void SBAudioStreamWriter2::write(const AudioSampleBuffer& buffer) {
  if (!outputFile_) return;
  // One channel passes through as it is; two or more come back from the mixdown as two channels.
  const AudioSampleBuffer converted = buffer.format().channelCount < 2 ? buffer : mixDownToStereo(buffer);
  const int channels = compressedFormat_.channelCount;
  const int frames = converted.frameCount();
  // The vector is a member so that its memory is reused: once it has grown, blocks of the same
  // size or smaller allocate nothing.
  streamBuffer_.resize(static_cast<size_t>(frames) * channels);
  // Samples go frame by frame: with two channels, frame 3 of channel 1 lands at index 7. The
  // channel index is held to the source's last one, so a mono source in a stereo file gives
  // channel 0 to both sides.
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      streamBuffer_[static_cast<size_t>(i) * channels + c] =
          converted.sampleAt(std::min(c, converted.format().channelCount - 1), i);
  if (!outputFile_->append(streamBuffer_.data(), frames)) {
    audioStreamWriter2TrackFailure({{QStringLiteral("operation"), QStringLiteral("writeFromBuffer failed")},
                                    {QStringLiteral("reason"), outputFile_->error().description()}});
  }
}

// Both endings come here on the writer queue. A second call finds no file, skips the finish and
// still delivers its completion.
void SBAudioStreamWriter2::closeOnQueue(std::function<void()> done) {
  stopTaking();
  // Closing keeps whatever was written, whether the take was finished or cancelled.
  if (outputFile_ && !outputFile_->finish())
    audioStreamWriter2TrackFailure({{QStringLiteral("operation"), QStringLiteral("close failed")},
                                    {QStringLiteral("reason"), outputFile_->error().description()}});
  // Released before the completion is queued, so the caller's code runs after the file is closed,
  // and a later write returns at its first check.
  outputFile_.reset();
  platform::foundation::DispatchQueue::main().async(std::move(done));
}

void SBAudioStreamWriter2::finishOnQueue(Completion completion) {
  // The wrapper gives the main queue something to call even when the caller passed an empty
  // completion.
  closeOnQueue([completion = std::move(completion)] {
    if (completion) completion(std::nullopt);
  });
}

void SBAudioStreamWriter2::cancelOnQueue(std::function<void()> completion) {
  closeOnQueue([completion = std::move(completion)] {
    if (completion) completion();
  });
}
