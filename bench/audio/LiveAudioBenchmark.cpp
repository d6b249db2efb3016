/*
 * Times two audio jobs: measuring the loudness of a ten-minute file, and writing a minute of sound
 * buffers through the real-time writer. Both prepare their input before the timed loop, so
 * synthesis is not counted, and both keep their files in one temporary folder that lasts until the
 * program ends. Their counters give seconds of audio per second of measured time; as neither asks
 * for real time, that is the CPU time of the benchmark's own thread.
 */
#include "platform/media/AssetWriter.h"
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/RealTimeAudioWriter.h"
#include "studio/audio/SBReplayGainAnalysis.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

constexpr double liveAudioRate = 48000;
constexpr double loudnessSeconds = 600;
constexpr double takeSeconds = 60;

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// Ten minutes of a stereo tone with noise, in a float WAV.
const QString& tenMinuteFile() {
  // The lambda runs once and later calls reuse its path; if it throws, the static stays
  // uninitialised and the next call tries again.
  static const QString path = [] {
    QString file = QDir(folder().path()).filePath("ten-minutes.wav");
    platform::media::AudioWriterSettings settings;
    settings.fileType = platform::media::AudioFileType::WAV;
    platform::foundation::Error error;
    auto writer = platform::media::AssetWriter::createAudio(file, settings, {liveAudioRate, 2}, &error);
    if (!writer) throw std::runtime_error(error.description().toStdString());
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    std::vector<float> block(2 * 4800);
    for (long start = 0; start < long(loudnessSeconds * liveAudioRate); start += 4800) {
      for (int i = 0; i < 4800; ++i) {
        const float tone = 0.3f * float(std::sin(2 * std::numbers::pi * 330 * double(start + i) / liveAudioRate));
        block[2 * i] = tone + noise(generator);
        block[2 * i + 1] = tone + noise(generator);
      }
      writer->append(block.data(), 4800);
    }
    if (!writer->finish()) throw std::runtime_error(writer->error().description().toStdString());
    return file;
  }();
  return path;
}

// The loudness of ten minutes of 48 kHz stereo, file reading included; "realtime" is the speed-up over playing it.
void loudnessOfTenMinutes(benchmark::State& state) {
  const QString& path = tenMinuteFile();
  for (auto _ : state) {
    SBReplayGainAnalysis::FileLoudness loudness;
    platform::foundation::Error error;
    if (!SBReplayGainAnalysis::measureFile(path, &loudness, &error)) state.SkipWithError("measuring failed");
    // Keeps the compiler from dropping a result that nothing else reads.
    benchmark::DoNotOptimize(loudness);
  }
  // The flag multiplies by the iterations before dividing by the time: 4 iterations in 2 s give
  // 600 × 4 / 2 = 1200.
  state.counters["realtime"] = benchmark::Counter(loudnessSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(loudnessOfTenMinutes)->Unit(benchmark::kMillisecond);

// A minute of stereo microphone buffers (16-bit, 1024 frames) written as AAC at 256 kbit/s in one-second fragments.
void writeOneMinuteOfAac(benchmark::State& state) {
  const platform::media::PcmFormat format{liveAudioRate, 2, platform::media::SampleFormat::Int16, true};
  std::vector<platform::media::AudioSampleBuffer> buffers;
  std::mt19937 generator(9);
  std::uniform_int_distribution<int> noise(-3000, 3000);
  // A minute is 2,880,000 frames, or 2812.5 buffers, so 2813 are made and the last runs 512 frames
  // past the end.
  for (long frame = 0; frame < long(takeSeconds * liveAudioRate); frame += 1024) {
    // Each buffer's time is its first frame over 48000, so the buffers follow one another without
    // gaps or overlaps.
    buffers.emplace_back(format, 1024, platform::media::MediaTime(frame, int32_t(liveAudioRate)));
    auto* samples = reinterpret_cast<int16_t*>(buffers.back().buffer(0));
    for (int i = 0; i < 2048; ++i) samples[i] = int16_t(noise(generator));
  }
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = liveAudioRate;
  settings.channelCount = 2;
  settings.bitRate = 256000;
  settings.movieFragmentInterval = 1;
  const QString path = QDir(folder().path()).filePath("take.m4a");
  for (auto _ : state) {
    platform::foundation::Error error;
    auto writer = platform::media::RealTimeAudioWriter::create(path, settings, &error);
    if (!writer) {
      state.SkipWithError("cannot create the writer");
      // Leaves the loop before the null writer can be used.
      break;
    }
    writer->startSession(platform::media::MediaTime::zero());
    for (const auto& buffer : buffers) writer->append(buffer);
    // Finishing happens inside the timed loop, so completing the file is part of the result.
    if (!writer->finishWriting()) state.SkipWithError("writing failed");
  }
  state.counters["realtime"] = benchmark::Counter(takeSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(writeOneMinuteOfAac)->Unit(benchmark::kMillisecond);

}  // namespace
