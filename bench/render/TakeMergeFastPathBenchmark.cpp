// Accepting an 8 s take on the fast path into a 60 s four-cell project, the other
// cells recorded, at 960 × 960 or 1920 × 1080 by the argument (the project's height):
// the old composite's last 52 s are rendered with the take's cell black and follow the
// camera file, cut to the take, unchanged. The camera file is written with the camera's
// own encoder settings, as the camera screen writes it. Against it, alternating which
// goes first, the `ffmpeg` program does the same work: the composite's tail with the cell
// blacked by drawbox, encoded with libx264's ultrafast preset as the camera encodes, then
// the take and that fill joined by the concat demuxer without re-encoding. Each side runs
// in processes of its own, ours making its project from the same media first, and
// reports the medians of its wall time, CPU time and peak resident memory.
#include "platform/media/MediaTimeCoding.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"

#include "bench/render/FourCellProject.h"
#include "bench/support/AlternatedComparison.h"
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ChildProcess.h"

#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr int projectSeconds = 60;
constexpr int takeSeconds = 8;
constexpr int framesPerSecond = 30;
constexpr int rounds = 3;
const QString takeSpot = QStringLiteral("1");
// Left alive at exit: its store must not close after the application is gone.
std::shared_ptr<SBVocalyneAsset>& project = *new std::shared_ptr<SBVocalyneAsset>();

QString path(const QString& name) { return benchrender::temporaryHome()->path() + QLatin1Char('/') + name; }

QSize projectSizeOfHeight(int height) { return height == 960 ? QSize(960, 960) : QSize(height * 16 / 9, height); }

