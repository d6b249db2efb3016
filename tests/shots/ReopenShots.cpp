// Screenshot of the start menu after a collaborate link named a post whose data cannot
// be trusted: the working project stays and the import error shows. Not a test: run
// it through scripts/shots.
#include "platform/ui/render/WindowHost.h"
#include "tests/shots/ShotFile.h"
#include "tests/studio/start/ReopenTestSupport.h"

#include <QGuiApplication>

namespace {

class ReopenShots : public reopentest::SBVocalyneProjectReopenTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBVocalyneProjectReopenTest::SetUp();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    host.reset();
    SBVocalyneProjectReopenTest::TearDown();
  }

  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(ReopenShots, TheImportErrorOverTheWorkingProject) {
  auto working = SBVocalyneAsset::vocalyneAssetWithGrid(projecttest::classicGridWithCells(4));
  ASSERT_TRUE(working);
  rendertest::recordEarlierTake(*working, 0, 1, Qt::blue);
  settleAudio(*working);
  QVariantMap endless = appData();
  endless.insert("duration_", 100000);
  servePost(endless);
  openLink();
  ASSERT_EQ(alertTitle(), "Import");
  window->layoutIfNeeded();
  testsupport::runLoopFor(0.3);
  saveShot(*host, QStringLiteral("reopen-import-error"));
}

}  // namespace
