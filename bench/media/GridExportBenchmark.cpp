// Four takes of 60 s with sound into a 2 × 2 grid at 1920 × 1080, H.264 at 8 Mbit/s
// (libx264, preset veryfast) and AAC at 128 kbit/s: once through our reader-writer
// export session with the grid renderer composing each frame, once through the
// `ffmpeg` program scaling each take to its cell and stacking them with xstack and
// mixing with amix, on the same input files. The takes are cell-sized (960 × 540) or
// 1080p, by the benchmark's argument. Each side runs in a process of its own, in
// turn, the first alternating over the rounds; each reports the medians of its own
// wall time, CPU time (all threads) and peak resident memory. Each case writes files
// of its own, so the two can run at once, each pinned to a core of its own.
#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoCompositing.h"
#include "studio/composition/SBAppAVAssetExportSession.h"
#include "studio/composition/SBYuvRenderer.h"

#include "bench/support/AlternatedComparison.h"
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ChildProcess.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <future>

using namespace platform::media;

namespace {

// The filter graph in ffmpegGridExport spells out four inputs and the compositor places takes in
// two columns, so a new count needs changes in both.
constexpr int takeCount = 4;
// The takes on disk are named by index and height only. After a change here the old files must be
// deleted, or makeTakes keeps them at their former length.
constexpr int takeSeconds = 60;
constexpr int rounds = 3;
const QSize cellSize(960, 540);
const QSize gridSize(1920, 1080);

// Multiplies before dividing to stay exact in integers: 540 × 16 / 9 = 960 and 1080 × 16 / 9 =
// 1920. A height that is not a multiple of 9 would be rounded down.
QSize takeSizeOfHeight(int height) { return {height * 16 / 9, height}; }
QString workFolder() { return QDir::temp().filePath(QStringLiteral("vocalyne-export-benchmark")); }
QString takePath(int index, QSize size) {
  return workFolder() + QStringLiteral("/take-%1-%2p.mp4").arg(index).arg(size.height());
}

// The -y option lets ffmpeg overwrite without asking, which is needed because each round writes
// the same output and an interrupted run may leave a partial take.
QStringList ffmpegArguments(const QStringList& arguments) {
  return QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments;
}

// Moving test pictures with a tone each, made once and kept between runs.
bool makeTakes(QSize size) {
  QDir().mkpath(workFolder());
  for (int i = 0; i < takeCount; ++i) {
    const QString path = takePath(i, size);
    if (QFile::exists(path)) continue;
    // The take is made under another name and renamed once ffmpeg has succeeded, so an interrupted
    // run never leaves a half-written file that the check above would accept. The name still ends
    // in .mp4, from which ffmpeg picks the container.
    const QString partial = path + QStringLiteral(".partial.mp4");
    const QString dimensions = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    if (!benchsupport::runChild(
            QStringLiteral("ffmpeg"),
            ffmpegArguments(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(dimensions).arg(takeSeconds),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100").arg(330 + 110 * i).arg(takeSeconds),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"),
                 QStringLiteral("2"), QStringLiteral("-shortest"), partial})) ||
        !QFile::rename(partial, path)) {
      return false;
    }
  }
  return true;
}

// gridSize serves here as the size of the 1080p takes. These two heights are the ones the
// benchmark may ask for.
const benchsupport::Preparation takesMade([] { return makeTakes(cellSize) && makeTakes(gridSize); });

// Draws the takes into the four cells of the grid, in 4:2:0 without conversion.
class TakesGridCompositor final : public VideoCompositing {
 public:
  PixelBufferAttributes sourcePixelBufferAttributes() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  // Answers with the cell size whatever the take's own size, matching the size at which each frame
  // is drawn below.
  SourceFrameSize sourceFrameSize(const VideoCompositionInstruction&, int, QSize, QSize) const override {
    return {cellSize};
  }
  void renderContextChanged(std::shared_ptr<VideoCompositionRenderContext>) override {}
  // Does all its work before returning: attaches a new output frame, draws each take into it,
  // detaches it and completes the request.
  void startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) override {
    auto output = request->renderContext().newPixelBuffer();
    renderer_.attachedPixelBuffer(output);
    const std::vector<int> tracks = request->sourceTrackIDs();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const auto take = request->sourceFrameByTrackID(tracks[i]);
      // The track's position in the list picks its cell, by column i % 2 and row i / 2: tracks 0
      // to 3 go to (0, 0), (960, 0), (0, 540) and (960, 540), the same offsets as in ffmpeg's
      // xstack layout.
      const QPointF cell(i % 2 * cellSize.width(), i / 2 * cellSize.height());
      renderer_.renderPixelBuffer(take.get(), {}, 0, cell, QSizeF(cellSize), false);
    }
    // The renderer lives on after this request, so it lets go of the frame before the frame is
    // handed over.
    renderer_.attachedPixelBuffer(nullptr);
    request->finishWithComposedVideoFrame(std::move(output));
  }

 private:
  // Holds the current output between attaching and detaching, so one compositor can serve only one
  // request at a time.
  SBYuvRenderer renderer_;
};

// A single instruction for the whole grid: its range equals the one inserted from each take, and
// it lists the video tracks in take order.
class GridInstruction final : public VideoCompositionInstruction {
 public:
  explicit GridInstruction(std::vector<int> tracks) : tracks_(std::move(tracks)) {}
  MediaTimeRange timeRange() const override { return {MediaTime::zero(), MediaTime(takeSeconds, 1)}; }
  std::vector<int> requiredSourceTrackIDs() const override { return tracks_; }

