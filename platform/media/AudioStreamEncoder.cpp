/*
 * Turns appended PCM into packets of one container stream through a resampler, a sample queue and
 * the encoder. The queue is needed because input arrives in any length while many encoders take
 * frames of a fixed size. open must succeed first, append may then run repeatedly, and flush comes
 * last because it puts the encoder into draining, after which it takes no more frames. Each step
 * reports failure through fail, whose false result passes straight up to the caller.
 */
#include "platform/media/AudioStreamEncoder.h"

namespace platform::media::ffmpeg {

bool AudioStreamEncoder::fail(const QString& step, int code) {
  failure_ = {step, code};
  return false;
}

bool AudioStreamEncoder::open(AVFormatContext* container, const Codec& codec, int sampleRate, int channelCount,
                              long long bitRate, const PcmFormat& input) {
  container_ = container;
  const AVCodec* encoder = avcodec_find_encoder(codec.id);
  if (!encoder) return fail(QStringLiteral("set up"), AVERROR_ENCODER_NOT_FOUND);
  encoder_.reset(avcodec_alloc_context3(encoder));
  encoder_->sample_rate = sampleRate;
  encoder_->sample_fmt = codec.sampleFormat;
  encoder_->bits_per_raw_sample = codec.bitsPerRawSample;
  encoder_->ch_layout = layoutForChannelCount(channelCount);
  // One tick is one sample, so timestamps are plain running sample counts.
  encoder_->time_base = AVRational{1, sampleRate};
  if (bitRate > 0) encoder_->bit_rate = bitRate;
  // Such containers keep codec setup data in their header rather than in the packets; the encoder
  // must know this before it is opened.
  if (container->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = avcodec_open2(encoder_.get(), encoder, nullptr);
  if (result < 0) return fail(QStringLiteral("set up"), result);

  stream_ = avformat_new_stream(container, nullptr);
  if (!stream_) return fail(QStringLiteral("set up"), AVERROR(ENOMEM));
  // Copied only after the encoder is open, since opening fills in values such as the frame size
  // and setup data.
  avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
  stream_->time_base = encoder_->time_base;

  const AVChannelLayout inputLayout = layoutForChannelCount(input.channelCount);
  result =
      setUpResampler(resampler_, {&encoder_->ch_layout, encoder_->sample_fmt, sampleRate},
                     {&inputLayout, input.sampleFormat == SampleFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT,
                      integerRate(input.sampleRate)});
  if (result < 0) return fail(QStringLiteral("convert"), result);

  const bool variableFrames = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || encoder_->frame_size <= 0;
  // An encoder without a fixed frame size gets blocks of 4096 samples per channel.
  frameSize_ = variableFrames ? 4096 : encoder_->frame_size;
  // Two frames is just a starting size: writing to the queue enlarges it when needed.
  fifo_.reset(av_audio_fifo_alloc(encoder_->sample_fmt, channelCount, frameSize_ * 2));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  return true;
}

bool AudioStreamEncoder::append(const void* interleaved, int frames) {
  if (frames <= 0) return true;
  const uint8_t* input[] = {static_cast<const uint8_t*>(interleaved)};
  return convertIntoFifo(input, frames) && encodeFifo(false);
}

// The order matters: null input drains the resampler into the queue, the queue is emptied
// including a short last frame, and only then does the null frame make the encoder release what it
// holds.
bool AudioStreamEncoder::flush() { return convertIntoFifo(nullptr, 0) && encodeFifo(true) && sendFrame(nullptr); }

bool AudioStreamEncoder::convertIntoFifo(const uint8_t** input, int frames) {
  // An upper bound that includes samples the resampler still holds from earlier calls, so the
  // conversion below cannot run out of space.
  const int capacity = swr_get_out_samples(resampler_.get(), frames);
  if (capacity <= 0) return true;
  const int channels = encoder_->ch_layout.nb_channels;
  const bool planar = av_sample_fmt_is_planar(encoder_->sample_fmt);
  // With a capacity of 1000 stereo float frames, planar output needs two planes of 4000 bytes and
  // interleaved output one of 8000.
  const size_t planeBytes =
      static_cast<size_t>(capacity) * av_get_bytes_per_sample(encoder_->sample_fmt) * (planar ? 1 : channels);
  converted_.resize(planeBytes * (planar ? channels : 1));
  std::vector<uint8_t*> planes(planar ? channels : 1);
  for (size_t c = 0; c < planes.size(); ++c) planes[c] = converted_.data() + c * planeBytes;
  const int convertedFrames = swr_convert(resampler_.get(), planes.data(), capacity, input, frames);
  if (convertedFrames < 0) return fail(QStringLiteral("convert"), convertedFrames);
  if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(planes.data()), convertedFrames) < convertedFrames) {
    return fail(QStringLiteral("convert"), AVERROR(ENOMEM));
  }
  return true;
}

bool AudioStreamEncoder::encodeFifo(bool flush) {
  // With 2500 samples queued and a frame size of 1024, two frames go out and 452 samples wait for
  // the next append; when flushing they leave as a short third frame.
  while (av_audio_fifo_size(fifo_.get()) >= frameSize_ || (flush && av_audio_fifo_size(fifo_.get()) > 0)) {
    // The encoder may still hold a reference to the previous frame's samples, so each round drops
    // ours and allocates a new buffer instead of overwriting the old one.
    av_frame_unref(frame_.get());
    frame_->nb_samples = std::min(frameSize_, av_audio_fifo_size(fifo_.get()));
    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = encoder_->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    const int result = av_frame_get_buffer(frame_.get(), 0);
    if (result < 0) return fail(QStringLiteral("encode"), result);
    av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->extended_data), frame_->nb_samples);
    frame_->pts = nextPts_;
    nextPts_ += frame_->nb_samples;
    if (!sendFrame(frame_.get())) return false;
  }
  return true;
}

bool AudioStreamEncoder::sendFrame(AVFrame* frame) {
  int result = avcodec_send_frame(encoder_.get(), frame);
  if (result < 0) return fail(QStringLiteral("encode"), result);
  while ((result = avcodec_receive_packet(encoder_.get(), packet_.get())) == 0) {
    // The muxer may change the stream's time base when the header is written, so packet times are
    // converted from the encoder's.
    av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    result = av_interleaved_write_frame(container_, packet_.get());
    if (result < 0) return fail(QStringLiteral("write"), result);
  }
  // Wanting more input and having been fully drained are the two normal ends of the packet loop.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) return fail(QStringLiteral("encode"), result);
  return true;
}

}  // namespace platform::media::ffmpeg
