#pragma once

// Real video for media tests: H.264 frames of known colours encoded through libavcodec.

#include "platform/media/FfmpegSupport.h"
#include "tests/support/AudioFiles.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QTransform>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

struct VideoSpec {
  QSize size{96, 64};
  QList<QColor> frameColours{Qt::red, Qt::green, Qt::blue};  // one frame each, in order
  int framesPerSecond = 30;
  int keyFrameInterval = 10;                // frames from one key frame to the next; two B-frames between references
  QTransform displayMatrix = QTransform();  // stored in the track header, as a camera stores how it was held
  // The matrix the frames are converted and tagged with; a BT.601 file (SMPTE 170M)
  // is tagged with that standard's primaries and transfer as well.
  AVColorSpace colourMatrix = AVCOL_SPC_BT709;
  // The index ahead of the samples, as in a file made to be fetched over a network.
  bool indexFirst = false;
};

// `count` colours far enough apart to tell the frames of a file from each other.
inline QList<QColor> distinctColours(int count) {
  QList<QColor> colours;
  for (int i = 0; i < count; ++i) colours << QColor::fromHsv(i * 330 / count, 255, 220);
  return colours;
}

// Frame `index` as written: its colour, with a white marker over the top-left
// quarter so that a picture read back shows which way up it stands.
inline QImage videoFrame(const VideoSpec& spec, int index) {
  QImage frame(spec.size, QImage::Format_RGBA8888);
  frame.fill(spec.frameColours.at(index));
  QPainter(&frame).fillRect(0, 0, spec.size.width() / 2, spec.size.height() / 2, Qt::white);
  return frame;
}

inline bool closeTo(const QColor& actual, const QColor& expected, int tolerance = 6) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Writes `spec` as lossless H.264 (BT.709 unless it says otherwise, limited range) in a QuickTime file;
// fails the test when writing fails.
inline void writeVideoFile(const QString& path, const VideoSpec& spec) {
  using namespace platform::media::ffmpeg;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  ASSERT_TRUE(codec) << "libavcodec has no H.264 encoder";
  AVFormatContext* created = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&created, nullptr, "mov", fileName(path).constData()), 0);
  const std::unique_ptr<AVFormatContext, Releaser<avformat_free_context>> output(created);

  CodecContextPtr encoder(avcodec_alloc_context3(codec));
  encoder->width = spec.size.width();
  encoder->height = spec.size.height();
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->time_base = AVRational{1, spec.framesPerSecond};
  encoder->framerate = AVRational{spec.framesPerSecond, 1};
  encoder->gop_size = spec.keyFrameInterval;
  encoder->max_b_frames = 2;
  encoder->colorspace = spec.colourMatrix;
  if (spec.colourMatrix == AVCOL_SPC_SMPTE170M) {
    encoder->color_primaries = AVCOL_PRI_SMPTE170M;
    encoder->color_trc = AVCOL_TRC_SMPTE170M;
  }
  encoder->color_range = AVCOL_RANGE_MPEG;
  encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Every frame is a new colour: without these the encoder would make each one a key frame.
  av_opt_set(encoder->priv_data, "x264-params", "qp=0:scenecut=0:b-adapt=0:keyint-min=1", 0);
  ASSERT_GE(avcodec_open2(encoder.get(), codec, nullptr), 0);

  AVStream* stream = avformat_new_stream(output.get(), nullptr);
  avcodec_parameters_from_context(stream->codecpar, encoder.get());
  stream->time_base = encoder->time_base;
  const QTransform& m = spec.displayMatrix;
  auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * 4));
  const double entries[9] = {m.m11(), m.m12(), 0, m.m21(), m.m22(), 0, m.dx(), m.dy(), 0};
  for (int i = 0; i < 9; ++i) matrix[i] = static_cast<int32_t>(entries[i] * 65536);
  matrix[8] = 1 << 30;
  ASSERT_GE(avio_open(&output->pb, fileName(path).constData(), AVIO_FLAG_WRITE), 0);
  AVDictionary* options = nullptr;
  if (spec.indexFirst) av_dict_set(&options, "movflags", "+faststart", 0);
  const int headerWritten = avformat_write_header(output.get(), &options);
  av_dict_free(&options);
  ASSERT_GE(headerWritten, 0);

  const std::unique_ptr<SwsContext, Releaser<sws_freeContext>> converter(
      sws_getContext(encoder->width, encoder->height, AV_PIX_FMT_RGBA, encoder->width, encoder->height,
                     AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  sws_setColorspaceDetails(converter.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                           sws_getCoefficients(spec.colourMatrix), 0, 0, 1 << 16, 1 << 16);
  FramePtr frame(av_frame_alloc());
  frame->width = encoder->width;
  frame->height = encoder->height;
  frame->format = encoder->pix_fmt;
  ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
  PacketPtr packet(av_packet_alloc());
  const auto writeEncoded = [&] {
    while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
      packet->duration = 1;  // one frame; else the file's last frame would have no length
      av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(output.get(), packet.get()) < 0) return false;
    }
    return true;
  };
  for (int i = 0; i < spec.frameColours.size(); ++i) {
    ASSERT_GE(av_frame_make_writable(frame.get()), 0);
    const QImage picture = videoFrame(spec, i);
    const uint8_t* planes[] = {picture.constBits()};
    const int strides[] = {static_cast<int>(picture.bytesPerLine())};
    sws_scale(converter.get(), planes, strides, 0, picture.height(), frame->data, frame->linesize);
    frame->pts = i;
    ASSERT_GE(avcodec_send_frame(encoder.get(), frame.get()), 0);
    ASSERT_TRUE(writeEncoded());
  }
  ASSERT_GE(avcodec_send_frame(encoder.get(), nullptr), 0);
  ASSERT_TRUE(writeEncoded());
  ASSERT_GE(av_write_trailer(output.get()), 0);
  avio_closep(&output->pb);
}

