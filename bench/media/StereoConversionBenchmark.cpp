// Stereo conversion of a 60-second mono AAC take, as the studio converts every
// take, measured against real time (the "realtime" counter: seconds of audio per
// second of work). The conversion renders on one background thread.

#include "studio/project/SBClipAsset.h"

#include "platform/foundation/FileSystemSpace.h"
#include "platform/media/AssetWriter.h"

#include "bench/support/BenchmarkMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double takeSeconds = 60;
constexpr double sourceRate = 44100;

QString writeMonoTake(const QString& path) {
  const auto frames = static_cast<long long>(takeSeconds * sourceRate);
  std::vector<float> samples(frames);
  for (long long i = 0; i < frames; ++i)
    samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / sourceRate));
  auto writer = platform::media::AssetWriter::createAudio(
      path, {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, sourceRate, 1}, {sourceRate, 1},
      nullptr);
  if (!writer || !writer->append(samples.data(), static_cast<int>(frames)) || !writer->finish()) return {};
  return path;
}

void StereoConversionOfSixtySeconds(benchmark::State& state) {
  QTemporaryDir folder;
  const QString source = writeMonoTake(folder.filePath(QStringLiteral("take.m4a")));
  if (source.isEmpty()) {
    state.SkipWithError("could not write the source take");
    return;
  }
  // Room for the uncompressed result, the studio's usual path.
  platform::foundation::FileSystemSpace::setSourceForTesting(
      [](const QString&) { return std::optional<qint64>(10'000'000'000); });
  const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("take-stereo.caf")));
  for (auto _ : state) {
    bool done = false;
    SBClipAsset::convertIMA4AudioFrom(QUrl::fromLocalFile(source), destination,
                                      [&](double progress) { done = progress >= 1; });
    benchsupport::runMainLoopUntil([&] { return done; });
  }
  state.counters["realtime"] = benchmark::Counter(takeSeconds * state.iterations(), benchmark::Counter::kIsRate);
  platform::foundation::FileSystemSpace::setSourceForTesting({});
}
BENCHMARK(StereoConversionOfSixtySeconds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
