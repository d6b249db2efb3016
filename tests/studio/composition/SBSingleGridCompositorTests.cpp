/*
 * Runs two grid compositors on solid-colour frames and reads single pixels back to see where each
 * one drew. Each test gives an instruction a source track and a cell, composes it with a frame
 * under the same track ID, then probes the 320 by 240 output inside and outside the cell. Cell
 * rectangles count y up from the bottom, while probes count rows down from the top.
 */
#include "studio/composition/SBGridFilterCompositionInstruction.h"
#include "studio/composition/SBGridFilterCompositor.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBSingleGridCompositor.h"
#include "studio/recording/SBRecordingMetadata.h"

#include "tests/studio/composition/CompositionRequests.h"

#include <gtest/gtest.h>

using platform::image::LazyImage;
using platform::media::MediaTime;

namespace {

std::shared_ptr<platform::media::PixelBuffer> singleGridCompositorSolid(QSize size, QColor colour) {
  return testsupport::bgraFrame(size, [=](int, int) { return colour; });
}

}  // namespace

TEST(SBSingleGridCompositorTests, PlacesTheTakeInItsCellOverTheBackgroundOrNothing) {
  for (const bool withBackground : {true, false}) {
    SCOPED_TRACE(withBackground);
    SBRecordingMetadata::CapturedFrameMeta meta;
    // The cell lands on output columns 160 to 319 and rows 120 to 239, with the 64 by 48 take
    // enlarged 2.5 times.
    meta.recordingFrame = QRectF(160, 0, 160, 120);  // bottom-right
    meta.recordingFrameCrop = QRectF(0, 0, 64, 48);
    auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
    instruction->setSourceTracks({2});
    instruction->setGridTrackID(2);
    instruction->setCapturedFrameMeta(meta.toDictionary());
    if (withBackground) {
      instruction->setBackgroundImage(LazyImage::withColor(Qt::blue).cropped(QRectF(0, 0, 320, 240)));
    }
    auto compositor = std::make_shared<SBSingleGridCompositor>();
    const auto output = testsupport::compose(*compositor, instruction, {320, 240}, MediaTime::zero(),
                                             {{2, singleGridCompositorSolid({64, 48}, Qt::red)}});
    ASSERT_TRUE(output);
    EXPECT_EQ(testsupport::colourAt(*output, 240, 180), QColor(Qt::red));
    EXPECT_EQ(testsupport::colourAt(*output, 161, 121), QColor(Qt::red));
    // Comparing packed rgba values makes alpha count: without a background the pixel must be fully
    // transparent, not merely black.
    EXPECT_EQ(testsupport::colourAt(*output, 80, 60).rgba(), withBackground ? QColor(Qt::blue).rgba() : 0u);
    EXPECT_FALSE(instruction->firstFrame().isEmpty());
  }
}

TEST(SBGridFilterCompositorTests, FiltersInsideTheCellOnly) {
  auto instruction = std::make_shared<SBGridFilterCompositionInstruction>();
  instruction->setSourceTracks({4});
  instruction->setFilter(std::make_shared<QXVideoCompositorFilter>(QXVideoCompositorFilter::Grayscale));
  // The output doubles the source, so this cell ends up on columns 0 to 159 and rows 120 to 239.
  instruction->setGridRect(QRectF(0, 0, 80, 60));  // bottom-left of a 160 by 120 source
  auto compositor = std::make_shared<SBGridFilterCompositor>();
  const auto output = testsupport::compose(*compositor, instruction, {320, 240}, MediaTime::zero(),
                                           {{4, singleGridCompositorSolid({160, 120}, QColor(200, 40, 40))}});
  ASSERT_TRUE(output);
  const QColor cell = testsupport::colourAt(*output, 80, 180);
  EXPECT_TRUE(cell.red() == cell.green() && cell.green() == cell.blue());
  EXPECT_EQ(testsupport::colourAt(*output, 240, 60), QColor(200, 40, 40));
  // Same row as the filtered probe, but ten columns past the cell's right edge at 160.
  EXPECT_EQ(testsupport::colourAt(*output, 170, 180), QColor(200, 40, 40));
  EXPECT_FALSE(instruction->firstFrame().isEmpty());
}
