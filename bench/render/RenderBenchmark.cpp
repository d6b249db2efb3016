// A 4-cell square project of 30 s (960 × 960, every cell recorded): the shareable
// render of the whole project, and the full merge of one 30 s camera take of the
// project's size into a cell with the others recorded. Media are made once with the
// ffmpeg program in a temporary home.
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/render/SBVocalyneRenderer.h"

#include "bench/render/FourCellProject.h"
#include "bench/support/BenchmarkMain.h"

#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

// Used both as the length ffmpeg gives the media and as the duration set on every clip, so the two
// agree.
constexpr int seconds = 30;
// Left alive at exit: its store must not close after the application is gone.
std::shared_ptr<SBVocalyneAsset>& project = *new std::shared_ptr<SBVocalyneAsset>();

// Works only once `fourCellProject` has run: before that `temporaryHome()` holds null.
QString path(const QString& name) { return benchrender::temporaryHome()->path() + QLatin1Char('/') + name; }

// `input` is read through ffmpeg's lavfi device, so it names a generated source rather than a
// file. `-y` overwrites an `output` left from before instead of asking.
bool makeMedia(const QStringList& input, const QStringList& codec, const QString& output) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                           QStringLiteral("lavfi")} +
                   input + codec + QStringList{output});
  // The limit is in milliseconds, so five minutes. A program that cannot start also ends here as
  // false, before its exit code is read.
  return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// The picture size has to match the 960 × 960 default of `fourCellProject`. At 30 frames a second
// the file holds 30 × 30 = 900 frames.
bool makeVideo(const QString& output) {
  return makeMedia({QStringLiteral("-i"), QStringLiteral("testsrc2=size=960x960:rate=30:duration=%1").arg(seconds)},
                   {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                    QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                   output);
}

bool makeAudio(const QString& output) {
  return makeMedia({QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)},
                   {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-ar"), QStringLiteral("44100"),
                    QStringLiteral("-c:a"), QStringLiteral("aac")},
                   output);
}

// The project comes first because making it creates the home that `path` writes into.
bool prepareProject() {
  project = benchrender::fourCellProject();
  if (!project || !makeVideo(path(QStringLiteral("camera.mov"))) || !makeAudio(path(QStringLiteral("mic.m4a"))))
    return false;
  const QUrl composite = project->generateNewVideoURL();
  QFile::copy(path(QStringLiteral("camera.mov")), composite.toLocalFile());
  project->setVideoURL(composite);
  // Each clip gets a sound file of its own, and `mic.m4a` stays in place for the merge benchmark
  // to copy again.
  for (const auto& clip : project->clips()) {
    const QUrl audio = clip->generateNewAudioURL();
    QFile::copy(path(QStringLiteral("mic.m4a")), audio.toLocalFile());
    clip->setAudioURL(audio);
    clip->setDuration(seconds);
  }
  return true;
}

const benchsupport::Preparation preparation(prepareProject);

void BM_ShareableRenderFourCells30s(benchmark::State& state) {
  const auto renderer = SBVocalyneRenderer::create();
  for (auto _ : state) {
    bool done = false;
    bool failed = false;
    renderer->renderVideoAtURL(QUrl::fromLocalFile(path(QStringLiteral("share.mp4"))), std::nullopt, std::nullopt,
                               [&](const QImage&, const auto& error, double progress) {
                                 // Calls below 1.0 only report progress. The error is read from
                                 // the call that reaches 1.0, which also ends the wait.
                                 if (progress < 1.0) return;
                                 failed = error.has_value(), done = true;
                               });
    // The callback holds references to this iteration's locals, so the loop must not move on
    // before `done` is set.
    benchsupport::runMainLoopUntil([&] { return done; });
    if (failed) state.SkipWithError("the render failed");
  }
}

// Where the camera screen records cell `spot`: upright, filling the cell.
QVariantMap cameraFrameMetaOfSpot(const QString& spot) {
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = 4;
  meta.width = project->dimension().width();
  for (const auto& clip : project->clips()) {
    const QRectF cell = clip->frame();
    // The frame is measured from the bottom edge, so y is flipped. In a project 960 high, a cell
    // with y 0 and height 480 has its bottom at 480 and gets y = 960 - 480 = 480; one starting at
    // 480 gets 0. With no matching spot the frame stays as the metadata type initialises it.
    if (clip->spotID() == spot)
      meta.recordingFrame =
          QRectF(cell.x(), project->dimension().height() - cell.bottom(), cell.width(), cell.height());
  }
  return meta.toDictionary();
}

void BM_TakeMergeOne30sTake(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // `QFile::copy` refuses to overwrite, so files left by an earlier run go first. The merge gets
    // copies because it may delete or replace its input; all of this happens with the clock
    // paused.
    QFile::remove(path(QStringLiteral("take.mov")));
    QFile::remove(path(QStringLiteral("take.m4a")));
    QFile::copy(path(QStringLiteral("camera.mov")), path(QStringLiteral("take.mov")));
    QFile::copy(path(QStringLiteral("mic.m4a")), path(QStringLiteral("take.m4a")));
    const QVariantMap take{{SBRecordingMetadata::spotIDKey, QStringLiteral("1")},
                           {SBRecordingMetadata::videoURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.mov")))},
                           {SBRecordingMetadata::audioURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.m4a")))},
                           {SBRecordingMetadata::capturedFrameMetaKey, cameraFrameMetaOfSpot(QStringLiteral("1"))},
                           {SBRecordingMetadata::useFasterRecordPathKey, false}};
    state.ResumeTiming();
    if (!benchrender::mergeTake(project, take)) state.SkipWithError("the merge failed");
  }
}

}  // namespace

// Registered before the merge, which changes the shared project, so the render sees it as
// prepared. Real time is used because waiting on the main loop may cost this thread little CPU
// time.
BENCHMARK(BM_ShareableRenderFourCells30s)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TakeMergeOne30sTake)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
