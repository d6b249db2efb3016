/*
 * Encodes frames and PCM into one movie with libx264 and FFmpeg's muxer. `open` must add the
 * streams, tags and muxer options before the container is opened for writing. Each video frame is
 * then either lent to the encoder or converted into the writer's own frame, and `sendVideoFrame`
 * moves the finished packets on to the muxer; sound takes the same road through `audio_`. The
 * output container keeps the error and the stopped state that the methods consult, and `finish`
 * drains both encoders before the file is completed.
 */
#include "platform/media/MovieWriter.h"

#include "platform/media/AudioStreamEncoder.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"
#include "platform/media/OutputContainer.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

using ScalerPtr = std::unique_ptr<SwsContext, ffmpeg::Releaser<sws_freeContext>>;

// How far one input may run ahead of the other before it waits.
constexpr double interleaveSeconds = 0.5;

// There is no default case, so a compiler that checks enum switches can point here when a format
// is added. The final return serves values outside the enum.
AVPixelFormat ffmpegFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::BGRA32:
      return AV_PIX_FMT_BGRA;
    case PixelFormat::ARGB32:
      return AV_PIX_FMT_ARGB;
    case PixelFormat::YCbCr420BiPlanarVideoRange:
      return AV_PIX_FMT_NV12;
  }
  return AV_PIX_FMT_NONE;
}

// The tag FFmpeg knows by `name`, else BT.709's.
template <typename Tag>
Tag colourTag(const QString& name, int (*fromName)(const char*), Tag bt709) {
  // FFmpeg's lookups answer a negative error for a name they don't know; the empty name gets -1,
  // so one test covers both.
  const int tag = name.isEmpty() ? -1 : fromName(name.toLatin1().constData());
  return tag < 0 ? bt709 : static_cast<Tag>(tag);
}

// The writer behind `MovieWriter::create`. A null `videoEncoder_` means no video and a false
// `hasAudio_` no sound, and each method tests these before it touches that side.
class FfmpegMovieWriter final : public MovieWriter {
 public:
  // Runs after a successful `finish` too, and a second time after the `cancel` in `create`, so
  // `output_.cancel` has to bear repeated calls and leave a finished file alone.
  ~FfmpegMovieWriter() override { cancel(); }

  bool open(const QString& path, const MovieWriterSettings& settings, const PcmFormat& audioInput);

  bool appendVideo(const std::shared_ptr<PixelBuffer>& frame, const MediaTime& presentationTime) override;
  bool appendAudio(const void* interleaved, int frames) override;
  bool isReadyForMoreVideo() const override;
  bool isReadyForMoreAudio() const override;
  // The flag only changes what the two readiness methods answer; the encoder is drained later, in
  // `finish`.
  void markVideoFinished() override { videoFinished_ = true; }
  void markAudioFinished() override { audioFinished_ = true; }
  bool finish() override;
  void cancel() override;
  const foundation::Error& error() const override { return output_.error(); }

 private:
  bool fail(MediaErrorCode code, const QString& what, int result = 0) { return output_.fail(code, what, result); }
  bool failAudio();
  bool openVideo(const VideoEncoderSettings& video, const MediaTime& frameDuration, PixelFormat inputFormat);
  // Whether the encoder takes the frame as it is: in its own format and size.
  bool takesAsItIs(const PixelBuffer& frame) const;
  // The frame's own planes as an encoder frame, which holds the buffer and its read
  // lock until the encoder lets go of it; null when memory runs out.
  ffmpeg::FramePtr sharedVideoFrame(const std::shared_ptr<PixelBuffer>& frame) const;
  // The frame converted into the encoder's format and size, in the writer's own frame.
  bool convertIntoVideoFrame(const PixelBuffer& frame);
  bool sendVideoFrame(AVFrame* frame);
  // Needs a video encoder. Before the first frame the result is negative, one tick below zero.
  double videoSeconds() const { return lastVideoPts_ * av_q2d(videoEncoder_->time_base); }
  // Needs audio to be open: without it the rate is 0 and the division gives no number. Callers
  // test `hasAudio_` first.
  double audioSeconds() const { return static_cast<double>(audio_.encodedFrames()) / audioRate_; }
  bool stopped() const { return output_.failed() || output_.finished(); }

