#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/studio/recording/CameraScreenTestSupport.h"
#include "tests/studio/recording/ScreenPreviewStandIn.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"

#include <gtest/gtest.h>

using platform::foundation::DispatchQueue;
using platform::ui::PopTipView;

namespace {

class SBMainCameraViewTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    SBAsset::reloadManagedObjectContext();
    project = SBVocalyneAsset::vocalyneAssetWithGrid(projecttest::classicGridWithCells(4));
    // A failure here skips the test body, but TearDown still runs; it can use screen because the
    // member initialisers have built that already.
    ASSERT_TRUE(project);
    testsupport::runLoopFor(0.05);
    SBVocalyneSettings::sharedSettings().setInputMonitorOn(false);
    camerascreentest::showOnSyntheticCamera(screen, *window);
  }
  void TearDown() override {
    // Teardown reports through a handler, so it is waited for before the context is reloaded. The
    // handler holds its own copy of the flag.
    const testsupport::CompletionFlag torn;
    screen->cameraView().teardownWithCompletionHandler([torn] { torn.set(); });
    torn.wait();
    SBAsset::reloadManagedObjectContext();
  }

  // Starts camera and preview for the second cell; (success, loaded) once reported.
  std::pair<bool, bool> start() {
    // Stays empty until the handler runs, which keeps "no answer yet" apart from an answer of
    // false. If the wait runs out, the expectation fails and {false, false} is returned.
    std::optional<std::pair<bool, bool>> reported;
    const QRectF projectFrame(QPointF(), project->dimension());
    screen->startCameraForFrame(projectFrame, project->clipAssetAtIndex(1)->frame(), [&](bool success, bool loaded) {
      reported = {success, loaded};
    });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return reported.has_value(); }));
    return reported.value_or(std::pair{false, false});
  }

  std::shared_ptr<SBVocalyneAsset> project;
  std::vector<std::shared_ptr<ScreenPreviewStandIn>> previews;
  // Members are initialised in the order they are declared: screen reads window->bounds() and
  // driver takes *window, so window has to stay above both.
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<SBMainCameraView> screen = std::make_shared<SBMainCameraView>(
      window->bounds(),
      [this](const QRectF& frame) { return previews.emplace_back(std::make_shared<ScreenPreviewStandIn>(frame)); });
  platform::ui::TestDriver driver{*window};
};

TEST_F(SBMainCameraViewTest, StartingShowsTheLiveCameraBetweenTheBars) {
  EXPECT_EQ(start(), (std::pair{true, true}));
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_TRUE(previews[0]->view->isDescendantOf(screen->cameraView()));
  EXPECT_TRUE(screen->cameraView().captureSession()->isRunning());
  // Without its preview the screen shows what the camera films, between the bars.
  previews[0]->view->setHidden(true);
  ASSERT_TRUE(testsupport::advanceCapture(*device, *screen->cameraView().captureSession(), 0.5));
  const QImage shot = driver.screenshot();
  EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::black));

  // A second start replaces the preview.
  EXPECT_EQ(start(), (std::pair{true, true}));
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(previews[0]->view->superview(), nullptr);
}

namespace {
// The smallest rectangle holding the runs of 40 and more pure white pixels: the project
// preview's background, not the white of the bars' thin icons.
QRect whiteArea(const QImage& shot) {
  // Starts null: uniting it with the first run gives that run alone, and a shot without a long run
  // returns an empty rectangle.
  QRect area;
  for (int y = 0; y < shot.height(); ++y) {
    int run = 0;
    for (int x = 0; x < shot.width(); ++x) {
      run = shot.pixel(x, y) == qRgb(255, 255, 255) ? run + 1 : 0;
      // From its 40th pixel on, a run is united again at each step as it grows. White from x = 10
      // to x = 59 first counts at x = 49, as 40 pixels from 10, and ends as 50 pixels from 10.
      if (run >= 40) area |= QRect(x - run + 1, y, run, 1);
    }
  }
  return area;
}

// Lightness goes from 0 to 255, so this leaves a little room above pure black.
bool nearlyBlack(const QColor& colour) { return colour.lightness() < 12; }
}  // namespace

