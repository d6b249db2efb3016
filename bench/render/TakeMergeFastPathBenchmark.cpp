// Accepting an 8 s take on the fast path into a 60 s, four-cell square project
// (960 × 960, the other cells recorded): the camera file is cut to the take and the
// old composite's last 52 s follow it with the take's cell black. The camera file is
// written with the camera's own encoder settings, as the camera screen writes it.
#include "platform/media/MediaTimeCoding.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include "bench/render/SquareProject.h"
#include "bench/support/BenchmarkMain.h"

#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int projectSeconds = 60;
constexpr int takeSeconds = 8;
constexpr int framesPerSecond = 30;
const QSize side(960, 960);
// Left alive at exit: its store must not close after the application is gone.
std::shared_ptr<SBVocalyneAsset>& project = *new std::shared_ptr<SBVocalyneAsset>();

QString path(const QString& name) { return benchrender::temporaryHome()->path() + QLatin1Char('/') + name; }

bool runFfmpeg(const QStringList& arguments) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                           QStringLiteral("lavfi")} +
                   arguments);
  return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// A camera file: frames of changing grey, encoded as the camera encodes.
bool writeCameraFile(const QString& output) {
  platform::media::MovieWriterSettings settings;
  settings.fileType = platform::media::MovieFileType::QuickTimeMovie;
  settings.frameDuration = platform::media::MediaTime(1, 600);
  settings.video = SBVideoFrameWriter::cameraEncoderSettings(side);
  auto writer = platform::media::MovieWriter::create(output, settings, {}, nullptr);
  if (!writer) return false;
  const auto frame = platform::media::PixelBuffer::create(side, platform::media::PixelFormat::BGRA32);
  for (int i = 0; i < takeSeconds * framesPerSecond; ++i) {
    {
      platform::media::PixelBuffer::ScopedLock lock(*frame, platform::media::PixelBuffer::LockMode::ReadWrite);
      std::memset(frame->baseAddress(0), i % 255, frame->bytesPerRow(0) * side.height());
    }
    if (!writer->appendVideo(*frame, platform::media::MediaTime(i * 20, 600))) return false;
  }
  writer->markVideoFinished();
  return writer->finish();
}

bool prepareProject() {
  project = benchrender::fourCellSquareProject();
  const QString composite = path(QStringLiteral("composite.mov"));
  const QString mic = path(QStringLiteral("mic.m4a"));
  if (!project || !writeCameraFile(path(QStringLiteral("camera.mov"))) ||
      !runFfmpeg({QStringLiteral("-i"), QStringLiteral("testsrc2=size=960x960:rate=30:duration=%1").arg(projectSeconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), composite}) ||
      !runFfmpeg({QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(takeSeconds),
                  QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"), mic}))
    return false;
  for (const auto& clip : project->clips()) {
    const QUrl audio = clip->generateNewAudioURL();
    QFile::copy(mic, audio.toLocalFile());
    clip->setAudioURL(audio);
    clip->setDuration(projectSeconds);
  }
  project->setDuration(projectSeconds);
  return true;
}

const benchsupport::Preparation preparation(prepareProject);

void BM_AcceptAnEightSecondTakeIntoASixtySecondProject(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const QUrl composite = project->generateNewVideoURL();
    QFile::copy(path(QStringLiteral("composite.mov")), composite.toLocalFile());
    project->setVideoURL(composite);
    QFile::remove(path(QStringLiteral("take.mov")));
    QFile::remove(path(QStringLiteral("take.m4a")));
    QFile::copy(path(QStringLiteral("camera.mov")), path(QStringLiteral("take.mov")));
    QFile::copy(path(QStringLiteral("mic.m4a")), path(QStringLiteral("take.m4a")));
    const platform::media::MediaTimeRange span{platform::media::MediaTime::zero(),
                                               platform::media::MediaTime(takeSeconds, 1)};
    const QVariantMap take{{SBRecordingMetadata::spotIDKey, QStringLiteral("1")},
                           {SBRecordingMetadata::videoURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.mov")))},
                           {SBRecordingMetadata::audioURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.m4a")))},
                           {QStringLiteral("gridTimeRange"), platform::media::dictionaryFromTimeRange(span)},
                           {SBRecordingMetadata::useFasterRecordPathKey, true}};
    state.ResumeTiming();
    bool done = false;
    bool failed = false;
    SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
        take, [&](const auto& error, const QString&, double progress) {
          if (progress < 1.0) return;
          failed = error.has_value(), done = true;
        });
    benchsupport::runMainLoopUntil([&] { return done; });
    if (failed) state.SkipWithError("the merge failed");
  }
}

}  // namespace

BENCHMARK(BM_AcceptAnEightSecondTakeIntoASixtySecondProject)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
