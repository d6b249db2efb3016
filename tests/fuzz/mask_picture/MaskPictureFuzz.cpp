// Mask pictures of shaped layouts, read and searched for their cells.
#include "studio/project/SBMaskPicture.h"
#include "studio/project/SBShapeExtractor.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

// Decodes the input as a mask and, unless the result is empty, runs the shape search on a framed
// copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& environment = fuzzsupport::FuzzEnvironment::shared();
  const QString path = environment.writeFile(QStringLiteral("mask.png"), fuzzsupport::bytes(data, size));
  static SBMaskPicture picture;
  const cv::Mat grey = picture.read(path);
  if (!grey.empty()) {
    // Two extra rows and columns leave a one-pixel border: a 10x6 mask sits at (1, 1) in 12x8. The
    // search gets only the inner view.
    const cv::Mat framed = picture.framedMatrix(grey.rows + 2, grey.cols + 2);
    cv::Mat searched = framed(cv::Rect(1, 1, grey.cols, grey.rows));
    grey.copyTo(searched);
    SBShapeExtractor::enclosingRectanglesForShapeInMatrix(searched);
  }
  picture.releaseLargeBuffers();
  return 0;
}
