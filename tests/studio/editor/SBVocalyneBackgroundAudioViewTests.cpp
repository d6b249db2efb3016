/*
 * Presses a button view over a white backdrop and reads rendered pixels to follow its background
 * from dark to red and back, then checks that the press counted as one selection.
 */
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Window.h"
#include "studio/editor/SBVocalyneBackgroundAudioView.h"
#include "tests/support/ImageProbe.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

TEST(SBVocalyneBackgroundAudioViewTests, APressTurnsItRedAndTheReleaseBackToDarkBlack) {
  auto window = std::make_shared<Window>();
  auto backdrop = std::make_shared<View>(QRectF(0, 0, 200, 100));
  backdrop->setBackgroundColor(Qt::white);
  window->addSubview(backdrop);
  auto button = std::make_shared<SBVocalyneBackgroundAudioView>(QRectF(20, 20, 100, 40));
  // The view is built in code here, so the setup that follows loading from a nib has to be called
  // by hand.
  button->awakeFromNib();
  backdrop->addSubview(button);
  int selections = 0;
  button->addAction(TouchUpInside, [&](Control&) { ++selections; });
  TestDriver driver(*window);
  // A spot of the button's background between its two images.
  const auto background = [&] { return Renderer::image(*backdrop).pixelColor(70, 40); };
  const auto corner = [&] { return Renderer::image(*backdrop).pixelColor(20, 20); };
  const QColor darkOverWhite(51, 51, 51);

  EXPECT_TRUE(testsupport::near(darkOverWhite, 6)(background()));
  EXPECT_GT(qGray(corner().rgb()), 200) << "rounded corners let the white through";
  EXPECT_FALSE(button->actionImageView().image().isNull());
  EXPECT_FALSE(button->speakerImageView().image().isNull());

  // The backdrop starts at the window's origin, so (70, 40), the button's centre, is the same
  // point for the touch and for the pixel.
  window->sendTouch(Window::TouchPhase::Began, {70, 40});
  // The colour is polled, since it need not have changed by the time the touch returns.
  EXPECT_TRUE(driver.waitFor([&] { return testsupport::near(QColor(237, 28, 52), 6)(background()); }))
      << "a press turns it red";
  window->sendTouch(Window::TouchPhase::Ended, {70, 40});
  EXPECT_TRUE(driver.waitFor([&] { return testsupport::near(darkOverWhite, 6)(background()); }));
  EXPECT_EQ(selections, 1);
}

}  // namespace
