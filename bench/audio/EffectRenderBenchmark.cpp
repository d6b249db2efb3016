/*
 * Times how fast SBAudioEffectRender writes a filtered copy of one minute of stereo sound, for
 * several sets of effects. The source clip is synthesised on the first call of sourceFile and then
 * shared by the benchmarks, whose effect maps are built before the timed loop. Each iteration
 * creates a render and runs it to the same destination, so creation counts as well as running. The
 * sets form pairs that differ by pitch alone, which gives its cost by subtraction.
 */
#include "platform/media/AssetWriter.h"
#include "studio/audio/SBAudioEffectRender.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

constexpr double seconds = 60;
constexpr double rate = 48000;

// A minute of a stereo voice-like test signal: a tone with noise, in a float CAF.
const QString& sourceFile() {
  // Declared before `path`, whose initialiser needs the folder; it stays until the program ends,
  // so the clip outlasts each benchmark that reads it.
  static QTemporaryDir dir;
  static const QString path = [] {
    QString file = QDir(dir.path()).filePath("source.caf");
    platform::foundation::Error error;
    auto writer = platform::media::AssetWriter::createAudio(file, {}, {rate, 2}, &error);
    if (!writer) throw std::runtime_error(error.description().toStdString());
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    // Interleaved stereo, a tenth of a second at a time: 60 × 48000 / 4800 gives exactly 600
    // blocks, with no remainder.
    std::vector<float> block(2 * 4800);
    for (int start = 0; start < int(seconds * rate); start += 4800) {
      for (int i = 0; i < 4800; ++i) {
        // The absolute frame number keeps the phase running on across blocks. The peak is 0.4 +
        // 0.05 = 0.45, below full scale.
        float tone = 0.4f * float(std::sin(2 * std::numbers::pi * 220 * (start + i) / rate));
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

QVariantMap everyEffect(bool withPitch) {
  QVariantMap metadata{
      {"volume", 0.9},
      {"pan", 0.2},
      {"reverb", 0.25},
      {"echo", 0.5},
      {"noiseGate", QVariantMap{{"threshold", 20},
                                {"headroom", 40},
                                {"expansionThreshold", -50},
                                {"expansionRatio", 2},
                                {"attackTime", 0.01},
                                {"releaseTime", 0.1}}},
      {"audioCompression", QVariantMap{{"threshold", -18}, {"ratio", 3}}},
      {"audioEQ",
       QVariantMap{{"masterGain", 0},
                   {"bands", QVariantList{QVariantMap{{"type", 0}, {"frequency", 80}},
                                          QVariantMap{{"type", 2}, {"frequency", 400}, {"gain", -4}, {"q", 1}},
                                          QVariantMap{{"type", 2}, {"frequency", 3000}, {"gain", 3}, {"q", 0.7}},
                                          QVariantMap{{"type", 3}, {"frequency", 10000}, {"gain", 2}, {"q", 0.7}}}}}},
  };
  if (withPitch) metadata.insert("pitch2400_", 0.125);
  return metadata;
}

// Reports the render speed as seconds of audio per second of work ("x real time").
void renderClip(benchmark::State& state, const QVariantMap& metadata) {
  const QString& source = sourceFile();
  QTemporaryDir output;
  const QString destination = QDir(output.path()).filePath("filtered.caf");
  for (auto _ : state) {
    platform::foundation::Error error;
    auto render = SBAudioEffectRender::create(metadata, source, destination, 0, &error);
    if (!render || !render->run(nullptr)) {
      // SkipWithError does not leave a range-based loop by itself, so the return is needed; it
      // also skips the speed counter.
      state.SkipWithError("render failed");
      return;
    }
  }
  // kIsRate divides by the measured time, which is wall time under UseRealTime below: 10
  // iterations in 5 s give 60 × 10 / 5 = 120.
  state.counters["xRealTime"] = benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(renderClip, EveryEffect, everyEffect(true))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(renderClip, EveryEffectButPitch, everyEffect(false))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(renderClip, PitchAlone, QVariantMap{{"volume", 1}, {"pitch2400_", 0.125}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(renderClip, NoEffect, QVariantMap{{"volume", 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
