// Accepting a take on the fast path into a 60 s four-cell project of 1920 × 1080, the
// other cells recorded: 8 s into its empty cell, 8 s over a 30 s earlier take in it, or
// 8.5 s into its empty cell, ending between two key frames; and 8 s into its empty cell
// whose other cells fell behind in the camera file, so they are drawn from the composite
// over the take's span (and, for comparison, the same take merged into the whole
// composite, as a take that was not recorded for the fast path is). The composite and the camera
// file are written as the program writes them (the camera's encoder settings; a cell
// never recorded black, and the composite saying so), so the take is followed by the
// composite's frames from its first key frame after what changes, copied, and only the
// frames before that key frame are rendered with the cell black. The take comes with its
// camera file's first picture, as the camera screen hands it over. The take's sound is
// written as the microphone writes it, starting a little before the take, so it is cut
// to the take's span. Against it, alternating which goes first, the `ffmpeg` program does
// the same minimal work: the bridge up to that key frame with the cell blacked by drawbox
// and encoded with libx264's ultrafast preset as the camera encodes, the composite from
// the key frame cut without decoding, the take, the bridge and the rest joined by the
// concat demuxer, and the sound cut to the take's span and encoded again; for a take whose
// other cells fell behind, the composite up to that key frame with the camera's cell laid
// over it for the take and black after it, encoded so, in place of the take and the bridge.
// Each side runs in
// processes of its own, ours making its project from the same media first, and reports
// the medians of its wall time, CPU time and peak resident memory; ours also the seconds
// its accept waited for the new composite to reach the disk. Our side fails when its
// accept renders the composite to the end instead of copying its frames (the whole
// composite's merge, timed for comparison, excepted).
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/KeyFrameTimes.h"
#include "platform/media/MediaTimeCoding.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBOtherCellsTiming.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/render/SBCompositeCells.h"

#include "tests/support/LogCapture.h"

#include "bench/render/FourCellProject.h"
#include "bench/support/AlternatedComparison.h"
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr int projectSeconds = 60;
constexpr int framesPerSecond = 30;
constexpr int rounds = 3;
const QSize projectSize(1920, 1080);
const QString takeSpot = QStringLiteral("1");
// The microphone as a four-cell project records it: AAC at 48 kHz, one channel, 64 kb/s.
constexpr int soundRate = 48000;
constexpr int soundBitRate = 64000;
// Where the take begins in its sound file. The microphone's writer opens its window two
// I/O buffers before the take and starts the file with the first buffer inside it, so the
// file leads the take by one to two buffers of 1024 frames: here one and a half.
const platform::media::MediaTime soundLead(1536, soundRate);
// The project both sides accept into. The composite says what its cells show only to the
// project that wrote it, so the child's project takes the identifier the parent tagged it with.
const QString projectIdentifier = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
// Left alive at exit: its store must not close after the application is gone.
std::shared_ptr<SBVocalyneAsset>& project = *new std::shared_ptr<SBVocalyneAsset>();

// How the camera file of the take shows the other cells.
enum class OtherCells {
  KeptTime,    // as their takes: the camera file stands for them
  FellBehind,  // held from 3 s on: they are drawn from the composite over the take's span
  WholeMerge,  // the take recorded without the fast path: merged into the whole composite
};

QString path(const QString& name) { return benchrender::temporaryHome()->path() + QLatin1Char('/') + name; }