bool runFfmpeg(const QStringList& arguments, benchsupport::Usage* usage = nullptr) {
  const auto run = benchsupport::runChild(
      QStringLiteral("ffmpeg"),
      QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
  if (run && usage) *usage = *run;
  return run.has_value();
}

// A camera file: frames of changing grey, encoded as the camera encodes.
bool writeCameraFile(const QString& output, QSize size) {
  platform::media::MovieWriterSettings settings;
  settings.fileType = platform::media::MovieFileType::QuickTimeMovie;
  settings.frameDuration = platform::media::MediaTime(1, 600);
  settings.video = SBVideoFrameWriter::cameraEncoderSettings(size);
  auto writer = platform::media::MovieWriter::create(output, settings, {}, nullptr);
  if (!writer) return false;
  const auto frame = platform::media::PixelBuffer::create(size, platform::media::PixelFormat::BGRA32);
  for (int i = 0; i < takeSeconds * framesPerSecond; ++i) {
    {
      platform::media::PixelBuffer::ScopedLock lock(*frame, platform::media::PixelBuffer::LockMode::ReadWrite);
      std::memset(frame->baseAddress(0), i % 255, frame->bytesPerRow(0) * size.height());
    }
    if (!writer->appendVideo(frame, platform::media::MediaTime(i * 20, 600))) return false;
  }
  writer->markVideoFinished();
  return writer->finish();
}

// Every clip sounds `mic` for the whole project.
void giveClipsSound(const QString& mic) {
  for (const auto& clip : project->clips()) {
    const QUrl audio = clip->generateNewAudioURL();
    QFile::copy(mic, audio.toLocalFile());
    clip->setAudioURL(audio);
    clip->setDuration(projectSeconds);
  }
  project->setDuration(projectSeconds);
}

// The project, in the benchmark's home with the media both sides start from.
bool prepareProject(QSize size) {
  project.reset();
  project = benchrender::fourCellProject(size);
  const QString composite = path(QStringLiteral("composite.mov"));
  const QString mic = path(QStringLiteral("mic.m4a"));
  if (!project || project->dimension() != QSizeF(size) || !writeCameraFile(path(QStringLiteral("camera.mov")), size) ||
      !runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=%3")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(projectSeconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), composite}) ||
      !runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(takeSeconds), QStringLiteral("-ac"),
                  QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"), mic}))
    return false;
  giveClipsSound(mic);
  return true;
}

// Our side, in a process of its own with a project of its own. `argument`: the
// project's height and the folder of the media, as "1080:/folder".
bool acceptTake(const QString& argument) {
  const QString media = argument.section(QLatin1Char(':'), 1);
  const auto file = [&](const char* name) { return media + QLatin1Char('/') + QLatin1String(name); };
  project = benchrender::fourCellProject(projectSizeOfHeight(argument.section(QLatin1Char(':'), 0, 0).toInt()));
  if (!project) return false;
  giveClipsSound(file("mic.m4a"));
  const QUrl composite = project->generateNewVideoURL();
  QFile::copy(file("composite.mov"), composite.toLocalFile());
  project->setVideoURL(composite);
  QFile::copy(file("camera.mov"), path(QStringLiteral("take.mov")));
  QFile::copy(file("mic.m4a"), path(QStringLiteral("take.m4a")));
  const platform::media::MediaTimeRange span{platform::media::MediaTime::zero(),
                                             platform::media::MediaTime(takeSeconds, 1)};
  return benchrender::mergeTake(
      project, {{SBRecordingMetadata::spotIDKey, takeSpot},
                {SBRecordingMetadata::videoURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.mov")))},
                {SBRecordingMetadata::audioURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.m4a")))},
                {QStringLiteral("gridTimeRange"), platform::media::dictionaryFromTimeRange(span)},
                {SBRecordingMetadata::useFasterRecordPathKey, true}});
}

const benchsupport::ChildSide ours(QStringLiteral("accept-take"), acceptTake);

// The take's cell in the composite's pixels, counted from the top left.
QRect takeCell() {
  for (const auto& clip : project->clips()) {
    if (clip->spotID() == takeSpot) return clip->frame().toRect();
  }
  return {};
}

std::optional<benchsupport::Usage> acceptTakeWithFfmpeg() {
  const QRect cell = takeCell();
  const QString fill = path(QStringLiteral("ffmpeg-fill.mov"));
  const QString list = path(QStringLiteral("ffmpeg-join.txt"));
  QFile listFile(list);
  if (!listFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::nullopt;
  QTextStream(&listFile) << "file '" << path(QStringLiteral("camera.mov")) << "'\nfile '" << fill << "'\n";
  listFile.close();
  benchsupport::Usage fillUsage, joinUsage;
  const bool done =
      runFfmpeg({QStringLiteral("-ss"), QString::number(takeSeconds), QStringLiteral("-i"),
                 path(QStringLiteral("composite.mov")), QStringLiteral("-vf"),
                 QStringLiteral("drawbox=x=%1:y=%2:w=%3:h=%4:color=black:t=fill")
                     .arg(cell.x())
                     .arg(cell.y())
                     .arg(cell.width())
                     .arg(cell.height()),
                 QStringLiteral("-an"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("ultrafast"), QStringLiteral("-g"), QString::number(framesPerSecond), fill},
                &fillUsage) &&
      runFfmpeg({QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"),
                 QStringLiteral("-i"), list, QStringLiteral("-c"), QStringLiteral("copy"),
                 path(QStringLiteral("ffmpeg-joined.mov"))},
                &joinUsage);
  if (!done) return std::nullopt;
  return benchsupport::Usage{fillUsage.wallSeconds + joinUsage.wallSeconds, fillUsage.cpuSeconds + joinUsage.cpuSeconds,
                             std::max(fillUsage.peakMiB, joinUsage.peakMiB)};
}

// Argument: the project's height, 960 (960 × 960) or 1080 (1920 × 1080).
void BM_AcceptAnEightSecondTakeIntoASixtySecondProject(benchmark::State& state) {
  if (!prepareProject(projectSizeOfHeight(int(state.range(0))))) return state.SkipWithError("no project");
  for (auto _ : state) {
    const auto oursMedian = benchsupport::compareAlternated(
        state, rounds,
        [&] { return ours.run(QStringLiteral("%1:%2").arg(state.range(0)).arg(benchrender::temporaryHome()->path())); },
        acceptTakeWithFfmpeg);
    if (oursMedian) state.SetIterationTime(oursMedian->wallSeconds);
  }
}

}  // namespace

BENCHMARK(BM_AcceptAnEightSecondTakeIntoASixtySecondProject)
    ->ArgName("project_height")
    ->Arg(960)
    ->Arg(1080)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();
