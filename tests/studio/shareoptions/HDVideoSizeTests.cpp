// "720p Video" makes one size for a project whatever tile makes it: 720 pixels on the
// shorter side, measured on the file the photo library or the exports folder receives.
#include "platform/foundation/UserFolders.h"
#include "platform/net/Reachability.h"
#include "studio/shareoptions/SBAppLoginShareControl.h"
#include "studio/shareoptions/SBAppLoginWithShareController.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "tests/studio/shareoptions/ShareOptionsTestSupport.h"

#include <QDir>

#include <tuple>

using namespace shareoptionstest;

namespace {

// One project shape: the ratio and composite size the project is opened with, and the size the
// 720p file must have. The shorter side becomes 720 and the other follows in proportion, so 768 by
// 960 is scaled by 0.9375 to 720 by 900.
struct Layout {
  const char* name;
  int ratio;
  QSize composite;
  QSize made;
};

enum class Tile { EditorSave, CameraRoll, YouTube, SkipAndSave };

const char* tileName(Tile tile) {
  switch (tile) {
    case Tile::EditorSave:
      return "EditorSave";
    case Tile::CameraRoll:
      return "CameraRoll";
    case Tile::YouTube:
      return "YouTube";
    case Tile::SkipAndSave:
      return "SkipAndSave";
  }
  return "";
}

// Runs one layout with one tile per test. madeWith() takes the tile's own route to a finished file
// and returns its picture size. A step that times out returns an empty size, which equals none of
// the expected ones, so the comparison fails.
class HDVideoSizeTest : public ShareOptionsTest, public ::testing::WithParamInterface<std::tuple<Layout, Tile>> {
 protected:
  void SetUp() override {
    ShareOptionsTest::SetUp();
    hooks.loginWithShareScreen = [] { return SBAppLoginWithShareController::create(); };
    SBHostServices::install(hooks);
    // Reports a connection for whatever host is asked about, so the result does not hang on the
    // network of the machine running the test.
    platform::net::Reachability::setFlagSource(
        [](const QHostAddress&) { return platform::net::Reachability::Reachable; });
  }
  void TearDown() override {
    // The source is static and would outlast this test, so it is cleared again.
    platform::net::Reachability::setFlagSource({});
    ShareOptionsTest::TearDown();
  }
  bool inputBack() const { return !platform::ui::Application::shared().isIgnoringInteractionEvents(); }
  // A file without a video stream gives an empty size instead of a null dereference.
  static QSize pictureSize(const QString& file) {
    const testsupport::ProbedFile probed = testsupport::probeMediaFile(file);
    const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
    return picture ? QSize(picture->width, picture->height) : QSize();
  }
  // Makes the 720p video with `tile`; the size of the file it handed on, empty when none.
  QSize madeWith(Tile tile) {
    switch (tile) {
      case Tile::EditorSave:
        editorController->presentRenderOptionsFromFrame({});
        break;
      case Tile::CameraRoll:
        openGridOverProject().selectDestination(SBShareDestinations::CameraRoll);
        break;
      case Tile::YouTube: {
        openGridOverProject().selectDestination(SBShareDestinations::YouTube);
        // The notice names the exported file, so it has to be up before the name can be read from
        // it. Splitting at the quotation marks, part 1 is the text between the first two.
        if (!waitFor([&] { return shownAlert() && overlayHidden(); })) return {};
        // Without the app the file goes to the exports folder, named in the notice.
        const QString file = shownAlert()->message().section(QLatin1Char('"'), 1, 1);
        return pictureSize(QDir(platform::foundation::UserFolders::documents()).filePath(file));
      }
      case Tile::SkipAndSave: {
        editorController->performSegue(SBVocalyneEditorController::showLoginShareSegue);
        SBAppLoginWithShareController* screen = nullptr;
        // The assignment inside the condition is intended: it keeps the screen that was found for
        // the tap below.
        if (!waitFor([&] { return (screen = dynamic_cast<SBAppLoginWithShareController*>(presented())); })) return {};
        // Lays the new screen out first, so that the control has its place when the tap looks for
        // it.
        window->layoutIfNeeded();
        if (!driver.tap(screen->loginShareControl())) return {};
        break;
      }
    }
    // Shared by the three tiles that save to the photo library; YouTube has returned already,
    // because its file goes to the exports folder.
    if (!waitFor([&] { return librarySize() == 1 && inputBack(); })) return {};
    return savedVideoSize(0);
  }
};

TEST_P(HDVideoSizeTest, EveryTileMakesTheSameSizeForTheProjectsShape) {
  const auto& [layout, tile] = GetParam();
  openProjectWithATake(layout.ratio, layout.composite);
  EXPECT_EQ(madeWith(tile), layout.made);
}

// Three layouts times four tiles make twelve tests, named by joining both names, for example
// WideYouTube.
INSTANTIATE_TEST_SUITE_P(
    LayoutsAndTiles, HDVideoSizeTest,
    ::testing::Combine(::testing::Values(Layout{"Square", 0, {960, 960}, {720, 720}},
                                         Layout{"Wide", 1, {1280, 720}, {1280, 720}},
                                         Layout{"Portrait", 2, {768, 960}, {720, 900}}),
                       ::testing::Values(Tile::EditorSave, Tile::CameraRoll, Tile::YouTube, Tile::SkipAndSave)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + tileName(std::get<1>(info.param)); });

}  // namespace