  // Declared first and so destroyed last: `videoStream_` points into its context and `audio_` is
  // opened on it.
  ffmpeg::OutputContainer output_;
  ffmpeg::CodecContextPtr videoEncoder_;
  AVStream* videoStream_ = nullptr;
  ScalerPtr scaler_;
  ffmpeg::FramePtr videoFrame_;
  // One packet serves all video output: writing it to the muxer takes its contents and leaves it
  // blank for the next.
  ffmpeg::PacketPtr packet_;
  // In encoder ticks; -1 stands for no frame yet, so that a first frame at 0 still counts as
  // later.
  int64_t lastVideoPts_ = -1;
  // How long a frame lasts in the encoder's ticks: the spacing of the last two frames, or
  // the settings' frame duration before there are two. The last packet is given it, so the
  // last frame lasts as long as the ones before it.
  int64_t frameTicks_ = 1;
  bool hasAudio_ = false;
  ffmpeg::AudioStreamEncoder audio_;
  int audioRate_ = 0;
  bool videoFinished_ = false;
  bool audioFinished_ = false;
};

bool FfmpegMovieWriter::failAudio() {
  const auto& failure = audio_.failure();
  // The step is a verb that also goes into the message, so “write” picks the error code and yields
  // “Cannot write the audio of”.
  return fail(failure.step == QLatin1String("write") ? MediaErrorCode::WriteFailed : MediaErrorCode::EncodeFailed,
              QStringLiteral("Cannot %1 the audio of").arg(failure.step), failure.code);
}

bool FfmpegMovieWriter::open(const QString& path, const MovieWriterSettings& settings, const PcmFormat& audioInput) {
  // Fragments are written in place, so that what is written survives a crash.
  const bool fragmented = settings.movieFragmentInterval > 0;
  // An unfragmented “a.mp4” grows as “a.mp4.partial”. The container format is named outright
  // because that ending would not tell it.
  if (!output_.create(path, fragmented ? path : path + QStringLiteral(".partial"),
                      settings.fileType == MovieFileType::MPEG4 ? "mp4" : "mov"))
    return false;
  if (!settings.video && !settings.audio)
    return fail(MediaErrorCode::Unsupported, QStringLiteral("No media to write in"));
  AVFormatContext* container = output_.context();
  if (settings.video && !openVideo(*settings.video, settings.frameDuration, settings.videoInputFormat)) return false;
  if (settings.audio) {
    const AudioWriterSettings& audio = *settings.audio;
    // Kept as a member because `audioSeconds` divides the encoded frame count by it.
    audioRate_ = ffmpeg::integerRate(audio.sampleRate);
    if (audio.codec != AudioCodec::AAC || audioRate_ <= 0 || audio.channelCount <= 0 || audioInput.sampleRate <= 0 ||
        audioInput.channelCount <= 0 || !audioInput.interleaved) {
      return fail(MediaErrorCode::Unsupported, QStringLiteral("Unsupported audio settings for"));
    }
    // Planar float is the sample format FFmpeg's AAC encoder takes. Without a bit rate in the
    // settings, mono gets 64000 bits per second and stereo 128000; more channels get no more than
    // stereo.
    if (!audio_.open(container, {AV_CODEC_ID_AAC, AV_SAMPLE_FMT_FLTP, 0}, audioRate_, audio.channelCount,
                     audio.bitRate > 0 ? audio.bitRate : 64000LL * std::min(audio.channelCount, 2), audioInput)) {
      return failAudio();
    }
    hasAudio_ = true;
  }
  // Tags go into the container before it is opened for writing, since a fragmented movie has its
  // header written at the start.
  for (auto it = settings.metadata.begin(); it != settings.metadata.end(); ++it) {
    av_dict_set(&container->metadata, it.key().toUtf8().constData(), it.value().toString().toUtf8().constData(), 0);
  }
  // A fragmented movie has its header first anyway.
  QByteArray movieFlags = fragmented                             ? "+empty_moov+default_base_moof"
                          : settings.shouldOptimizeForNetworkUse ? "+faststart"
                                                                 : "";
  // Without this flag the muxer keeps just the tag names it knows. Each flag brings its own “+”,
  // so they can simply be strung together, as in “+faststart+use_metadata_tags”.
  if (!settings.metadata.isEmpty()) movieFlags += "+use_metadata_tags";
  AVDictionary* options = nullptr;
  if (!movieFlags.isEmpty()) av_dict_set(&options, "movflags", movieFlags.constData(), 0);
  if (fragmented) {
    // The muxer counts in microseconds: an interval of 0.5 becomes 500000.
    av_dict_set_int(&options, "frag_duration", std::llround(settings.movieFragmentInterval * 1e6), 0);
    // Pushes the output on after each packet, so a completed fragment does not linger in the write
    // buffer where a crash would lose it.
    container->flush_packets = 1;
  }
  if (!output_.open(&options)) return false;
  packet_.reset(av_packet_alloc());
  return true;
}