 private:
  std::vector<int> tracks_;
};

// Runs our side of the comparison for takes of the given height, which arrives as text from
// `ours.run`. Failures are logged and returned as false.
bool exportGrid(const QString& takeHeight) {
  const QSize takeSize = takeSizeOfHeight(takeHeight.toInt());
  auto composition = std::make_shared<Composition>();
  std::vector<int> videoTracks;
  for (int i = 0; i < takeCount; ++i) {
    platform::foundation::Error error;
    const auto take = Asset::open(takePath(i, takeSize), &error);
    if (!take) {
      qWarning() << error.description();
      return false;
    }
    for (MediaType type : {MediaType::Video, MediaType::Audio}) {
      // front() needs at least one track of each type; makeTakes gives every take one picture and
      // one tone.
      const AssetTrack source = take->tracksWithMediaType(type).front();
      const auto track = composition->addMutableTrack(type);
      // Every take is inserted at time zero on a track of its own, so the four play together
      // rather than one after another.
      track->insertTimeRange({MediaTime::zero(), MediaTime(takeSeconds, 1)}, *take, source, MediaTime::zero(), nullptr);
      // Only video tracks go to the instruction; the sound reaches the session through the
      // composition alone.
      if (type == MediaType::Video) videoTracks.push_back(track->trackID());
    }
  }
  VideoComposition grid;
  grid.renderSize = gridSize;
  grid.instructions = {std::make_shared<GridInstruction>(videoTracks)};
  grid.customVideoCompositor = [] { return std::make_shared<TakesGridCompositor>(); };

  const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(composition);
  session->setVideoComposition(grid);
  session->setOutputURL(QUrl::fromLocalFile(workFolder() + QStringLiteral("/ours-%1p.mp4").arg(takeSize.height())));
  session->setShouldOptimizeForNetworkUse(true);
  // These settings and the audio ones below mirror ffmpeg's arguments: 8M, veryfast, AAC at 128k
  // and 44100 Hz, with network optimisation standing against +faststart. Change both sides
  // together, or the comparison is no longer of equal work.
  session->setVideoSettings({.size = gridSize,
                             .averageBitRate = 8'000'000,
                             .profile = QStringLiteral("high"),
                             .encoderPreset = QStringLiteral("veryfast")});
  session->setAudioSettings({AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000});
  std::promise<void> done;
  session->exportAsynchronouslyWithCompletionHandler([&done] { done.set_value(); });
  // Blocks without running an event loop, so the completion handler must not depend on this
  // thread's loop. Waiting also keeps `done` alive for the handler, which captures it by
  // reference.
  done.get_future().wait();
  if (session->status() == SBAppAVAssetExportSession::Status::Completed) return true;
  qWarning() << session->error().description();
  return false;
}

const benchsupport::ChildSide ours(QStringLiteral("grid-export"), exportGrid);

// The order of the inputs fixes the numbers in the filter graph: take 0 is [0:v] and [0:a], and
// lands in the first cell.
QStringList ffmpegGridExport(QSize takeSize) {
  QStringList arguments;
  for (int i = 0; i < takeCount; ++i) arguments << QStringLiteral("-i") << takePath(i, takeSize);
  const QString cell = QStringLiteral("%1:%2").arg(cellSize.width()).arg(cellSize.height());
  // One arg call replaces every %1, so all four scale filters become scale=960:540.
  arguments << QStringLiteral("-filter_complex")
            << QStringLiteral(
                   "[0:v]scale=%1[c0];[1:v]scale=%1[c1];[2:v]scale=%1[c2];[3:v]scale=%1[c3];"
                   "[c0][c1][c2][c3]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0[v];"
                   "[0:a][1:a][2:a][3:a]amix=inputs=4[a]")
                   .arg(cell)
            << QStringLiteral("-map") << QStringLiteral("[v]") << QStringLiteral("-map") << QStringLiteral("[a]")
            << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
            << QStringLiteral("veryfast") << QStringLiteral("-b:v") << QStringLiteral("8M") << QStringLiteral("-c:a")
            << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("128k") << QStringLiteral("-ar")
            << QStringLiteral("44100") << QStringLiteral("-movflags") << QStringLiteral("+faststart")
            << workFolder() + QStringLiteral("/ffmpeg-%1p.mp4").arg(takeSize.height());
  return ffmpegArguments(arguments);
}

// Argument: the takes' height, 540 (cell-sized) or 1080.
void BM_GridExportAgainstFfmpeg(benchmark::State& state) {
  const QSize takeSize = takeSizeOfHeight(int(state.range(0)));
  for (auto _ : state) {
    // The repetition happens in here, over the rounds, which is why the benchmark is registered
    // with a single iteration.
    benchsupport::compareAlternated(
        state, rounds, [&] { return ours.run(QString::number(takeSize.height())); },
        [&] { return benchsupport::runChild(QStringLiteral("ffmpeg"), ffmpegGridExport(takeSize)); });
  }
}

}  // namespace

// Each height given here needs takes made by `takesMade`; another value would make both sides look
// for files that do not exist.
BENCHMARK(BM_GridExportAgainstFfmpeg)
    ->ArgName("take_height")
    ->Arg(540)
    ->Arg(1080)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