// The media at `from` under a second name, for a merge that deletes or replaces what it is
// given. A second link to the same file: copying megabytes is no part of accepting a take,
// and the ffmpeg side reads the media where it lies.
bool linkMedia(const QString& from, const QString& to) {
  return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

bool runFfmpeg(const QStringList& arguments, benchsupport::Usage* usage = nullptr) {
  const auto run = benchsupport::runChild(
      QStringLiteral("ffmpeg"),
      QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
  if (run && usage) *usage = *run;
  return run.has_value();
}

// The take's cell in the composite's pixels, counted from the top left.
QRect takeCell() {
  for (const auto& clip : project->clips()) {
    if (clip->spotID() == takeSpot) return clip->frame().toRect();
  }
  return {};
}

// Frames of changing grey, encoded as the camera encodes, `seconds` long; the take's
// cell black from `blackFrom` seconds on; the movie with `tags`.
bool writeAsTheCameraDoes(const QString& output, double seconds, double blackFrom, const QVariantMap& tags = {}) {
  platform::media::MovieWriterSettings settings;
  settings.fileType = platform::media::MovieFileType::QuickTimeMovie;
  settings.frameDuration = platform::media::MediaTime(1, 600);
  settings.video = SBVideoFrameWriter::cameraEncoderSettings(projectSize);
  settings.metadata = tags;
  auto writer = platform::media::MovieWriter::create(output, settings, {}, nullptr);
  if (!writer) return false;
  const QRect cell = takeCell();
  const auto frame = platform::media::PixelBuffer::create(projectSize, platform::media::PixelFormat::BGRA32);
  for (int i = 0; i < std::lround(seconds * framesPerSecond); ++i) {
    {
      platform::media::PixelBuffer::ScopedLock lock(*frame, platform::media::PixelBuffer::LockMode::ReadWrite);
      std::memset(frame->baseAddress(0), i % 255, frame->bytesPerRow(0) * projectSize.height());
      if (i >= blackFrom * framesPerSecond) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
          std::memset(frame->baseAddress(0) + y * frame->bytesPerRow(0) + cell.left() * 4, 0, cell.width() * 4);
      }
    }
    if (!writer->appendVideo(frame, platform::media::MediaTime(i * 20, 600))) return false;
  }
  writer->markVideoFinished();
  return writer->finish();
}

// The other clips sound `mic` for the whole project; the take's clip for `earlierTake`
// seconds, or not at all when it is 0.
void giveClipsSound(const QString& mic, int earlierTake) {
  for (const auto& clip : project->clips()) {
    const int seconds = clip->spotID() == takeSpot ? earlierTake : projectSeconds;
    if (seconds == 0) continue;
    const QUrl audio = clip->generateNewAudioURL();
    linkMedia(mic, audio.toLocalFile());
    clip->setAudioURL(audio);
    clip->setDuration(seconds);
  }
  project->setDuration(projectSeconds);
}

// What the composite says its cells show, as a merge writes it: the other cells recorded
// to the end, the take's cell for `earlierTake` seconds.
QVariantMap compositeTags(int earlierTake) {
  QStringList spots;
  for (const auto& clip : project->clips()) spots << clip->spotID();
  SBCompositeCells cells = SBCompositeCells::black(spots);
  for (const QString& spot : spots) {
    cells = cells.withTake(spot, platform::media::MediaTime(spot == takeSpot ? earlierTake : projectSeconds, 1));
  }
  return cells.tags(projectIdentifier);
}

// A four-cell project under the identifier the composite is tagged with; null when none.
std::shared_ptr<SBVocalyneAsset> makeProject() {
  project.reset();
  project = benchrender::fourCellProject(projectSize);
  if (!project) return nullptr;
  project->setIdentifier(projectIdentifier);
  if (!QDir().mkpath(project->projectURL().toLocalFile())) return nullptr;
  return project;
}

// Whether the accept, as it logged its plan, copied the composite's frames after the take:
// the path this benchmark times. One that renders to the end costs tens of times more.
bool acceptCopiedFrames(OtherCells otherCells) {
  const QStringList messages = testsupport::LogCapture::messages();
  const auto plan = std::find_if(messages.begin(), messages.end(), [](const QString& message) {
    return message.startsWith(QLatin1String("Accepting the take:"));
  });
  if (otherCells == OtherCells::WholeMerge) return plan != messages.end();
  const bool drawnFromTheComposite = plan != messages.end() && plan->contains(QLatin1String("rendered with the take"));
  return plan != messages.end() && plan->contains(QLatin1String(" and copied from there to ")) &&
         drawnFromTheComposite == (otherCells == OtherCells::FellBehind) &&
         !testsupport::LogCapture::logged(QStringLiteral("rendered again")) &&
         !testsupport::LogCapture::logged(QStringLiteral("does not say what its cells show"));
}

// Where our side leaves the seconds its accept waited for the composite to reach the disk.
QString syncSecondsFile(const QString& media) { return media + QStringLiteral("/ours-sync-seconds"); }

// The seconds the accept's composite took to reach the disk, as the copy that wrote it
// logged them; nothing when it logged none.
std::optional<double> compositeSyncSeconds(const QUrl& composite) {
  const QString logged = QStringLiteral("Putting the copy “%1” on disk took ").arg(composite.fileName());
  for (const QString& message : testsupport::LogCapture::messages()) {
    if (message.startsWith(logged)) return message.mid(logged.size()).section(QLatin1Char(' '), 0, 0).toDouble();
  }
  return std::nullopt;
}

// Where the camera file's first picture waits for our side, as it waits in memory for the
// accept once the camera screen has saved the take: its pixels as they are.
QString cameraPosterFile(const QString& media) { return media + QStringLiteral("/camera-poster.argb"); }

// The camera file's first picture, decoded as the camera screen decodes it when it saves a take.
bool writeCameraPoster(const QString& media) {
  const auto camera = platform::media::Asset::open(media + QStringLiteral("/camera.mov"), nullptr);
  if (!camera) return false;
  const QImage poster =
      platform::media::ImageGenerator(camera).copyImageAtTime(platform::media::MediaTime::zero(), nullptr, nullptr);
  QFile file(cameraPosterFile(media));
  return poster.size() == projectSize && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(reinterpret_cast<const char*>(poster.constBits()), poster.sizeInBytes()) == poster.sizeInBytes();
}

QImage readCameraPoster(const QString& media) {
  QImage poster(projectSize, QImage::Format_ARGB32);
  QFile file(cameraPosterFile(media));
  if (!file.open(QIODevice::ReadOnly) ||
      file.read(reinterpret_cast<char*>(poster.bits()), poster.sizeInBytes()) != poster.sizeInBytes())
    return {};
  return poster;
}

// The project, in the benchmark's home with the media both sides start from.
bool prepareProject(int earlierTake, double takeSeconds) {
  if (!makeProject()) return false;
  const QString mic = path(QStringLiteral("mic.m4a"));
  if (project->dimension() != QSizeF(projectSize) ||
      !writeAsTheCameraDoes(path(QStringLiteral("camera.mov")), takeSeconds, 0) ||
      !writeCameraPoster(benchrender::temporaryHome()->path()) ||
      !writeAsTheCameraDoes(path(QStringLiteral("composite.mov")), projectSeconds, earlierTake,
                            compositeTags(earlierTake)) ||
      !runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                      .arg(soundRate)
                      .arg(takeSeconds + soundLead.seconds()),
                  QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  QStringLiteral("-b:a"), QString::number(soundBitRate), mic}))
    return false;
  giveClipsSound(mic, earlierTake);
  return true;
}