bool FfmpegMovieWriter::openVideo(const VideoEncoderSettings& video, const MediaTime& frameDuration,
                                  PixelFormat inputFormat) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return fail(MediaErrorCode::Unsupported, QStringLiteral("No H.264 encoder for"));
  // 4:2:0 stores colour at half the width and height, hence the even sizes. The duration must be
  // above zero because the time base and the frame ticks are worked out from it.
  if (video.size.width() < 2 || video.size.height() < 2 || video.size.width() % 2 || video.size.height() % 2 ||
      !frameDuration.isNumeric() || frameDuration <= MediaTime::zero()) {
    return fail(MediaErrorCode::Unsupported, QStringLiteral("H.264 needs an even picture size and a frame rate for"));
  }
  videoEncoder_.reset(avcodec_alloc_context3(codec));
  AVCodecContext* encoder = videoEncoder_.get();
  encoder->width = video.size.width();
  encoder->height = video.size.height();
  // 4:2:0 frames go to the encoder as they are; others are converted to its planar 4:2:0.
  encoder->pix_fmt = inputFormat == PixelFormat::YCbCr420BiPlanarVideoRange ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
  if (video.timescale > 0) {
    encoder->time_base = AVRational{1, video.timescale};
  } else {
    // One tick then lasts one frame: 2/60 is reduced to 1/30, and 1001/30000 stays as it is.
    av_reduce(&encoder->time_base.num, &encoder->time_base.den, frameDuration.value(), frameDuration.timescale(),
              INT32_MAX);
  }
  encoder->framerate = av_inv_q(encoder->time_base);
  // With a timescale of 600 and a duration of 1/30 this is 20 ticks. The floor of 1 is for a
  // duration under half a tick, which would round to 0 and leave the last frame without length.
  frameTicks_ = std::max<int64_t>(1, av_rescale_q_rnd(frameDuration.value(), AVRational{1, frameDuration.timescale()},
                                                      encoder->time_base, AV_ROUND_NEAR_INF));
  encoder->gop_size = video.maxKeyFrameInterval > 0 ? video.maxKeyFrameInterval
                                                    : std::max(1, static_cast<int>(2 * av_q2d(encoder->framerate)));
  if (video.averageBitRate > 0) encoder->bit_rate = video.averageBitRate;
  const ColorAttachments& colours = video.colorAttachments;
  encoder->colorspace = colourTag(colours.yCbCrMatrix, av_color_space_from_name, AVCOL_SPC_BT709);
  encoder->color_primaries = colourTag(colours.colorPrimaries, av_color_primaries_from_name, AVCOL_PRI_BT709);
  encoder->color_trc = colourTag(colours.transferFunction, av_color_transfer_from_name, AVCOL_TRC_BT709);
  // Video range, with luma from 16 to 235. `convertIntoVideoFrame` scales to the same range, so
  // the two have to change together.
  encoder->color_range = AVCOL_RANGE_MPEG;
  encoder->thread_count = video.threadCount;
  // Such containers hold the H.264 parameter sets once, in the stream description. The encoder
  // reads this flag and the options below as it opens, so they must be set before `avcodec_open2`.
  if (output_.context()->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(encoder->priv_data, "preset", video.encoderPreset.toUtf8().constData(), 0);
  av_opt_set(encoder->priv_data, "profile", video.profile.toUtf8().constData(), 0);
  const int result = avcodec_open2(encoder, codec, nullptr);
  if (result < 0)
    return fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot set up the H.264 encoder for"), result);
  videoStream_ = avformat_new_stream(output_.context(), nullptr);
  // Must follow the opening of the encoder, which is what produces the parameter sets copied here.
  avcodec_parameters_from_context(videoStream_->codecpar, encoder);
  videoStream_->time_base = encoder->time_base;
  videoStream_->avg_frame_rate = encoder->framerate;
  // Its pictures are made when a frame first needs converting: frames the encoder takes as
  // they are never need them.
  videoFrame_.reset(av_frame_alloc());
  if (!videoFrame_) return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Out of memory for"));
  videoFrame_->width = encoder->width;
  videoFrame_->height = encoder->height;
  videoFrame_->format = encoder->pix_fmt;
  return true;
}

