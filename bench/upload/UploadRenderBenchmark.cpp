// The service's upload render of a 60 s 1920 × 1080 video with sound (8 Mbit/s)
// to 1280 × 720 H.264 at 2.5 Mbit/s (main profile, libx264 veryfast) with AAC at
// 128 kbit/s: through our renderer and through the `ffmpeg` program with the same
// scale and encoder settings, on the same input file. Each side runs in a process
// of its own, so that neither inherits the other's memory or warm threads, and the
// two take turns over several rounds (which goes first alternates too), so that a
// change of load on the machine falls on both alike. Every child's own wall time,
// CPU time and peak resident memory are printed; the counters are the medians and
// ours over ffmpeg. Pin the whole program with taskset to compare the two on one
// core. Our side is this program run again with --child-side=ours:, which renders
// once in that process: the form to profile. The source's length
// and the number of rounds can be set with VOCALYNE_UPLOAD_BENCH_SECONDS and
// VOCALYNE_UPLOAD_BENCH_ROUNDS.
#include "SonbrixKit/upload/SBSonbrixVideoRenderer.h"

#include "bench/support/AlternatedComparison.h"
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

namespace {

int positiveSetting(const char* name, int fallback) {
  const int value = qEnvironmentVariableIntValue(name);
  return value > 0 ? value : fallback;
}

int sourceSeconds() { return positiveSetting("VOCALYNE_UPLOAD_BENCH_SECONDS", 60); }
int rounds() { return positiveSetting("VOCALYNE_UPLOAD_BENCH_ROUNDS", 5); }

QString workFolder() { return QDir::temp().filePath(QStringLiteral("vocalyne-upload-benchmark")); }
QString sourcePath() { return workFolder() + QStringLiteral("/source-%1s.mp4").arg(sourceSeconds()); }
QString oursPath() { return workFolder() + QStringLiteral("/ours.mp4"); }
QString ffmpegPath() { return workFolder() + QStringLiteral("/ffmpeg.mp4"); }

QStringList ffmpegArguments(const QStringList& arguments) {
  return QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments;
}

const benchsupport::Preparation sourceMade([] {
  QDir().mkpath(workFolder());
  if (QFile::exists(sourcePath())) return true;
  const QString seconds = QString::number(sourceSeconds());
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               ffmpegArguments({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=") + seconds,
                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=frequency=440:sample_rate=44100:duration=") + seconds,
                                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("veryfast"), QStringLiteral("-b:v"), QStringLiteral("8M"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                                QStringLiteral("aac"), sourcePath()}));
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
});

// Our render once, in this process: the child side, and the form to profile.
bool renderOurs() {
  const auto renderer = std::make_shared<SBSonbrixVideoRenderer>();
  bool done = false;
  QString failure;
  renderer->renderVideoURL(
      QUrl::fromLocalFile(sourcePath()), QUrl::fromLocalFile(oursPath()),
      [&done](double fraction, double, int64_t, const QImage&) { done = fraction >= 1; },
      [&](const platform::foundation::Error& error) {
        failure = error.description();
        done = true;
      });
  benchsupport::runMainLoopUntil([&] { return done; });
  if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(failure));
  return failure.isEmpty();
}

const benchsupport::ChildSide oursSide(QStringLiteral("ours"), [](const QString&) { return renderOurs(); });

QStringList ffmpegRender() {
  return {QStringLiteral("-i"),
          sourcePath(),
          QStringLiteral("-vf"),
          QStringLiteral("scale=1280:720"),
          QStringLiteral("-r"),
          QStringLiteral("30"),
          QStringLiteral("-c:v"),
          QStringLiteral("libx264"),
          QStringLiteral("-preset"),
          QStringLiteral("veryfast"),
          QStringLiteral("-profile:v"),
          QStringLiteral("main"),
          QStringLiteral("-b:v"),
          QStringLiteral("2500k"),
          QStringLiteral("-c:a"),
          QStringLiteral("aac"),
          QStringLiteral("-b:a"),
          QStringLiteral("128k"),
          QStringLiteral("-ar"),
          QStringLiteral("44100"),
          QStringLiteral("-ac"),
          QStringLiteral("2"),
          QStringLiteral("-movflags"),
          QStringLiteral("+faststart"),
          ffmpegPath()};
}

// One side's render in a child of its own.
std::optional<benchsupport::Usage> runSide(bool ours) {
  const QString output = ours ? oursPath() : ffmpegPath();
  QFile::remove(output);
  const auto usage =
      ours ? oursSide.run({}) : benchsupport::runChild(QStringLiteral("ffmpeg"), ffmpegArguments(ffmpegRender()));
  if (!usage || QFile(output).size() == 0) return std::nullopt;
  std::printf("  %-6s wall %6.2f s  cpu %6.2f s  peak %7.1f MiB\n", ours ? "ours" : "ffmpeg", usage->wallSeconds,
              usage->cpuSeconds, usage->peakMiB);
  std::fflush(stdout);
  return usage;
}

void BM_UploadRenderAlternated(benchmark::State& state) {
  for (auto _ : state) {
    benchsupport::compareAlternated(
        state, rounds(), [] { return runSide(true); }, [] { return runSide(false); });
  }
}

}  // namespace

BENCHMARK(BM_UploadRenderAlternated)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
