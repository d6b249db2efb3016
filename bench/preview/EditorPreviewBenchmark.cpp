// The editor's preview of a four-take project at 1920 × 1080, on one core: the
// composite video decoded and composed at the preview's half size (960 × 540) by
// the final-render compositor, and the four takes' sound mixed with every take's
// effect chain live (pan, reverb and echo, and with the argument 1 a pitch shift
// too). Reports how many times faster than real time both streams are read, one
// after the other, and the video and the sound alone. Times are the process's CPU
// time, so that other work on the machine does not count against the preview.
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
#include <sched.h>

#include <ctime>

using namespace platform::media;

namespace {

constexpr int takeCount = 4;
constexpr int seconds = 10;

QString workFolder() { return QDir::temp().filePath(QStringLiteral("vocalyne-preview-benchmark")); }
QString videoPath() { return workFolder() + QStringLiteral("/composite.mp4"); }
QString takePath(int index) { return workFolder() + QStringLiteral("/take-%1.m4a").arg(index); }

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

// The composite video and the takes' sound, made once and kept between runs; then
// everything that follows runs on one core.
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
    if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100").arg(220 + 110 * i).arg(seconds),
                    QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"), QStringLiteral("2")},
                   takePath(i))) {
      return false;
    }
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

const benchsupport::Preparation prepared(prepare);

// Seconds of CPU that every thread of this process has used.
double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec * 1e-9;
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
    entries.append({{"url", QUrl::fromLocalFile(takePath(i))},
                    {"volume", 0.8},
                    {"filter", true},
                    {"pitch2400_", state.range(0) ? 0.1 : 0.0},
                    {"pan", 0.2},
                    {"reverb", 0.3},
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

  double mediaSeconds = 0, videoSeconds = 0, soundSeconds = 0;
  std::vector<float> block(2 * AudioMixReader::maximumFramesPerRead);
  for (auto _ : state) {
    const double start = processCpuSeconds();
    platform::foundation::Error error;
    auto frames = VideoCompositionReader::create(composition, videoComposition, {}, &error);
    auto sound = AudioMixReader::create(composition, *mix, {}, 44100, 2, &error);
    if (!frames || !sound) return state.SkipWithError(error.description().toStdString().c_str());
    frames->startReading();
    while (frames->copyNextSampleBuffer()) {
    }
    const double videoRead = processCpuSeconds();
    while (sound->read(block.data(), AudioMixReader::maximumFramesPerRead) > 0) {
    }
    if (frames->status() != VideoCompositionReader::Status::Completed) return state.SkipWithError("video failed");
    videoSeconds += videoRead - start;
    soundSeconds += processCpuSeconds() - videoRead;
    mediaSeconds += composition->duration().seconds();
  }
  state.counters["x_realtime"] = mediaSeconds / (videoSeconds + soundSeconds);
  state.counters["video_x"] = mediaSeconds / videoSeconds;
  state.counters["sound_x"] = mediaSeconds / soundSeconds;
}

}  // namespace

BENCHMARK(BM_EditorPreviewFourTakes1080p)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