bool FfmpegMovieWriter::appendVideo(const std::shared_ptr<PixelBuffer>& frame, const MediaTime& presentationTime) {
  if (stopped() || !videoEncoder_) {
    // An earlier failure is kept, so the caller sees the first cause and not this consequence of
    // it.
    if (!output_.failed()) fail(MediaErrorCode::WriteFailed, QStringLiteral("No video can be appended to"));
    return false;
  }
  // With a time base of 1/30, a frame at 0.04 s comes to 1.2 and lands in slot 1; if a frame at
  // 1/30 s is already there, the new one is dropped.
  const int64_t pts = av_rescale_q_rnd(presentationTime.value(), AVRational{1, presentationTime.timescale()},
                                       videoEncoder_->time_base, AV_ROUND_NEAR_INF);
  // Two frames that round to one slot: the later one is dropped rather than failing the encoder.
  if (pts <= lastVideoPts_) return true;
  // Skipped for the first frame, whose distance from -1 is no spacing. A frame in slot 3 after one
  // in slot 1 gives 2.
  if (lastVideoPts_ >= 0) frameTicks_ = pts - lastVideoPts_;
  lastVideoPts_ = pts;
  if (takesAsItIs(*frame)) {
    const ffmpeg::FramePtr shared = sharedVideoFrame(frame);
    if (!shared) return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Out of memory for"));
    shared->pts = pts;
    return sendVideoFrame(shared.get());
  }
  // The first conversion allocates the planes from the size and format set in `openVideo`. Later
  // the encoder may still hold the previous picture, and making the frame writable then moves it
  // to a fresh buffer instead of overwriting that one.
  const int result =
      videoFrame_->buf[0] ? av_frame_make_writable(videoFrame_.get()) : av_frame_get_buffer(videoFrame_.get(), 0);
  if (result < 0) return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Out of memory for"), result);
  if (!convertIntoVideoFrame(*frame))
    return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Cannot convert the frames for"));
  videoFrame_->pts = pts;
  return sendVideoFrame(videoFrame_.get());
}

bool FfmpegMovieWriter::takesAsItIs(const PixelBuffer& frame) const {
  // An encoder opened for planar 4:2:0 matches nothing `ffmpegFormat` returns, so it has each
  // frame converted. One opened for NV12 still has RGB frames and frames of another size
  // converted.
  return ffmpegFormat(frame.pixelFormat()) == videoEncoder_->pix_fmt && frame.width() == videoEncoder_->width &&
         frame.height() == videoEncoder_->height;
}

ffmpeg::FramePtr FfmpegMovieWriter::sharedVideoFrame(const std::shared_ptr<PixelBuffer>& frame) const {
  // FFmpeg's release callback gets a single plain pointer, so a copy of the shared pointer lives
  // on the heap until then and keeps the pixels alive. The lock is taken before any plane address
  // is read, and the callback undoes both.
  auto* held = new std::shared_ptr<PixelBuffer>(frame);
  frame->lock(PixelBuffer::LockMode::ReadOnly);
  const auto release = [](void* opaque, uint8_t*) {
    auto* buffer = static_cast<std::shared_ptr<PixelBuffer>*>(opaque);
    (*buffer)->unlock(PixelBuffer::LockMode::ReadOnly);
    delete buffer;
  };
  ffmpeg::FramePtr shared(av_frame_alloc());
  AVBufferRef* reference =
      shared ? av_buffer_create(const_cast<uint8_t*>(frame->constBaseAddress(0)),
                                frame->bytesPerRow(0) * frame->heightOfPlane(0), release, held, AV_BUFFER_FLAG_READONLY)
             : nullptr;
  if (!reference) {
    // A buffer that was never created will not call back, so the lock and the heap copy are given
    // up by hand.
    release(held, nullptr);
    return nullptr;
  }
  // From here the frame owns the reference: freeing the frame releases the pixel buffer, and
  // calling `release` by hand as well would unlock and delete twice.
  shared->buf[0] = reference;
  // Two planes suffice because NV12, luma and then interleaved chroma, is the only format that
  // passes `takesAsItIs`.
  for (int plane = 0; plane < 2; ++plane) {
    shared->data[plane] = const_cast<uint8_t*>(frame->constBaseAddress(plane));
    shared->linesize[plane] = static_cast<int>(frame->bytesPerRow(plane));
  }
  shared->width = frame->width();
  shared->height = frame->height();
  shared->format = videoEncoder_->pix_fmt;
  return shared;
}

