// Screenshots of the studio's photo-library picker in a real window, for the closing
// notes: the grid of a library's pictures with the album tip of the first opening,
// then with one picture chosen, and the album list; a video's preview and the menu
// of a long press. Not a
// test: run it through scripts/shots, which gives it a virtual display and the folder
// to write to ($VOCALYNE_SHOTS_DIR).
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/picker/SBMediaPickerController.h"
#include "studio/share/picker/SBVideoPickerPreviewController.h"
#include "studio/share/picker/SBVideoPickerPreviewView.h"
#include "tests/shots/ShotFile.h"
#include "tests/studio/share/picker/PickerTestSupport.h"

#include <QGuiApplication>

namespace {

class PickerShots : public pickertest::PickerTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    PickerTest::SetUp();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    PickerTest::TearDown();
    host.reset();
  }
  void shoot(const QString& name) {
    settle();
    testsupport::runLoopFor(0.5);
    driver.finishAnimations();
    saveShot(*host, name);
  }

  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(PickerShots, TheItemGridAndTheAlbumList) {
  const QColor colours[] = {QColor(237, 28, 52),  QColor(61, 152, 212), QColor(60, 180, 90),  QColor(250, 190, 40),
                            QColor(150, 80, 200), QColor(30, 200, 200), QColor(240, 120, 30), QColor(90, 90, 90)};
  int n = 0;
  for (const QColor& colour : colours) {
    const QString album = n < 3 ? QStringLiteral("Holidays/") : n < 5 ? QStringLiteral("Band/") : QString();
    writePicture(QStringLiteral("Pictures/%1picture%2.png").arg(album).arg(n), {120, 90}, colour);
    ++n;
  }
  SBVocalyneSettings::sharedSettings().setDidShowChangeAlbumOnboard(false);
  auto picker = SBMediaPickerController::create();
  picker->setMediaItemDelegate(opener);
  auto stack = std::make_shared<platform::ui::NavigationController>(picker);
  platform::ui::NavigationBar& bar = stack->navigationBar();
  bar.style().kind = platform::ui::BarStyle::Kind::Black;
  bar.style().barTintColor = Qt::black;
  bar.style().tintColor = Qt::white;
  bar.applyStyle();
  opener->present(stack, false);
  settle();
  ASSERT_TRUE(driver.waitFor([&] { return picker->popTip() != nullptr; }));
  shoot(QStringLiteral("picker-first-opening"));
  ASSERT_TRUE(tap(QStringLiteral("picture3.png")));
  shoot(QStringLiteral("picker-item-grid"));
  picker->didSelectAlbumButton();
  shoot(QStringLiteral("picker-album-list"));
}

TEST_F(PickerShots, TheVideoPreviewAndTheLongPressMenu) {
  writeVideo(QStringLiteral("Videos/take.mov"), 80, 10, {320, 180}, QColor(61, 152, 212));
  writePicture(QStringLiteral("Pictures/cover.png"), {160, 120}, QColor(250, 190, 40));
  SBVocalyneSettings::sharedSettings().setDidShowChangeAlbumOnboard(true);
  auto picker = SBMediaPickerController::create();
  picker->setIsVideoImportType(true);
  picker->setMediaItemDelegate(opener);
  opener->present(std::make_shared<platform::ui::NavigationController>(picker), false);
  settle();
  ASSERT_TRUE(tap(QStringLiteral("take.mov")));
  auto* stack = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
  ASSERT_NE(stack, nullptr);
  auto* preview = dynamic_cast<SBVideoPickerPreviewController*>(stack->topViewController());
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(driver.waitFor([&] { return preview->videoDetailView().movieView().playing(); }));
  // Played to the end, the controls come back.
  for (int step = 0; step < 850; ++step) device->advance(0.01);
  ASSERT_TRUE(driver.waitFor([&] { return preview->didReachEnd(); }));
  shoot(QStringLiteral("picker-video-preview"));
  ASSERT_TRUE(tap(QStringLiteral("Close")));
  platform::ui::View* cell = driver.find(QStringLiteral("take.mov"));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver.longPress(*cell));
  settle();
  shoot(QStringLiteral("picker-long-press"));
}

}  // namespace