// Phone windows and a wide desktop window: the project sits between the top bar and the
// time display above the bottom bar, and the camera shows nowhere around it, neither
// once the preview plays nor while it is still loading (no preview drawn yet).
TEST_F(SBMainCameraViewTest, TheProjectStaysBetweenTheBarsAndTheCameraShowsOnlyThroughIt) {
  for (const QSize size : {QSize(375, 667), QSize(360, 800), QSize(1280, 720)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    // One screen serves all three sizes. The window is resized first because the screen takes its
    // frame from the window's bounds.
    window->setFrame(QRectF(QPointF(), size));
    screen->setFrame(window->bounds());
    ASSERT_EQ(start(), (std::pair{true, true}));
    ASSERT_TRUE(testsupport::advanceCapture(*device, *screen->cameraView().captureSession(), 0.5));
    // Animations and layout are settled before the shot, so that the rectangle is measured at its
    // final place.
    driver.finishAnimations();
    window->layoutIfNeeded();
    // Hides the fixture's member of the same name: until the end of the loop body, project is the
    // white rectangle found in the screenshot.
    const QRect project = whiteArea(driver.screenshot());
    ASSERT_FALSE(project.isEmpty());
    EXPECT_GE(project.top(), SBMainCameraView::topBarHeight);
    EXPECT_LE(project.bottom(), size.height() - SBMainCameraView::bottomBarHeight - 30) << "over the time display";
    // The room: the screen less the bars' room above and below, kept alike to stay centred.
    const int room = size.height() - 2 * (SBMainCameraView::bottomBarHeight + 30);
    // Filling one direction is enough, with 22 to spare: in the 375 wide window a width of 353
    // passes whatever the height.
    EXPECT_TRUE(project.width() >= size.width() - 22 || project.height() >= room - 22)
        << "the project takes the room it has: " << project.width() << "x" << project.height();

    // Hiding the preview stands for the loading state. It also takes away the white that
    // whiteArea() looks for, so the rectangle measured before is used for the probes.
    previews.back()->view->setHidden(true);
    const QImage loading = driver.screenshot();
    EXPECT_FALSE(nearlyBlack(loading.pixelColor(project.center()))) << "the camera shows through the project";
    const int middleY = project.center().y(), middleX = project.center().x();
    for (const QPoint outside : {QPoint(project.left() - 3, middleY), QPoint(project.right() + 3, middleY),
                                 QPoint(middleX, project.top() - 3), QPoint(middleX, project.bottom() + 3)}) {
      // A project that reaches the window's edge puts a probe outside the image, where there is no
      // pixel to read: with left() at 0 the left probe is at x = -3.
      if (!loading.rect().contains(outside)) continue;
      EXPECT_TRUE(nearlyBlack(loading.pixelColor(outside))) << "camera at " << outside.x() << "," << outside.y() << ": "
                                                            << loading.pixelColor(outside).name().toStdString();
    }
  }
}

TEST_F(SBMainCameraViewTest, APreviewThatDoesNotPlayIsTornDownAndTheStartFails) {
  SBMainCameraView::PreviewFactory silent = [this](const QRectF& frame) {
    auto preview = std::make_shared<ScreenPreviewStandIn>(frame);
    preview->plays = false;
    return previews.emplace_back(preview);
  };
  // start() and TearDown go through the member screen, so from here on both work on this one with
  // its silent preview.
  screen = std::make_shared<SBMainCameraView>(window->bounds(), silent);
  window->addSubview(screen);
  // The two answers are independent: loaded is still true although the start as a whole failed.
  EXPECT_EQ(start(), (std::pair{false, true}));
  EXPECT_EQ(previews.back()->teardowns, 1);
}

TEST_F(SBMainCameraViewTest, OneTipAtATime) {
  const QRectF target(300, 600, 40, 40);
  screen->showTipWithMessage(QStringLiteral("Tap to record"), target, PopTipView::Direction::Up);
  ASSERT_NE(screen->popTip(), nullptr);
  auto* first = screen->popTip();
  screen->showTipWithMessage(QStringLiteral("Another"), target, PopTipView::Direction::Up);
  // The same address and the unchanged text show that the second request neither replaced the tip
  // nor rewrote it.
  EXPECT_EQ(screen->popTip(), first) << "a second tip waits for the first to go";
  EXPECT_EQ(first->text(), QStringLiteral("Tap to record"));

  // The tip's animation is finished first, so that the tap lands on the bubble at its final place.
  platform::ui::Animator::shared().finishAll();
  ASSERT_TRUE(driver.tapAt(first->convertPoint(first->bubbleRect().center(), nullptr)));
  EXPECT_EQ(screen->popTip(), nullptr) << "a tap on the tip closes it";
  screen->showTipWithMessage(QStringLiteral("Another"), target, PopTipView::Direction::Up);
  ASSERT_NE(screen->popTip(), nullptr);
  screen->hideTip();
  EXPECT_EQ(screen->popTip(), nullptr);
}

}  // namespace