// The camera file's record of how its other cells kept time.
QVariantMap otherCellsTiming(OtherCells otherCells, double takeSeconds) {
  SBOtherCellsTiming timing;
  for (int i = 0; i < std::lround(takeSeconds * framesPerSecond); ++i) {
    const double time = double(i) / framesPerSecond;
    timing.addFrame(time, otherCells == OtherCells::FellBehind ? std::min(time, 3.0) : time);
  }
  return timing.toDictionary();
}

// Our side, in a process of its own with a project of its own. `argument`: the seconds
// of the earlier take in the take's cell, the take's milliseconds, how the camera file
// shows the other cells and the folder of the media, as "30:8000:0:/folder".
bool acceptTake(const QString& argument) {
  const QString media = argument.section(QLatin1Char(':'), 3);
  const auto otherCells = OtherCells(argument.section(QLatin1Char(':'), 2, 2).toInt());
  const int takeMilliseconds = argument.section(QLatin1Char(':'), 1, 1).toInt();
  const auto file = [&](const char* name) { return media + QLatin1Char('/') + QLatin1String(name); };
  if (!makeProject()) return false;
  giveClipsSound(file("mic.m4a"), argument.section(QLatin1Char(':'), 0, 0).toInt());
  const QUrl composite = project->generateNewVideoURL();
  linkMedia(file("composite.mov"), composite.toLocalFile());
  project->setVideoURL(composite);
  linkMedia(file("camera.mov"), path(QStringLiteral("take.mov")));
  linkMedia(file("mic.m4a"), path(QStringLiteral("take.m4a")));
  const platform::media::MediaTimeRange span{platform::media::MediaTime::zero(),
                                             platform::media::MediaTime(takeMilliseconds, 1000)};
  const testsupport::LogCapture log;
  const bool accepted = benchrender::mergeTake(
      project, {{SBRecordingMetadata::spotIDKey, takeSpot},
                {SBRecordingMetadata::videoURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.mov")))},
                {SBRecordingMetadata::audioURLKey, QUrl::fromLocalFile(path(QStringLiteral("take.m4a")))},
                {SBRecordingMetadata::recordedAudioStartTimeKey, SBRecordingMetadata::timeValue(soundLead)},
                {QStringLiteral("gridTimeRange"), platform::media::dictionaryFromTimeRange(span)},
                {SBRecordingMetadata::useFasterRecordPathKey, otherCells != OtherCells::WholeMerge},
                {SBRecordingMetadata::otherCellsTimingKey, otherCellsTiming(otherCells, takeMilliseconds / 1000.0)},
                {SBRecordingMetadata::posterImageKey, readCameraPoster(media)}});
  // A render to the end writes its movie as an export does, which logs no separate sync.
  const auto syncSeconds =
      otherCells == OtherCells::WholeMerge ? std::optional(0.0) : compositeSyncSeconds(project->videoURL());
  QFile figure(syncSecondsFile(media));
  if (!syncSeconds || !figure.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  figure.write(QByteArray::number(*syncSeconds));
  figure.close();
  return accepted && acceptCopiedFrames(otherCells);
}

const benchsupport::ChildSide ours(QStringLiteral("accept-take"), acceptTake);

// The composite's first key frame at or after `seconds`; its end when none follows.
double keyFrameFrom(double seconds) {
  const QString composite = path(QStringLiteral("composite.mov"));
  for (const auto& time : platform::media::keyFrameTimes(composite, 1, nullptr)) {
    if (time.seconds() >= seconds - 1e-6) return time.seconds();
  }
  return projectSeconds;
}

// The composite up to `keptFrom` with the camera's cell over it for the take and black
// after it, encoded as the camera encodes.
bool renderSpanWithFfmpeg(double takeSeconds, double keptFrom, const QString& output, benchsupport::Usage* usage) {
  const QRect cell = takeCell();
  const QString box = QStringLiteral("%1:%2:%3:%4").arg(cell.width()).arg(cell.height()).arg(cell.x()).arg(cell.y());
  return runFfmpeg(
      {QStringLiteral("-t"), QString::number(keptFrom), QStringLiteral("-i"), path(QStringLiteral("composite.mov")),
       QStringLiteral("-i"), path(QStringLiteral("camera.mov")), QStringLiteral("-filter_complex"),
       QStringLiteral("[1:v]crop=%1[cell];[0:v][cell]overlay=%2:%3:eof_action=pass,"
                      "drawbox=x=%2:y=%3:w=%4:h=%5:color=black:t=fill:enable='gte(t,%6)'")
           .arg(box)
           .arg(cell.x())
           .arg(cell.y())
           .arg(cell.width())
           .arg(cell.height())
           .arg(takeSeconds),
       QStringLiteral("-an"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
       QStringLiteral("ultrafast"), QStringLiteral("-g"), QString::number(framesPerSecond), output},
      usage);
}

std::optional<benchsupport::Usage> acceptTakeWithFfmpeg(int earlierTake, double takeSeconds, OtherCells otherCells) {
  const QRect cell = takeCell();
  const double keptFrom = keyFrameFrom(std::max<double>(takeSeconds, earlierTake));
  const bool spanRendered = otherCells != OtherCells::KeptTime;
  const QString bridge = path(QStringLiteral("ffmpeg-bridge.mov"));
  const QString rest = path(QStringLiteral("ffmpeg-rest.mov"));
  const QString list = path(QStringLiteral("ffmpeg-join.txt"));
  QFile listFile(list);
  if (!listFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::nullopt;
  QTextStream joined(&listFile);
  if (spanRendered) {
    joined << "file '" << path(QStringLiteral("ffmpeg-span.mov")) << "'\n";
  } else {
    joined << "file '" << path(QStringLiteral("camera.mov")) << "'\n";
    if (keptFrom > takeSeconds) joined << "file '" << bridge << "'\n";
  }
  joined << "file '" << rest << "'\n";
  joined.flush();
  listFile.close();
  std::vector<benchsupport::Usage> steps(4);
  const bool bridged =
      spanRendered ? renderSpanWithFfmpeg(takeSeconds, keptFrom, path(QStringLiteral("ffmpeg-span.mov")), &steps[0])
                   : keptFrom <= takeSeconds ||
                         runFfmpeg({QStringLiteral("-ss"), QString::number(takeSeconds), QStringLiteral("-to"),
                                    QString::number(keptFrom), QStringLiteral("-i"),
                                    path(QStringLiteral("composite.mov")), QStringLiteral("-vf"),
                                    QStringLiteral("drawbox=x=%1:y=%2:w=%3:h=%4:color=black:t=fill")
                                        .arg(cell.x())
                                        .arg(cell.y())
                                        .arg(cell.width())
                                        .arg(cell.height()),
                                    QStringLiteral("-an"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                    QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"),
                                    QString::number(framesPerSecond), bridge},
                                   &steps[0]);
  const bool done =
      bridged &&
      runFfmpeg({QStringLiteral("-ss"), QString::number(keptFrom), QStringLiteral("-i"),
                 path(QStringLiteral("composite.mov")), QStringLiteral("-c"), QStringLiteral("copy"), rest},
                &steps[1]) &&
      runFfmpeg({QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"),
                 QStringLiteral("-i"), list, QStringLiteral("-c"), QStringLiteral("copy"),
                 path(QStringLiteral("ffmpeg-joined.mov"))},
                &steps[2]) &&
      runFfmpeg({QStringLiteral("-ss"), QString::number(soundLead.seconds(), 'f', 6), QStringLiteral("-t"),
                 QString::number(takeSeconds), QStringLiteral("-i"), path(QStringLiteral("mic.m4a")),
                 QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QString::number(soundBitRate),
                 path(QStringLiteral("ffmpeg-sound.m4a"))},
                &steps[3]);
  if (!done) return std::nullopt;
  benchsupport::Usage total{0, 0, 0};
  for (const auto& step : steps) {
    total.wallSeconds += step.wallSeconds, total.cpuSeconds += step.cpuSeconds;
    total.peakMiB = std::max(total.peakMiB, step.peakMiB);
  }
  return total;
}

// Arguments: the seconds of an earlier take in the take's cell (0: the cell is empty), the
// take's milliseconds and how its camera file shows the other cells (OtherCells).
void BM_AcceptATakeIntoASixtySecondProject(benchmark::State& state) {
  const int earlierTake = int(state.range(0));
  const int takeMilliseconds = int(state.range(1));
  const auto otherCells = OtherCells(state.range(2));
  if (!prepareProject(earlierTake, takeMilliseconds / 1000.0)) return state.SkipWithError("no project");
  const QString media = benchrender::temporaryHome()->path();
  for (auto _ : state) {
    std::vector<double> syncSeconds;
    const auto oursMedian = benchsupport::compareAlternated(
        state, rounds,
        [&]() -> std::optional<benchsupport::Usage> {
          const auto usage = ours.run(
              QStringLiteral("%1:%2:%3:%4").arg(earlierTake).arg(takeMilliseconds).arg(int(otherCells)).arg(media));
          QFile figure(syncSecondsFile(media));
          if (!usage || !figure.open(QIODevice::ReadOnly)) return std::nullopt;
          syncSeconds.push_back(figure.readAll().toDouble());
          return usage;
        },
        [&] { return acceptTakeWithFfmpeg(earlierTake, takeMilliseconds / 1000.0, otherCells); });
    if (!oursMedian) continue;
    state.SetIterationTime(oursMedian->wallSeconds);
    state.counters["ours_sync_s"] = benchsupport::median(syncSeconds);
  }
}

}  // namespace

BENCHMARK(BM_AcceptATakeIntoASixtySecondProject)
    ->ArgNames({"earlier_take", "take_ms", "other_cells"})
    ->Args({0, 8000, int(OtherCells::KeptTime)})
    ->Args({30, 8000, int(OtherCells::KeptTime)})
    ->Args({0, 8500, int(OtherCells::KeptTime)})
    ->Args({0, 8000, int(OtherCells::FellBehind)})
    ->Args({0, 8000, int(OtherCells::WholeMerge)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();
