// The editor's preview of a four-take project at 1920 × 1080: the composite video
// decoded and composed at the preview's half size (960 × 540) by the final-render
// compositor, and the four takes' sound mixed with every take's effect chain live
// (pan, reverb and echo, and from the argument 1 on a pitch shift too; with the
// argument 2 the takes end one after another, at 10, 7.5, 5 and 2.5 s, as takes of
// different lengths do; with 3 the takes are mono, as a mono microphone records
// them, and have no reverb, which spreads a take's sound apart in its two channels
// before the pitch shift, so each take reaches the shift alike in both). Reports how many times faster than real time
// both streams are read, one after the other, and the video and the sound alone, by the process's CPU time (so that
// other work on the machine does not count against the preview) and by the wall clock (which falls as the work spreads
// over cores). Run it on one core with `taskset -c 0`, and without on all.
#include "platform/media/AudioMixReader.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoCompositionReader.h"
#include "studio/composition/SBAppCubriloCompositor.h"
#include "studio/composition/SBVideoCompositionInstruction.h"
#include "studio/preview/SBVideoPreviewClipAudio.h"

#include "bench/support/BenchmarkMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace platform::media;

namespace {

constexpr int takeCount = 4;
constexpr int seconds = 10;

QString workFolder() { return QDir::temp().filePath(QStringLiteral("vocalyne-preview-benchmark")); }
QString videoPath() { return workFolder() + QStringLiteral("/composite.mp4"); }
enum class Takes { Whole, Staggered, Mono };
// Take `index` lasts the project's length, or when staggered a quarter of it less than the one before.
double takeSeconds(int index, Takes takes) {
  return takes == Takes::Staggered ? seconds * (1.0 - 0.25 * index) : seconds;
}
int takeChannels(Takes takes) { return takes == Takes::Mono ? 1 : 2; }
QString takePath(int index, Takes takes) {
  return workFolder() +
         QStringLiteral("/take-%1-%2s-%3ch.m4a").arg(index).arg(takeSeconds(index, takes)).arg(takeChannels(takes));
}

bool runFfmpeg(const QStringList& arguments, const QString& output) {
  if (QFile::exists(output)) return true;
  QProcess ffmpeg;
  const QString partial = output + QStringLiteral(".partial.") + QFileInfo(output).suffix();
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments +
                   QStringList{partial});
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 &&
         QFile::rename(partial, output);
}

// The composite video and the takes' sound, made once and kept between runs.
bool prepare() {
  QDir().mkpath(workFolder());
  if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                 videoPath())) {
    return false;
  }
  for (int i = 0; i < takeCount; ++i) {
    for (const Takes takes : {Takes::Whole, Takes::Staggered, Takes::Mono}) {
      if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100")
                          .arg(220 + 110 * i)
                          .arg(takeSeconds(i, takes)),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"),
                      QString::number(takeChannels(takes))},
                     takePath(i, takes))) {
        return false;
      }
    }
  }
  return true;
}

const benchsupport::Preparation prepared(prepare);

// Seconds of CPU that every thread of this process has used.
double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec * 1e-9;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_EditorPreviewFourTakes1080p(benchmark::State& state) {
  const auto video = Asset::open(videoPath(), nullptr);
  if (!video) return state.SkipWithError("no composite video");
  auto composition = std::make_shared<Composition>();
  const auto videoTrack = composition->addMutableTrack(MediaType::Video);
  videoTrack->insertTimeRange({MediaTime::zero(), video->duration()}, *video,
                              video->tracksWithMediaType(MediaType::Video).front(), MediaTime::zero(), nullptr);

  QList<QVariantMap> entries;
  for (int i = 0; i < takeCount; ++i) {
    const Takes takes = state.range(0) == 2 ? Takes::Staggered : state.range(0) == 3 ? Takes::Mono : Takes::Whole;
    entries.append({{"url", QUrl::fromLocalFile(takePath(i, takes))},
                    {"volume", 0.8},
                    {"filter", true},
                    {"pitch2400_", state.range(0) > 0 ? 0.1 : 0.0},
                    {"pan", 0.2},
                    {"reverb", state.range(0) == 3 ? 0.0 : 0.3},
                    {"echo", 0.2}});
  }
  auto clipAudio = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
  std::optional<AudioMix> mix;
  clipAudio->loadAudioMix(
      entries, composition, video->duration(), true,
      [&](std::vector<AudioMixInputParameters> parameters) { mix = AudioMix{std::move(parameters)}; });
  benchsupport::runMainLoopUntil([&] { return bool(mix); });

  auto instruction = std::make_shared<SBVideoCompositionInstruction>();
  instruction->setTimeRange({MediaTime::zero(), composition->duration()});
  instruction->setSourceTracks({videoTrack->trackID()});
  instruction->setIsPreview(true);
  auto videoComposition = std::make_shared<VideoComposition>();
  videoComposition->renderSize = QSize(960, 540);
  videoComposition->instructions = {instruction};
  videoComposition->customVideoCompositor = [] { return std::make_shared<SBAppCubriloCompositor>(); };

  double mediaSeconds = 0, videoSeconds = 0, soundSeconds = 0, videoWall = 0, soundWall = 0;
  std::vector<float> block(2 * AudioMixReader::maximumFramesPerRead);
  for (auto _ : state) {
    const double start = processCpuSeconds();
    const double wallStart = wallSeconds();
    platform::foundation::Error error;
    auto frames = VideoCompositionReader::create(composition, videoComposition, {}, &error);
    auto sound = AudioMixReader::create(composition, *mix, {}, 44100, 2, &error);
    if (!frames || !sound) return state.SkipWithError(error.description().toStdString().c_str());
    frames->startReading();
    while (frames->copyNextSampleBuffer()) {
    }
    const double videoRead = processCpuSeconds();
    const double videoWallRead = wallSeconds();
    while (sound->read(block.data(), AudioMixReader::maximumFramesPerRead) > 0) {
    }
    if (frames->status() != VideoCompositionReader::Status::Completed) return state.SkipWithError("video failed");
    videoSeconds += videoRead - start;
    soundSeconds += processCpuSeconds() - videoRead;
    videoWall += videoWallRead - wallStart;
    soundWall += wallSeconds() - videoWallRead;
    mediaSeconds += composition->duration().seconds();
  }
  state.counters["x_realtime"] = mediaSeconds / (videoSeconds + soundSeconds);
  state.counters["video_x"] = mediaSeconds / videoSeconds;
  state.counters["sound_x"] = mediaSeconds / soundSeconds;
  state.counters["wall_x"] = mediaSeconds / (videoWall + soundWall);
  state.counters["video_wall_x"] = mediaSeconds / videoWall;
  state.counters["sound_wall_x"] = mediaSeconds / soundWall;
}

}  // namespace

BENCHMARK(BM_EditorPreviewFourTakes1080p)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