// `spec`'s pictures over a half-scale 440 Hz sine as long as they last, the sound in
// AAC as a post's or an intro's movie carries it, in a QuickTime file; each track is
// written beside it first. False when the two cannot be put together.
inline bool writeVideoWithTone(const QString& path, const VideoSpec& spec, double sampleRate) {
  const QString picture = path + QStringLiteral(".picture.mov");
  const QString sound = path + QStringLiteral(".sound.m4a");
  writeVideoFile(picture, spec);
  writeSineFile(sound, {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, sampleRate, 2},
                std::llround(spec.frameColours.size() * sampleRate / spec.framesPerSecond));
  return muxTracks({picture, sound}, path, "mov");
}

// `audio`'s sound with `cover` attached as its cover art and `tags` ("title",
// "artist", "album", ...) as its metadata, in an M4A file at `output`.
inline void writeSongWithCoverArt(const QString& audio, const QString& output, const QImage& cover,
                                  const QMap<QString, QString>& tags = {}) {
  using namespace platform::media::ffmpeg;
  AVFormatContext* opened = nullptr;
  ASSERT_GE(avformat_open_input(&opened, fileName(audio).constData(), nullptr, nullptr), 0);
  const InputContextPtr input(opened);
  AVFormatContext* created = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&created, nullptr, "ipod", fileName(output).constData()), 0);
  const std::unique_ptr<AVFormatContext, Releaser<avformat_free_context>> song(created);
  for (auto tag = tags.begin(); tag != tags.end(); ++tag)
    av_dict_set(&song->metadata, tag.key().toUtf8().constData(), tag.value().toUtf8().constData(), 0);

  AVStream* sound = avformat_new_stream(song.get(), nullptr);
  avcodec_parameters_copy(sound->codecpar, input->streams[0]->codecpar);
  sound->codecpar->codec_tag = 0;
  sound->time_base = input->streams[0]->time_base;
  AVStream* art = avformat_new_stream(song.get(), nullptr);
  art->disposition = AV_DISPOSITION_ATTACHED_PIC;
  art->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  art->codecpar->codec_id = AV_CODEC_ID_PNG;
  art->codecpar->width = cover.width();
  art->codecpar->height = cover.height();
  ASSERT_GE(avio_open(&song->pb, fileName(output).constData(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(song.get(), nullptr), 0);

  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(cover.save(&buffer, "PNG"));
  PacketPtr packet(av_packet_alloc());
  ASSERT_GE(av_new_packet(packet.get(), static_cast<int>(png.size())), 0);
  std::copy(png.begin(), png.end(), packet->data);
  packet->stream_index = art->index;
  packet->flags |= AV_PKT_FLAG_KEY;
  ASSERT_GE(av_write_frame(song.get(), packet.get()), 0);
  av_packet_unref(packet.get());  // av_write_frame leaves the picture's buffer with us
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    av_packet_rescale_ts(packet.get(), input->streams[0]->time_base, sound->time_base);
    packet->stream_index = sound->index;
    ASSERT_GE(av_interleaved_write_frame(song.get(), packet.get()), 0);
  }
  ASSERT_GE(av_write_trailer(song.get()), 0);
  avio_closep(&song->pb);
}

}  // namespace testsupport
