// Screenshot of the start menu while the unfinished project is saved for later: the
// project card's progress overlay. Not a test: run it through scripts/shots.
#include "platform/ui/render/WindowHost.h"
#include "tests/shots/ShotFile.h"
#include "tests/studio/start/EditLaterSaveTestSupport.h"

#include <QGuiApplication>

namespace {

class SaveForLaterShots : public savetest::SBVocalyneEditLaterSaveTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBVocalyneEditLaterSaveTest::SetUp();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    host.reset();
    SBVocalyneEditLaterSaveTest::TearDown();
  }

  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(SaveForLaterShots, TheProjectCardWhileTheProjectIsSaved) {
  signIn();
  serveSave();
  createUnfinishedProject();
  saveFromStartMenu();
  ASSERT_TRUE(menu->isRendering());
  window->layoutIfNeeded();
  testsupport::runLoopFor(0.3);
  saveShot(*host, QStringLiteral("save-for-later"));
  runUntilEnded();
}

}  // namespace
