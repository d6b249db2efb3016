/*
 * Checks a scroll view that scales its zoomed view to fit with a margin and keeps it centred. The
 * first test compares the computed size, scale and position for several shapes. The second pinches
 * past the fitted scale to see the border insets, then checks that the end of a zoom applies the
 * manual zoom switch.
 */
#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBCenteredScrollView.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

struct Fit {
  QSizeF original;
  QSizeF frame;
  QSizeF fitted;
  double scale;
};

TEST(SBCenteredScrollViewTest, FitsTheZoomedViewWithATwentyPointMarginAndCentresIt) {
  // The fitted size keeps the proportions and drops fractions: 1024 x 576 in a width of 375 gives
  // a height of 210.9, cut to 210. Twenty points are then taken off each side and the smaller
  // ratio wins: 190 / 576 is less than 355 / 1024.
  const Fit fits[] = {
      {{1024, 1024}, {375, 500}, {375, 375}, 355.0 / 1024},
      {{1024, 576}, {375, 500}, {375, 210}, 190.0 / 576},
      {{576, 1024}, {375, 500}, {281, 500}, 261.0 / 576},
      {{1024, 1024}, {1024, 1024}, {1024, 1024}, 1004.0 / 1024},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(QStringLiteral("%1x%2 in %3x%4")
                     .arg(fit.original.width())
                     .arg(fit.original.height())
                     .arg(fit.frame.width())
                     .arg(fit.frame.height())
                     .toStdString());
    EXPECT_EQ(SBCenteredScrollView::sizeByScalingZoomViewProportionallyFromSize(fit.original, fit.frame), fit.fitted);
    auto scrollView = std::make_shared<SBCenteredScrollView>(QRectF(QPointF(), fit.frame));
    auto zoomed = std::make_shared<View>(QRectF(QPointF(), fit.original));
    scrollView->addSubview(zoomed);
    scrollView->setCurrentZoomView(zoomed);
    scrollView->setZoomViewOriginalSize(fit.original);
    scrollView->setupBestLookingZoomScaleForZoomView();
    scrollView->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), fit.scale);
    // The fitted scale is also the minimum, so the view cannot rest at a smaller size.
    EXPECT_DOUBLE_EQ(scrollView->minimumZoomScale(), fit.scale);
    EXPECT_DOUBLE_EQ(scrollView->bestLookingZoomSize(), fit.scale);
    const QRectF shown = zoomed->frame();
    EXPECT_NEAR(shown.center().x(), fit.frame.width() / 2, 1e-9);
    EXPECT_NEAR(shown.center().y(), fit.frame.height() / 2, 1e-9);
  }
}

TEST(SBCenteredScrollViewTest, APinchBeyondTheFrameAddsBorderInsetsAndAnEndedZoomHonoursTheManualZoomSwitch) {
  Window window;
  auto scrollView = std::make_shared<SBCenteredScrollView>(QRectF(0, 0, 375, 500));
  auto zoomed = std::make_shared<View>(QRectF(0, 0, 1024, 1024));
  scrollView->addSubview(zoomed);
  scrollView->setCurrentZoomView(zoomed);
  scrollView->setContentBorderInset(12);
  window.addSubview(scrollView);
  // The original size is not set in this test, yet the scale still comes out as 355 / 1024.
  scrollView->setupBestLookingZoomScaleForZoomView();
  window.layoutIfNeeded();
  TestDriver driver(window);

  // 355 points square grows to 461.5: wider than the view, still shorter than it.
  ASSERT_TRUE(driver.pinch(*scrollView, 1.3));
  EXPECT_NEAR(scrollView->zoomScale(), 1.3 * 355.0 / 1024, 1e-6);
  // 461.5 exceeds the width of 375 but not the height of 500, so the border is added left and
  // right alone.
  EXPECT_EQ(scrollView->contentInset(), QMarginsF(12, 0, 12, 0));

  scrollView->setShouldDisableManualZoom(true);
  EXPECT_FALSE(scrollView->pinchGestureRecognizer().isEnabled());
  // Turned on again by hand, because the pinch needs a working recognizer; when the zoom ends, the
  // switch must turn it off once more.
  scrollView->pinchGestureRecognizer().setEnabled(true);
  ASSERT_TRUE(driver.pinch(*scrollView, 0.5));
  EXPECT_FALSE(scrollView->pinchGestureRecognizer().isEnabled());
}

}  // namespace
