/*
 * Places captured buffers on the file's timeline by counting frames: `append` compares a buffer's
 * offset from the session start with `framesWritten_`, pads or trims, and hands interleaved floats
 * to the `AssetWriter`. `startSession` has to come before the first `append`, and `finishWriting`
 * closes the file and, for fragmented AAC, rewrites it without audible priming. A failed write
 * ends the writing, while a refused buffer leaves the status as it was.
 */
#include "platform/media/RealTimeAudioWriter.h"

#include "platform/foundation/FileSync.h"
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

// FFmpeg's AAC encoder starts every stream with this many frames of priming.
constexpr int aacPrimingFrames = 1024;

// Movie fragments carry no edit list, so a reader would play the encoder's
// priming as the start of the take. Once the take is complete its packets are
// copied into an ordinary file whose edit list skips the priming, which then
// replaces the fragmented one.
bool copyIntoUnfragmentedFile(const QString& path, foundation::Error* error) {
  const auto fail = [&](const QString& what, int result) {
    *error = mediaError(MediaErrorCode::WriteFailed, QStringLiteral("%1: %2").arg(what, ffmpeg::errorText(result)));
    return false;
  };
  AVFormatContext* opened = nullptr;
  int result = avformat_open_input(&opened, ffmpeg::fileName(path).constData(), nullptr, nullptr);
  if (result < 0) return fail(QStringLiteral("Cannot reopen the take"), result);
  ffmpeg::InputContextPtr input(opened);
  if ((result = avformat_find_stream_info(input.get(), nullptr)) < 0 || input->nb_streams != 1)
    return fail(QStringLiteral("Cannot read the take"), result);
  const AVStream* source = input->streams[0];

  const QString copy = path + QStringLiteral(".unfragmented.m4a");
  const QByteArray copyName = ffmpeg::fileName(copy);
  AVFormatContext* output = nullptr;
  // "ipod" is FFmpeg's name for its M4A muxer.
  if ((result = avformat_alloc_output_context2(&output, nullptr, "ipod", copyName.constData())) < 0)
    return fail(QStringLiteral("Cannot create the take's copy"), result);
  // Run in place, so each early return still reaches the closing and freeing below.
  const auto written = [&] {
    AVStream* stream = avformat_new_stream(output, nullptr);
    avcodec_parameters_copy(stream->codecpar, source->codecpar);
    // Zero lets the muxer choose the tag that fits its own container.
    stream->codecpar->codec_tag = 0;
    stream->time_base = source->time_base;
    if ((result = avio_open(&output->pb, copyName.constData(), AVIO_FLAG_WRITE)) < 0)
      return fail(QStringLiteral("Cannot create the take's copy"), result);
    AVDictionary* options = nullptr;
    // Lets the edit list count in samples; at FFmpeg's default of 1000 units a second, 1024 frames
    // at 44100 Hz (23.22 ms) would be rounded to whole milliseconds.
    av_dict_set_int(&options, "movie_timescale", source->codecpar->sample_rate, 0);
    result = avformat_write_header(output, &options);
    av_dict_free(&options);
    if (result < 0) return fail(QStringLiteral("Cannot write the take's copy"), result);
    const int64_t priming =
        av_rescale_q(aacPrimingFrames, AVRational{1, source->codecpar->sample_rate}, stream->time_base);
    ffmpeg::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
      av_packet_rescale_ts(packet.get(), source->time_base, stream->time_base);
      // A packet at 0 moves to the equivalent of -1024 samples; what lies before zero is what the
      // edit list skips.
      packet->pts -= priming;
      packet->dts -= priming;
      packet->stream_index = 0;
      if ((result = av_interleaved_write_frame(output, packet.get())) < 0)
        return fail(QStringLiteral("Cannot write the take's copy"), result);
    }
    if ((result = av_write_trailer(output)) < 0) return fail(QStringLiteral("Cannot finish the take's copy"), result);
    return true;
  }();
  // Closing flushes buffered output, so it has to come before the rename; `pb` is null when the
  // file could not be opened.
  if (output->pb) avio_closep(&output->pb);
  avformat_free_context(output);
  // The copy is on disk whole before it takes the take's name: a power cut leaves one or the other.
  const std::error_code moved = written ? foundation::renameDurably(copy, path) : std::error_code();
  if (!written || moved) {
    QFile::remove(copy);
    // When `written` is false, the step that failed has set `error` already.
    if (written)
      *error = mediaError(
          MediaErrorCode::WriteFailed,
          QStringLiteral("Cannot replace the take with its copy: %1").arg(QString::fromStdString(moved.message())));
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<RealTimeAudioWriter> RealTimeAudioWriter::create(const QString& path,
                                                                 const AudioWriterSettings& settings,
                                                                 foundation::Error* error) {
  // The encoder is fed interleaved floats at the file's own rate and channel count, the layout
  // `append` builds.
  const PcmFormat input{settings.sampleRate, settings.channelCount, SampleFormat::Float32};
  auto writer = AssetWriter::createAudio(path, settings, input, error);
  if (!writer) return nullptr;
  return std::unique_ptr<RealTimeAudioWriter>(new RealTimeAudioWriter(path, settings, std::move(writer)));
}

RealTimeAudioWriter::RealTimeAudioWriter(QString path, const AudioWriterSettings& settings,
                                         std::unique_ptr<AssetWriter> writer)
    : path_(std::move(path)), settings_(settings), writer_(std::move(writer)) {}

RealTimeAudioWriter::~RealTimeAudioWriter() {
  // Dropping a writer that is still writing removes its file, so a take to be kept needs
  // `finishWriting` first.
  if (status_ == Status::Writing) cancelWriting();
}

void RealTimeAudioWriter::startSession(const MediaTime& sourceTime) {
  sessionStart_ = sourceTime;
  sessionStarted_ = true;
}

bool RealTimeAudioWriter::fail(const foundation::Error& error) {
  error_ = error;
  status_ = Status::Failed;
  writer_->cancel();
  return false;
}

bool RealTimeAudioWriter::append(const AudioSampleBuffer& buffer) {
  if (!isReadyForMoreMediaData() || !sessionStarted_) return false;
  const PcmFormat& format = buffer.format();
  // Rates are compared in whole hertz, so 44099.9 matches 44100.
  if (std::lround(format.sampleRate) != std::lround(settings_.sampleRate) || format.channelCount <= 0) {
    error_ =
        mediaError(MediaErrorCode::Unsupported, QStringLiteral("Audio at %1 Hz cannot be written to a file at %2 Hz.")
                                                    .arg(format.sampleRate)
                                                    .arg(settings_.sampleRate));
    return false;
  }
  const MediaTime offset = buffer.presentationTime() - sessionStart_;
  // Taken from the presentation time rather than the previous buffer's end, so rounding does not
  // add up over a long take.
  const long long start = std::llround(offset.seconds() * settings_.sampleRate);
  // With 48000 frames written at 48000 Hz, a buffer at 1.5 s starts at 72000 and gets 24000 frames
  // of silence before it; one at 0.99 s starts at 47520 and loses its first 480 frames.
  if (start > framesWritten_ && !writeSilence(start - framesWritten_)) return false;
  // After a filled gap this is 0. A buffer that lies wholly in written time is skipped entirely
  // and still counts as accepted.
  const int skipped = static_cast<int>(std::clamp<long long>(framesWritten_ - start, 0, buffer.frameCount()));
  const int frames = buffer.frameCount() - skipped;
  if (frames == 0) return true;

  const int channels = settings_.channelCount;
  interleaved_.resize(static_cast<size_t>(frames) * channels);
  for (int c = 0; c < channels; ++c) {
    // A mono buffer feeds its one channel to both sides of a stereo file; a mono file takes
    // channel 0 of a stereo buffer.
    const int source = std::min(c, format.channelCount - 1);
    for (int i = 0; i < frames; ++i)
      interleaved_[static_cast<size_t>(i) * channels + c] = buffer.sampleAt(source, skipped + i);
  }
  if (!writer_->append(interleaved_.data(), frames)) return fail(writer_->error());
  framesWritten_ += frames;
  return true;
}

bool RealTimeAudioWriter::writeSilence(long long frames) {
  const int channels = settings_.channelCount;
  constexpr int block = 4096;
  // Blocks keep the memory bounded however long the gap: 10000 frames go out as 4096, 4096 and
  // 1808. `append` shares this scratch vector, so it fills it only after the silence is written.
  interleaved_.assign(static_cast<size_t>(block) * channels, 0.0f);
  for (long long left = frames; left > 0;) {
    const int run = static_cast<int>(std::min<long long>(left, block));
    if (!writer_->append(interleaved_.data(), run)) return fail(writer_->error());
    left -= run;
  }
  framesWritten_ += frames;
  return true;
}

bool RealTimeAudioWriter::finishWriting() {
  // A repeated call answers how the writing ended, without touching the file again.
  if (status_ != Status::Writing) return status_ == Status::Completed;
  markedFinished_ = true;
  if (!writer_->finish()) return fail(writer_->error());
  foundation::Error error;
  // The rewrite reopens the file from disk, so it must follow `finish`.
  if (isFragmentedAac() && !copyIntoUnfragmentedFile(path_, &error)) {
    // The fragmented take stays: complete, only with the priming at its start.
    error_ = error;
    // Set directly rather than through `fail`, which would cancel a writer that has already
    // finished.
    status_ = Status::Failed;
    return false;
  }
  status_ = Status::Completed;
  return true;
}

bool RealTimeAudioWriter::isFragmentedAac() const {
  return settings_.fileType == AudioFileType::M4A && settings_.movieFragmentInterval > 0 &&
         settings_.codec == AudioCodec::AAC;
}

MediaTime RealTimeAudioWriter::playedPriming() const {
  // A fragmented AAC take becomes Completed only after its rewrite succeeded, so nothing of the
  // priming is played then.
  if (!isFragmentedAac() || status_ == Status::Completed) return MediaTime::zero();
  return MediaTime(aacPrimingFrames, std::lround(settings_.sampleRate));
}

void RealTimeAudioWriter::cancelWriting() {
  // A failed take can still be cancelled, which removes its file; a completed one is kept.
  if (status_ == Status::Completed || status_ == Status::Cancelled) return;
  writer_->cancel();
  QFile::remove(path_);
  status_ = Status::Cancelled;
}

}  // namespace platform::media
