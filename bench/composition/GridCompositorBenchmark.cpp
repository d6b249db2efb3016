// One output frame of a 3 × 3 grid at 1920 × 1080 in 4:2:0, on one core: the merge
// compositor placing a 1280 × 720 camera take into its cell over the composite so far,
// and the renderer drawing the back frame and nine takes, one per cell. Also one frame
// of a final render: the grid video at 1920 × 1080 in BGRA with a watermark, with and
// without a filter.
#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoCompositionRenderContext.h"
#include "studio/composition/SBAppCubriloCompositor.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBGridMergeCompositor.h"
#include "studio/composition/SBYuvRenderer.h"
#include "studio/recording/SBRecordingMetadata.h"

#include "bench/support/BenchmarkMain.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <cstring>
#include <future>

using platform::media::MediaTime;
using platform::media::PixelBuffer;
using platform::media::PixelFormat;

namespace {

const QSize renderSize(1920, 1080);
const QSize cameraSize(1280, 720);
const QSizeF cellSize(640, 360);

// A frame with a diagonal ramp in luma and chroma, so copies are not of constant memory.
std::shared_ptr<PixelBuffer> patternFrame(QSize size) {
  auto frame = PixelBuffer::create(size, PixelFormat::YCbCr420BiPlanarVideoRange);
  PixelBuffer::ScopedLock lock(*frame, PixelBuffer::LockMode::ReadWrite);
  for (int plane = 0; plane < 2; ++plane) {
    for (int y = 0; y < frame->heightOfPlane(plane); ++y) {
      std::uint8_t* row = frame->baseAddress(plane) + y * frame->bytesPerRow(plane);
      for (std::size_t x = 0; x < frame->bytesPerRow(plane); ++x) row[x] = std::uint8_t(16 + (x + y) % 220);
    }
  }
  return frame;
}

// Cell `index` of the 3 × 3 grid in bottom-left project pixels.
QRectF cell(int index) {
  return QRectF(index % 3 * cellSize.width(), (2 - index / 3) * cellSize.height(), cellSize.width(), cellSize.height());
}

// Composes one frame per iteration and waits for it.
void composeFrames(benchmark::State& state, SBAppVideoCompositor& compositor,
                   const std::shared_ptr<platform::media::VideoCompositionInstruction>& instruction,
                   const std::map<int, std::shared_ptr<PixelBuffer>>& frames, PixelFormat outputFormat) {
  auto composition = std::make_shared<platform::media::VideoComposition>();
  composition->renderSize = renderSize;
  composition->instructions = {instruction};
  const auto context = platform::media::VideoCompositionRenderContext::create(composition, outputFormat);
  compositor.renderContextChanged(context);
  int64_t frame = 0;
  for (auto _ : state) {
    std::promise<void> done;
    compositor.startVideoCompositionRequest(std::make_shared<platform::media::AsynchronousVideoCompositionRequest>(
        context, MediaTime(frame++, 30), instruction, frames,
        [&done](platform::media::AsynchronousVideoCompositionRequest::Result) { done.set_value(); }));
    done.get_future().wait();
  }
}

void BM_MergeCompositorNineCellFrame(benchmark::State& state) {
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = 4;
  meta.recordingFrame = cell(4);
  meta.width = renderSize.width();
  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  instruction->setSourceTracks({1, 2});
  instruction->setBackTrackID(1);
  instruction->setGridTrackID(2);
  instruction->setBackTrackDuration(MediaTime(60, 1));
  instruction->setGridRect(cell(4));
  instruction->setCapturedFrameMeta(meta.toDictionary());
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  composeFrames(state, *compositor, instruction, {{1, patternFrame(renderSize)}, {2, patternFrame(cameraSize)}},
                PixelFormat::YCbCr420BiPlanarVideoRange);
}

void BM_FinalRenderFrame(benchmark::State& state) {
  auto instruction = std::make_shared<SBVideoCompositionInstruction>();
  instruction->setSourceTracks({1});
  instruction->setFilterType(int(state.range(0)));
  QImage watermark(400, 100, QImage::Format_ARGB32_Premultiplied);
  watermark.fill(QColor(255, 255, 255, 128));
  instruction->setWatermark(platform::image::LazyImage::withBitmap(watermark));
  const auto source = PixelBuffer::create(renderSize, PixelFormat::BGRA32);
  auto compositor = std::make_shared<SBAppCubriloCompositor>();
  composeFrames(state, *compositor, instruction, {{1, source}}, PixelFormat::BGRA32);
}

void BM_RendererBackAndNineTakes(benchmark::State& state) {
  const auto back = patternFrame(renderSize);
  const auto take = patternFrame(cameraSize);
  const auto output = PixelBuffer::create(renderSize, PixelFormat::YCbCr420BiPlanarVideoRange);
  SBYuvRenderer renderer;
  renderer.attachedPixelBuffer(output);
  // The centred 16:9 crop of a 16:9 take is the whole take.
  for (auto _ : state) {
    renderer.renderPixelBuffer(back.get(), {}, 4, {0, 0}, QSizeF(renderSize), false);
    for (int i = 0; i < 9; ++i) {
      const QRectF r = cell(i);
      renderer.renderPixelBuffer(take.get(), {}, 4, {r.x(), renderSize.height() - r.bottom()}, r.size(), false);
    }
  }
}

}  // namespace

BENCHMARK(BM_MergeCompositorNineCellFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RendererBackAndNineTakes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinalRenderFrame)
    ->ArgName("filterType")
    ->Arg(QXVideoCompositorFilter::None)
    ->Arg(QXVideoCompositorFilter::Sepia)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One core: OpenCV's own worker threads stay idle.
const benchsupport::Preparation oneCore([] {
  cv::setNumThreads(0);
  return true;
});
