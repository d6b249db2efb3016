/*
 * Renders the loading overlay over a white backdrop and judges it by its pixels: the dimming, the
 * white text with its shadow, and the spinner above the text. Overlay and backdrop share origin
 * and size, so frames taken from the overlay can be used directly to cut areas out of the picture.
 */
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/editor/SBVocalyneEditorLoadView.h"
#include "tests/support/ImageProbe.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

TEST(SBVocalyneEditorLoadViewTests, ADarkOverlayWithAWhiteSpinnerAndAShadowedLoadingText) {
  auto window = std::make_shared<Window>();
  auto backdrop = std::make_shared<View>(QRectF(0, 0, 320, 240));
  backdrop->setBackgroundColor(Qt::white);
  window->addSubview(backdrop);
  auto overlay = std::make_shared<SBVocalyneEditorLoadView>(QRectF(0, 0, 320, 240));
  // Called by hand because the overlay is built in code and no nib is loaded.
  overlay->awakeFromNib();
  backdrop->addSubview(overlay);
  overlay->activityIndicatorView().startAnimating();

  EXPECT_EQ(TestDriver(*window).findByText("Loading Preview..."), &overlay->loadingLabel());
  const QImage picture = Renderer::image(*backdrop);
  // Black at 80 % leaves a fifth of the white: 255 * 0.2 = 51, with a tolerance of 6.
  EXPECT_TRUE(testsupport::near(QColor(51, 51, 51), 6)(picture.pixelColor(5, 5))) << "black at 80 % over white";
  const QRectF text = overlay->loadingLabel().frame();
  const QImage textArea = picture.copy(text.toRect());
  // The dimmed background is about 51, so grey above 220 can be counted as text and grey below 30
  // as shadow.
  const QRect ink = testsupport::boundsWhere(textArea, [](const QColor& p) { return qGray(p.rgb()) > 220; });
  const QRect shadow = testsupport::boundsWhere(textArea, [](const QColor& p) { return qGray(p.rgb()) < 30; });
  ASSERT_FALSE(ink.isEmpty()) << "white text";
  ASSERT_FALSE(shadow.isEmpty()) << "a dark shadow beneath it";
  EXPECT_EQ(shadow.bottomRight() - ink.bottomRight(), QPoint(1, 1)) << "the shadow falls one point right and down";
  const QRectF spinner = overlay->activityIndicatorView().frame();
  EXPECT_LT(spinner.bottom(), text.top());
  EXPECT_EQ(overlay->activityIndicatorView().color(), QColor(Qt::white));
  EXPECT_GT(
      testsupport::countWhere(picture.copy(spinner.toRect()), [](const QColor& p) { return qGray(p.rgb()) > 150; }),
      20);
}

}  // namespace
