#pragma once

// Real audio for media tests: tones written through our own writer and read back whole.

#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"

#include <QFile>
#include <QStringList>

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace testsupport {

// Interleaved float samples of a sine, the same on every channel.
inline std::vector<float> sine(double frequency, double sampleRate, int channels, long long frames,
                               float amplitude = 0.5f) {
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  for (long long i = 0; i < frames; ++i) {
    const float value = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / sampleRate));
    for (int c = 0; c < channels; ++c) samples[i * channels + c] = value;
  }
  return samples;
}

inline std::vector<int16_t> toInt16(const std::vector<float>& samples) {
  std::vector<int16_t> result(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) result[i] = static_cast<int16_t>(std::lround(samples[i] * 32767));
  return result;
}

// Writes interleaved samples of `input`'s format; fails the test when writing fails.
inline void writeAudioFile(const QString& path, const platform::media::AudioWriterSettings& settings,
                           const platform::media::PcmFormat& input, const void* samples, long long frames) {
  platform::foundation::Error error;
  auto writer = platform::media::AssetWriter::createAudio(path, settings, input, &error);
  ASSERT_TRUE(writer) << error.description().toStdString();
  const int bytesPerFrame = input.channelCount * (input.sampleFormat == platform::media::SampleFormat::Int16 ? 2 : 4);
  for (long long done = 0; done < frames;) {
    const int block = static_cast<int>(std::min<long long>(1000, frames - done));
    ASSERT_TRUE(writer->append(static_cast<const char*>(samples) + done * bytesPerFrame, block))
        << writer->error().description().toStdString();
    done += block;
  }
  ASSERT_TRUE(writer->finish()) << writer->error().description().toStdString();
}

// A sine file in the given settings, written from float input at the settings' rate and channel count.
inline void writeSineFile(const QString& path, const platform::media::AudioWriterSettings& settings, long long frames,
                          double frequency = 440) {
  const auto samples = sine(frequency, settings.sampleRate, settings.channelCount, frames);
  writeAudioFile(path, settings, {settings.sampleRate, settings.channelCount, platform::media::SampleFormat::Float32},
                 samples.data(), frames);
}

// Every frame of a file in the asked format (T is float or int16_t to match it).
template <typename T>
std::vector<T> readAudioFile(const QString& path, const platform::media::PcmFormat& output,
                             platform::media::PcmFormat* actual = nullptr) {
  platform::foundation::Error error;
  auto reader = platform::media::AssetReader::openAudio(path, output, &error);
  EXPECT_TRUE(reader) << error.description().toStdString();
  if (!reader) return {};
  if (actual) *actual = reader->format();
  const int channels = reader->format().channelCount;
  std::vector<T> all;
  std::vector<T> block(4096 * channels);
  for (int frames; (frames = reader->read(block.data(), 4096)) != 0;) {
    EXPECT_GT(frames, 0) << reader->error().description().toStdString();
    if (frames < 0) break;
    all.insert(all.end(), block.begin(), block.begin() + frames * channels);
  }
  return all;
}

// Puts the audio of single-track files side by side as the tracks of one file in
// the named container, copying the encoded packets.
inline bool muxTracks(const QStringList& inputs, const QString& output, const char* container) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, container, output.toUtf8().constData()) < 0) return false;
  std::vector<AVFormatContext*> ins;
  bool ok = true;
  for (const QString& input : inputs) {
    AVFormatContext* in = nullptr;
    ok = ok && avformat_open_input(&in, input.toUtf8().constData(), nullptr, nullptr) >= 0 &&
         avformat_find_stream_info(in, nullptr) >= 0;
    if (!in) break;
    ins.push_back(in);
    AVStream* stream = avformat_new_stream(out, nullptr);
    avcodec_parameters_copy(stream->codecpar, in->streams[0]->codecpar);
    stream->codecpar->codec_tag = 0;
    stream->time_base = in->streams[0]->time_base;
  }
  ok = ok && avio_open(&out->pb, output.toUtf8().constData(), AVIO_FLAG_WRITE) >= 0 &&
       avformat_write_header(out, nullptr) >= 0;
  AVPacket* packet = av_packet_alloc();
  for (size_t i = 0; ok && i < ins.size(); ++i) {
    while (av_read_frame(ins[i], packet) >= 0) {
      av_packet_rescale_ts(packet, ins[i]->streams[0]->time_base, out->streams[i]->time_base);
      packet->stream_index = static_cast<int>(i);
      ok = ok && av_interleaved_write_frame(out, packet) >= 0;
      av_packet_unref(packet);
    }
  }
  ok = ok && av_write_trailer(out) >= 0;
  av_packet_free(&packet);
  for (AVFormatContext* in : ins) avformat_close_input(&in);
  avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

// A file holding exactly `bytes`: damaged media, stale results.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Root-mean-square level of interleaved samples of one channel.
inline double rms(const std::vector<float>& samples, int channels, int channel, size_t fromFrame = 0) {
  double sum = 0;
  size_t count = 0;
  for (size_t i = fromFrame * channels + channel; i < samples.size(); i += channels, ++count)
    sum += samples[i] * samples[i];
  return count ? std::sqrt(sum / count) : 0;
}

}  // namespace testsupport
