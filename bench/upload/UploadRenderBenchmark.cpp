// The service's upload render of a 60 s 1920 × 1080 video with sound (8 Mbit/s)
// to 1280 × 720 H.264 at 2.5 Mbit/s (main profile, libx264 veryfast) with AAC at
// 128 kbit/s: once through our renderer, once through the `ffmpeg` program with
// the same scale and encoder settings, on the same input file. Each reports wall
// time and CPU time (all threads, or the child process). The source's length can
// be set with VOCALYNE_UPLOAD_BENCH_SECONDS on a slower machine.
#include "SonbrixKit/upload/SBSonbrixVideoRenderer.h"

#include "bench/support/BenchmarkMain.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

int sourceSeconds() {
  const int seconds = qEnvironmentVariableIntValue("VOCALYNE_UPLOAD_BENCH_SECONDS");
  return seconds > 0 ? seconds : 60;
}

QString workFolder() { return QDir::temp().filePath(QStringLiteral("vocalyne-upload-benchmark")); }
QString sourcePath() { return workFolder() + QStringLiteral("/source-%1s.mp4").arg(sourceSeconds()); }

bool runFfmpeg(const QStringList& arguments) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

const benchsupport::Preparation preparation([] {
  QDir().mkpath(workFolder());
  if (QFile::exists(sourcePath())) return true;
  const QString seconds = QString::number(sourceSeconds());
  return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=") + seconds, QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:sample_rate=44100:duration=") + seconds, QStringLiteral("-c:v"),
                    QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                    QStringLiteral("-b:v"), QStringLiteral("8M"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                    QStringLiteral("-c:a"), QStringLiteral("aac"), sourcePath()});
});

double cpuSeconds(int who) {
  rusage now{};
  getrusage(who, &now);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(now.ru_utime) + seconds(now.ru_stime);
}

void BM_OursUploadRender(benchmark::State& state) {
  const auto renderer = std::make_shared<SBSonbrixVideoRenderer>();
  const QUrl output = QUrl::fromLocalFile(workFolder() + QStringLiteral("/ours.mp4"));
  for (auto _ : state) {
    const double before = cpuSeconds(RUSAGE_SELF);
    bool done = false;
    QString failure;
    renderer->renderVideoURL(
        QUrl::fromLocalFile(sourcePath()), output,
        [&done](double fraction, double, int64_t, const QImage&) { done = fraction >= 1; },
        [&](const platform::foundation::Error& error) {
          failure = error.description();
          done = true;
        });
    // Untimed: the timed form never waits, and its spinning would be charged to the render.
    benchsupport::runMainLoopUntil([&] { return done; });
    if (!failure.isEmpty()) return state.SkipWithError(failure.toStdString().c_str());
    state.counters["cpu_s"] = cpuSeconds(RUSAGE_SELF) - before;
  }
}

void BM_FfmpegScaleAndEncode(benchmark::State& state) {
  const QStringList arguments{QStringLiteral("-i"),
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
                              workFolder() + QStringLiteral("/ffmpeg.mp4")};
  for (auto _ : state) {
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    if (!runFfmpeg(arguments)) return state.SkipWithError("ffmpeg failed");
    state.counters["cpu_s"] = cpuSeconds(RUSAGE_CHILDREN) - before;
  }
}

}  // namespace

BENCHMARK(BM_OursUploadRender)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FfmpegScaleAndEncode)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
