// Four 960 × 540 takes of 60 s with sound into a 2 × 2 grid at 1920 × 1080, H.264
// at 8 Mbit/s (libx264, preset veryfast) and AAC at 128 kbit/s: once through our
// reader-writer export session with the grid renderer composing each frame, once
// through the `ffmpeg` program with xstack and amix, on the same input files.
// Each reports wall time, CPU time (all threads, or the child process) and peak
// resident memory. Run ours first: the process's peak is then its own.
#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoCompositing.h"
#include "studio/composition/SBAppAVAssetExportSession.h"
#include "studio/composition/SBYuvRenderer.h"

#include "bench/support/BenchmarkMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <future>

using namespace platform::media;

namespace {

constexpr int takeCount = 4;
constexpr int takeSeconds = 60;
const QSize takeSize(960, 540);
const QSize gridSize(1920, 1080);

QString workFolder() { return QDir::temp().filePath(QStringLiteral("vocalyne-export-benchmark")); }
QString takePath(int index) { return workFolder() + QStringLiteral("/take-%1.mp4").arg(index); }

bool runFfmpeg(const QStringList& arguments) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
  return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// Moving test pictures with a tone each, made once and kept between runs.
bool makeTakes() {
  QDir().mkpath(workFolder());
  for (int i = 0; i < takeCount; ++i) {
    if (QFile::exists(takePath(i))) continue;
    const QString size = QStringLiteral("%1x%2").arg(takeSize.width()).arg(takeSize.height());
    if (!runFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(takeSeconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100").arg(330 + 110 * i).arg(takeSeconds),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"), QStringLiteral("2"),
             QStringLiteral("-shortest"), takePath(i) + QStringLiteral(".partial.mp4")}) ||
        !QFile::rename(takePath(i) + QStringLiteral(".partial.mp4"), takePath(i))) {
      return false;
    }
  }
  return true;
}

const benchsupport::Preparation takesMade(makeTakes);

// Draws the takes into the four cells of the grid, in 4:2:0 without conversion.
class TakesGridCompositor final : public VideoCompositing {
 public:
  PixelBufferAttributes sourcePixelBufferAttributes() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  void renderContextChanged(std::shared_ptr<VideoCompositionRenderContext>) override {}
  void startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) override {
    auto output = request->renderContext().newPixelBuffer();
    renderer_.attachedPixelBuffer(output);
    const std::vector<int> tracks = request->sourceTrackIDs();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const auto take = request->sourceFrameByTrackID(tracks[i]);
      const QPointF cell(i % 2 * takeSize.width(), i / 2 * takeSize.height());
      renderer_.renderPixelBuffer(take.get(), {}, 0, cell, QSizeF(takeSize), false);
    }
    renderer_.attachedPixelBuffer(nullptr);
    request->finishWithComposedVideoFrame(std::move(output));
  }

 private:
  SBYuvRenderer renderer_;
};

class GridInstruction final : public VideoCompositionInstruction {
 public:
  explicit GridInstruction(std::vector<int> tracks) : tracks_(std::move(tracks)) {}
  MediaTimeRange timeRange() const override { return {MediaTime::zero(), MediaTime(takeSeconds, 1)}; }
  std::vector<int> requiredSourceTrackIDs() const override { return tracks_; }

 private:
  std::vector<int> tracks_;
};

struct Usage {
  double cpuSeconds;
  double peakMiB;
};

Usage usage(int who) {
  rusage now{};
  getrusage(who, &now);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(now.ru_utime) + seconds(now.ru_stime), now.ru_maxrss / 1024.0};
}

void report(benchmark::State& state, const Usage& before, const Usage& after) {
  state.counters["cpu_s"] = after.cpuSeconds - before.cpuSeconds;
  state.counters["peak_MiB"] = after.peakMiB;
}

void BM_OursGridExport(benchmark::State& state) {
  auto composition = std::make_shared<Composition>();
  std::vector<int> videoTracks;
  for (int i = 0; i < takeCount; ++i) {
    platform::foundation::Error error;
    const auto take = Asset::open(takePath(i), &error);
    if (!take) return state.SkipWithError(error.description().toStdString().c_str());
    for (MediaType type : {MediaType::Video, MediaType::Audio}) {
      const AssetTrack source = take->tracksWithMediaType(type).front();
      const auto track = composition->addMutableTrack(type);
      track->insertTimeRange({MediaTime::zero(), MediaTime(takeSeconds, 1)}, *take, source, MediaTime::zero(), nullptr);
      if (type == MediaType::Video) videoTracks.push_back(track->trackID());
    }
  }
  VideoComposition grid;
  grid.renderSize = gridSize;
  grid.instructions = {std::make_shared<GridInstruction>(videoTracks)};
  grid.customVideoCompositor = [] { return std::make_shared<TakesGridCompositor>(); };
  const QString output = workFolder() + QStringLiteral("/ours.mp4");

  for (auto _ : state) {
    const Usage before = usage(RUSAGE_SELF);
    const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(composition);
    session->setVideoComposition(grid);
    session->setOutputURL(QUrl::fromLocalFile(output));
    session->setShouldOptimizeForNetworkUse(true);
    session->setVideoSettings({.size = gridSize,
                               .averageBitRate = 8'000'000,
                               .profile = QStringLiteral("high"),
                               .encoderPreset = QStringLiteral("veryfast")});
    session->setAudioSettings({AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000});
    std::promise<void> done;
    session->exportAsynchronouslyWithCompletionHandler([&done] { done.set_value(); });
    done.get_future().wait();
    if (session->status() != SBAppAVAssetExportSession::Status::Completed) {
      state.SkipWithError(session->error().description().toStdString().c_str());
      return;
    }
    report(state, before, usage(RUSAGE_SELF));
  }
}

void BM_FfmpegGridExport(benchmark::State& state) {
  QStringList arguments;
  for (int i = 0; i < takeCount; ++i) arguments << QStringLiteral("-i") << takePath(i);
  arguments << QStringLiteral("-filter_complex")
            << QStringLiteral(
                   "[0:v][1:v][2:v][3:v]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0[v];"
                   "[0:a][1:a][2:a][3:a]amix=inputs=4[a]")
            << QStringLiteral("-map") << QStringLiteral("[v]") << QStringLiteral("-map") << QStringLiteral("[a]")
            << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
            << QStringLiteral("veryfast") << QStringLiteral("-b:v") << QStringLiteral("8M") << QStringLiteral("-c:a")
            << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("128k") << QStringLiteral("-ar")
            << QStringLiteral("44100") << QStringLiteral("-movflags") << QStringLiteral("+faststart")
            << workFolder() + QStringLiteral("/ffmpeg.mp4");
  for (auto _ : state) {
    const Usage before = usage(RUSAGE_CHILDREN);
    if (!runFfmpeg(arguments)) return state.SkipWithError("ffmpeg failed");
    report(state, before, usage(RUSAGE_CHILDREN));
  }
}

}  // namespace

BENCHMARK(BM_OursGridExport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FfmpegGridExport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
