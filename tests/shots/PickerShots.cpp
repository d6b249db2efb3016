// Screenshots of the studio's photo-library picker in a real window, for the closing
// notes: the grid of a library's pictures with the album tip of the first opening,
// then with one picture chosen, and the album list. Not a
// test: run it through scripts/shots, which gives it a virtual display and the folder
// to write to ($VOCALYNE_SHOTS_DIR).
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/picker/SBMediaPickerController.h"
#include "tests/shots/ShotFile.h"
#include "tests/studio/share/picker/PickerTestSupport.h"

#include <QGuiApplication>

namespace {

class PickerShots : public pickertest::PickerTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    PickerTest::SetUp();
    host = std::make_unique<platform::ui::WindowHost>(window);
    host->setTitle(QStringLiteral("Vocalyne"));
    host->show();
    ASSERT_TRUE(driver.waitFor([&] { return host->isExposed(); }));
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

}  // namespace
