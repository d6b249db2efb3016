// Ten 10 s AAC segments (stereo, 48 kHz, 128 kbit/s, MPEG-TS) of a post's HLS stream:
// once through the radio's chain on one core (the segments decoded from memory in
// order, as one stream, to 16-bit frames, then levelled and faded by the replay-gain
// filter in blocks of 1024 frames), once through the `ffmpeg` program reading the playlist with one thread
// into the null muxer. Each reports segments per second.
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "platform/media/StreamingSegmentDecoder.h"

#include "bench/support/BenchmarkMain.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <vector>

using platform::media::FrameFilterBlock;

namespace {

constexpr int segmentCount = 10;
constexpr int segmentSeconds = 10;
constexpr double sampleRate = 48000;
constexpr int blockFrames = 1024;

QString workFolder() { return QDir::temp().filePath(QStringLiteral("vocalyne-stream-benchmark")); }
QString playlistPath() { return workFolder() + QStringLiteral("/playlist.m3u8"); }

std::vector<QByteArray>& segments() {
  static std::vector<QByteArray> bytes;
  return bytes;
}

bool runFfmpeg(const QStringList& arguments) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// One minute and a half of a tone, cut by ffmpeg's HLS muxer into the segments and
// their playlist; made once and kept between runs.
bool makeStream() {
  QDir().mkpath(workFolder());
  if (!QFile::exists(playlistPath()) &&
      !runFfmpeg({QStringLiteral("-y"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1:sample_rate=48000").arg(segmentCount * segmentSeconds),
                  QStringLiteral("-ac"),
                  QStringLiteral("2"),
                  QStringLiteral("-c:a"),
                  QStringLiteral("aac"),
                  QStringLiteral("-b:a"),
                  QStringLiteral("128k"),
                  QStringLiteral("-f"),
                  QStringLiteral("hls"),
                  QStringLiteral("-hls_time"),
                  QString::number(segmentSeconds),
                  QStringLiteral("-hls_list_size"),
                  QStringLiteral("0"),
                  QStringLiteral("-hls_segment_filename"),
                  workFolder() + QStringLiteral("/segment%d.ts"),
                  playlistPath()})) {
    return false;
  }
  for (int i = 0; i < segmentCount; ++i) {
    QFile file(workFolder() + QStringLiteral("/segment%1.ts").arg(i));
    if (!file.open(QIODevice::ReadOnly)) return false;
    segments().push_back(file.readAll());
  }
  return true;
}

const benchsupport::Preparation streamMade(makeStream);

void BM_OursDecodeAndLevel(benchmark::State& state) {
  const auto filter =
      SBAudioStreamingPlayer::replayGainFilter(SBAudioStreamingPlayer::replayGainScale(-6), 0.5, &segments().back());
  for (auto _ : state) {
    platform::media::StreamingSegmentDecoder decoder(sampleRate, 2);
    for (const QByteArray& bytes : segments()) {
      platform::foundation::Error error;
      const auto decoded = decoder.decode(bytes, segmentSeconds, &bytes == &segments().back(), &error);
      if (!decoded) return state.SkipWithError(error.description().toStdString().c_str());
      std::vector<int16_t>& samples = decoded->samples;
      const long long frames = decoded->frameCount();
      for (long long start = 0; start < frames; start += blockFrames) {
        const int count = static_cast<int>(std::min<long long>(blockFrames, frames - start));
        filter(
            FrameFilterBlock{2, 4, count, samples.data() + start * 2, &bytes, start / sampleRate, frames / sampleRate});
      }
      benchmark::DoNotOptimize(samples.data());
    }
  }
  state.counters["segments_per_s"] = benchmark::Counter(segmentCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OursDecodeAndLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegPlaylistToNull(benchmark::State& state) {
  for (auto _ : state) {
    if (!runFfmpeg({QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-i"), playlistPath(),
                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")})) {
      return state.SkipWithError("ffmpeg failed");
    }
  }
  state.counters["segments_per_s"] = benchmark::Counter(segmentCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FfmpegPlaylistToNull)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