bool FfmpegMovieWriter::convertIntoVideoFrame(const PixelBuffer& frame) {
  // The pixels are copied within this call, so the lock can end with it, unlike the one in
  // `sharedVideoFrame`.
  PixelBuffer::ScopedLock lock(const_cast<PixelBuffer&>(frame), PixelBuffer::LockMode::ReadOnly);
  const uint8_t* planes[] = {frame.constBaseAddress(0), frame.constBaseAddress(1), nullptr, nullptr};
  const int strides[] = {static_cast<int>(frame.bytesPerRow(0)), static_cast<int>(frame.bytesPerRow(1)), 0, 0};
  const AVPixelFormat format = ffmpegFormat(frame.pixelFormat());
  // FFmpeg returns the old scaler if size and formats are unchanged, and otherwise frees it and
  // makes a new one. Ownership is therefore let go before the call; keeping it would free the old
  // scaler twice.
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width(), frame.height(), format, videoFrame_->width,
                                     videoFrame_->height, static_cast<AVPixelFormat>(videoFrame_->format), SWS_BICUBIC,
                                     nullptr, nullptr, nullptr));
  if (!scaler_) return false;
  const bool rgb = frame.pixelFormat() != PixelFormat::YCbCr420BiPlanarVideoRange;
  // The stored picture's matrix is the one its stream is tagged with.
  const int matrix = videoEncoder_->colorspace;
  // RGB comes in at full range and is converted with the stream's matrix. 4:2:0 input is read with
  // that same matrix, so just its size or plane layout changes. The last three values leave
  // brightness, contrast and saturation as they are; 1 << 16 is 1.0 in fixed point.
  sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(rgb ? SWS_CS_DEFAULT : matrix), rgb,
                           sws_getCoefficients(matrix), 0, 0, 1 << 16, 1 << 16);
  sws_scale(scaler_.get(), planes, strides, 0, frame.height(), videoFrame_->data, videoFrame_->linesize);
  return true;
}

// A null frame tells the encoder that no more will come, and the loop then fetches all it held
// back. In normal running one frame may yield no packet or several, as the encoder can delay and
// reorder pictures.
bool FfmpegMovieWriter::sendVideoFrame(AVFrame* frame) {
  int result = avcodec_send_frame(videoEncoder_.get(), frame);
  if (result < 0) return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Cannot encode the video of"), result);
  while ((result = avcodec_receive_packet(videoEncoder_.get(), packet_.get())) == 0) {
    if (packet_->duration == 0) packet_->duration = frameTicks_;  // else the last frame would have no length
    // The muxer may choose its own time base when the header is written. If it took 1/15360 for an
    // encoder at 1/30, one tick would become 512. The duration is set before this step because it
    // is in encoder ticks.
    av_packet_rescale_ts(packet_.get(), videoEncoder_->time_base, videoStream_->time_base);
    packet_->stream_index = videoStream_->index;
    result = av_interleaved_write_frame(output_.context(), packet_.get());
    if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot write"), result);
  }
  // Both are ordinary ends of the loop: the encoder wants another frame, or it has been drained.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
    return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Cannot encode the video of"), result);
  return true;
}

bool FfmpegMovieWriter::appendAudio(const void* interleaved, int frames) {
  if (stopped() || !hasAudio_) {
    if (!output_.failed()) fail(MediaErrorCode::WriteFailed, QStringLiteral("No audio can be appended to"));
    return false;
  }
  return audio_.append(interleaved, frames) || failAudio();
}

bool FfmpegMovieWriter::isReadyForMoreVideo() const {
  if (stopped() || !videoEncoder_ || videoFinished_) return false;
  // With video at 2.0 s and audio at 1.4 s, video waits, as 2.0 passes 1.9. The input that is
  // behind is still welcome, so while both are open they cannot block each other.
  return !hasAudio_ || audioFinished_ || lastVideoPts_ < 0 || videoSeconds() <= audioSeconds() + interleaveSeconds;
}

bool FfmpegMovieWriter::isReadyForMoreAudio() const {
  if (stopped() || !hasAudio_ || audioFinished_) return false;
  // Until the first frame arrives video counts as standing at 0, which lets audio run half a
  // second ahead.
  return !videoEncoder_ || videoFinished_ || audioSeconds() <= std::max(0.0, videoSeconds()) + interleaveSeconds;
}

bool FfmpegMovieWriter::finish() {
  return output_.finish([this] {
    // Draining ends the encoder's input for good. Either side records its own error before false
    // is returned.
    if (videoEncoder_ && !sendVideoFrame(nullptr)) return false;
    return !hasAudio_ || audio_.flush() || failAudio();
  });
}

void FfmpegMovieWriter::cancel() { output_.cancel(); }

}  // namespace

std::unique_ptr<MovieWriter> MovieWriter::create(const QString& path, const MovieWriterSettings& settings,
                                                 const PcmFormat& audioInput, foundation::Error* error) {
  auto writer = std::make_unique<FfmpegMovieWriter>();
  if (!writer->open(path, settings, audioInput)) {
    // Clears away what `open` began. The error is copied out while the writer still exists, since
    // `error` returns a reference into it.
    writer->cancel();
    if (error) *error = writer->error();
    return nullptr;
  }
  return writer;
}

}  // namespace platform::media
