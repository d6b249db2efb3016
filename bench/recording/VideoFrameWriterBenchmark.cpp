// Sixty seconds of 1080p synthetic camera frames through the camera-frame writer,
// as a take writes them: the "fps" counter is frames written per second of work
// (at least 60, twice real time at 30 fps, is the target). Run it pinned to one
// core (taskset -c 0) to read the one-core figure.

#include "platform/capture/SyntheticCamera.h"
#include "platform/media/PixelBuffer.h"
#include "studio/recording/SBVideoFrameWriter.h"

#include "bench/support/BenchmarkMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int framesPerSecond = 30;
constexpr int takeFrames = 60 * framesPerSecond;
// Distinct pictures, handed out in turn: the camera's own drawing is not measured.
constexpr int pictureCount = 30;

void WriteSixtySecondsOf1080pCameraFrames(benchmark::State& state) {
  std::vector<SBCameraCapturedImage> pictures;
  for (int n = 0; n < pictureCount; ++n) {
    SBCameraCapturedImage image;
    image.capturedPixelBuffer =
        platform::media::PixelBuffer::create({1920, 1080}, platform::media::PixelFormat::YCbCr420BiPlanarVideoRange);
    platform::capture::SyntheticCamera::drawFrame(*image.capturedPixelBuffer, n,
                                                  platform::capture::CameraPosition::Back);
    image.recordingFrame = QRectF(0, 0, 1920, 1080);
    pictures.push_back(image);
  }
  QTemporaryDir folder;
  const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("take.mov")));
  for (auto _ : state) {
    auto writer = std::make_shared<SBVideoFrameWriter>(url, QSizeF(1920, 1080));
    writer->setFrameDuration(platform::media::MediaTime::zero());
    writer->startWritingAtTime(0, platform::media::MediaTime::zero(),
                               platform::media::MediaTime(takeFrames, framesPerSecond));
    for (int n = 1; n <= takeFrames; ++n) {
      SBCameraCapturedImage image = pictures[n % pictureCount];
      image.presentationTime = platform::media::MediaTime(n, framesPerSecond);
      writer->appendCapturedImage(image, nullptr);
    }
    bool done = false;
    writer->finishWritingWithCompletionHandler([&] { done = true; });
    benchsupport::runMainLoopUntil([&] { return done; });
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(takeFrames) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(WriteSixtySecondsOf1080pCameraFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
