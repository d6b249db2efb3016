/*
 * Makes sound files for tests and reads them back as float channels. Signals are written in blocks
 * through the platform's asset writer, while other helpers join existing files with libavformat,
 * run the ffmpeg program or write raw bytes. Failures surface differently: the writers use ASSERT,
 * which ends only the helper, readAudioFile records a failure and returns what it has, and
 * muxTracks returns false.
 */
#include "tests/support/AudioFiles.h"

#include "platform/media/AssetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

using namespace platform::media;

void writeAudioFile(const QString& path, const Signal& signal, double sampleRate) {
  AudioWriterSettings settings;
  // The comparison is case-sensitive: take.wav becomes WAV, and any other suffix, even WAV in
  // capitals, gives CAF.
  settings.fileType = QFileInfo(path).suffix() == "wav" ? AudioFileType::WAV : AudioFileType::CAF;
  settings.sampleRate = sampleRate;
  settings.channelCount = signal.channelCount();
  writeAudioFile(path, signal, settings);
}

void writeAudioFile(const QString& path, const Signal& signal, const AudioWriterSettings& settings,
                    SampleFormat input) {
  // The loop below steps through the signal's samples by the settings' channel count, so the two
  // must agree.
  ASSERT_EQ(signal.channelCount(), settings.channelCount);
  platform::foundation::Error error;
  auto writer = AssetWriter::createAudio(path, settings, {settings.sampleRate, settings.channelCount, input}, &error);
  ASSERT_TRUE(writer) << error.description().toStdString();
  const std::vector<float> floats = signal.interleaved();
  const std::vector<int16_t> shorts = input == SampleFormat::Int16 ? toInt16(floats) : std::vector<int16_t>();
  const int sampleBytes = input == SampleFormat::Int16 ? 2 : 4;
  const char* samples = input == SampleFormat::Int16 ? reinterpret_cast<const char*>(shorts.data())
                                                     : reinterpret_cast<const char*>(floats.data());
  // A stereo Int16 frame takes 4 bytes and a stereo float frame 8; the second block of the former
  // starts at byte 16384.
  const int frameBytes = settings.channelCount * sampleBytes;
  for (int done = 0; done < signal.frames();) {
    // The last block may be short: 10000 frames go out as 4096, 4096 and 1808.
    const int block = std::min(4096, signal.frames() - done);
    ASSERT_TRUE(writer->append(samples + size_t(done) * frameBytes, block))
        << writer->error().description().toStdString();
    done += block;
  }
  ASSERT_TRUE(writer->finish()) << writer->error().description().toStdString();
}

void writeSineFile(const QString& path, const AudioWriterSettings& settings, long long frames, double frequency) {
  writeAudioFile(path,
                 sine(frequency, 0.5, double(frames) / settings.sampleRate, settings.sampleRate, settings.channelCount),
                 settings);
}

AudioFile readAudioFile(const QString& path, const PcmFormat& output) {
  platform::foundation::Error error;
  PcmFormat interleavedOutput = output;
  // Forced whatever the caller asked, because the loop below finds a sample at frame times channel
  // count plus channel.
  interleavedOutput.interleaved = true;
  auto reader = AssetReader::openAudio(path, interleavedOutput, &error);
  if (!reader) {
    ADD_FAILURE() << error.description().toStdString();
    return {};
  }
  const int channelCount = reader->format().channelCount;
  const bool shorts = reader->format().sampleFormat == SampleFormat::Int16;
  AudioFile file{Signal(channelCount, 0), reader->format().sampleRate};
  std::vector<float> floats(4096 * size_t(channelCount));
  std::vector<int16_t> int16s(shorts ? floats.size() : 0);
  // A positive result is the number of frames read, zero ends the file and a negative one is an
  // error, after which the frames already read are still returned.
  for (int frames; (frames = reader->read(shorts ? static_cast<void*>(int16s.data()) : floats.data(), 4096)) != 0;) {
    if (frames < 0) {
      ADD_FAILURE() << reader->error().description().toStdString();
      break;
    }
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channelCount; ++c) {
        const size_t at = size_t(i) * channelCount + c;
        // Int16 samples are scaled to the float range, so 16384 becomes 0.5 and -32768 becomes -1.
        file.signal.channels[c].push_back(shorts ? float(int16s[at]) / 32768.0f : floats[at]);
      }
  }
  return file;
}

double toneFrequency(const AudioFile& file) {
  // Leaves out a tenth of a second at each end, 4410 frames at 44100, so the file must last longer
  // than a fifth of a second.
  const int edge = static_cast<int>(file.sampleRate / 10);
  return measuredFrequency(file.signal.channels.at(0), file.sampleRate, edge, file.signal.frames() - edge);
}

// Copies encoded packets without encoding them again, making one output stream from the first
// stream of each input. Inputs should hold a single stream, since each packet read is assigned to
// that output stream.
bool muxTracks(const QStringList& inputs, const QString& output, const char* container,
               const QMap<QString, QString>& tags) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, container, output.toUtf8().constData()) < 0) return false;
  for (auto tag = tags.begin(); tag != tags.end(); ++tag)
    av_dict_set(&out->metadata, tag.key().toUtf8().constData(), tag.value().toUtf8().constData(), 0);
  std::vector<AVFormatContext*> ins;
  bool ok = true;
  for (const QString& input : inputs) {
    AVFormatContext* in = nullptr;
    ok = ok && avformat_open_input(&in, input.toUtf8().constData(), nullptr, nullptr) >= 0 &&
         avformat_find_stream_info(in, nullptr) >= 0;
    // A failed open leaves the pointer null. If only the stream search failed, the context is
    // still kept in the list so that it is closed below.
    if (!in) break;
    ins.push_back(in);
    AVStream* stream = avformat_new_stream(out, nullptr);
    avcodec_parameters_copy(stream->codecpar, in->streams[0]->codecpar);
    // Tags belong to a container, so zero lets the output format choose its own.
    stream->codecpar->codec_tag = 0;
    stream->time_base = in->streams[0]->time_base;
  }
  ok = ok && avio_open(&out->pb, output.toUtf8().constData(), AVIO_FLAG_WRITE) >= 0 &&
       avformat_write_header(out, nullptr) >= 0;
  AVPacket* packet = av_packet_alloc();
  for (size_t i = 0; ok && i < ins.size(); ++i) {
    while (av_read_frame(ins[i], packet) >= 0) {
      // Writing the header may change an output stream's time base, so it is read here and not
      // remembered from above. From 1/44100 to 1/1000, a time of 44100 becomes 1000.
      av_packet_rescale_ts(packet, ins[i]->streams[0]->time_base, out->streams[i]->time_base);
      packet->stream_index = static_cast<int>(i);
      ok = ok && av_interleaved_write_frame(out, packet) >= 0;
      // A successful write has already emptied the packet; this releases it when an earlier
      // failure made the write be skipped.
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

// Needs ffmpeg on the search path, built with libmp3lame. An existing file is replaced, and a run
// that cannot start or takes over a minute fails the test.
void writeMp3File(const QString& path, double seconds, double frequency) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-v", "error", "-y", "-f", "lavfi", "-i",
                QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100").arg(frequency).arg(seconds), "-c:a",
                "libmp3lame", "-f", "mp3", path});
  ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace testsupport
