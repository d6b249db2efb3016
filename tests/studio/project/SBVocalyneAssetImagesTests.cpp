/*
 * Checks the pictures a project draws, namely cell tints, backgrounds, frame overlays and posters,
 * by sampling single pixels at cell centres and near the border. Cell frames are in project
 * coordinates, so a sample point is scaled when the picture is smaller than the project. Two tests
 * go further, one through the image filter hook and one through the asynchronous question whether
 * a recording is black. Host hooks, the video inspector and the bundle's resource root are global,
 * so teardown resets all three before the base fixture's own teardown.
 */
#include "platform/foundation/Bundle.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/studio/project/ProjectTestSupport.h"

#include <QImage>

using projecttest::ProjectTest;

namespace {

// The tints of cells 0 to 3 in that order. They are compared exactly, so a change to the project's
// palette has to be repeated here.
const QColor assetImagesRed(255, 0, 29), blue(0, 35, 186), green(132, 206, 0), orange(255, 168, 0);

class SBVocalyneAssetImagesTest : public ProjectTest {
 protected:
  void TearDown() override {
    SBHostServices::install({});
    SBVocalyneAsset::setVideoInspector(nullptr);
    platform::foundation::Bundle::setMainResourceRoot(resourceRoot_);
    ProjectTest::TearDown();
  }
  // toPoint rounds to the nearest pixel, so a centre at 320.5 reads pixel 321.
  static QColor pixel(const platform::image::Image& image, QPointF at) {
    return image.uprightBitmap().pixelColor(at.toPoint());
  }
  // The scale maps project coordinates to the picture being sampled, such as 0.5 for a poster half
  // as wide as the project.
  static QPointF centreOf(const std::shared_ptr<SBClipAsset>& clip, double scale = 1) {
    return clip->frame().center() * scale;
  }
  // No file is written. An audio URL is enough for these pictures to treat the cell as recorded.
  void record(const std::shared_ptr<SBClipAsset>& clip) { clip->setAudioURL(clip->generateNewAudioURL()); }

 private:
  // Read while the fixture is constructed, before a test body can point the bundle at its own
  // folder, so that TearDown can put the earlier root back.
  const QString resourceRoot_ = platform::foundation::Bundle::main().resourceRoot();
};

}  // namespace

TEST_F(SBVocalyneAssetImagesTest, TintsColourEachCellInCellOrder) {
  auto project = createProject(4);
  const platform::image::Image tint = project->colorTintImage();
  EXPECT_EQ(tint.size(), project->dimension());
  const QList<QColor> expected{assetImagesRed, blue, green, orange};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel(tint, centreOf(project->clipAssetAtIndex(i))), expected[i]) << i;

  const platform::image::Image third = project->colorTintImageForCilpAsset(project->clipAssetAtIndex(2));
  EXPECT_EQ(pixel(third, centreOf(project->clipAssetAtIndex(2))), green);
  // Only that clip's cell is tinted: the other cells and the borders stay transparent.
  for (int i : {0, 1, 3}) EXPECT_EQ(pixel(third, centreOf(project->clipAssetAtIndex(i))).alpha(), 0) << i;
  EXPECT_EQ(pixel(third, QPointF(1, 1)).alpha(), 0);
}

// Cell 9 repeats the colour of cell 0 and cell 10 that of cell 1, which fits a cycle of nine
// colours. A cycle of the four named above would give blue for cell 9, since 9 % 4 = 1.
TEST_F(SBVocalyneAssetImagesTest, TintsGoRoundThePaletteForLargeLayouts) {
  auto project = createProject(12);
  auto tenth = project->clipAssetAtIndex(9);
  EXPECT_EQ(pixel(project->colorTintImageForCilpAsset(tenth), centreOf(tenth)), assetImagesRed);
  EXPECT_EQ(pixel(project->colorTintImage(), centreOf(project->clipAssetAtIndex(10))), blue);
}

TEST_F(SBVocalyneAssetImagesTest, BackgroundsAreColoursOrShippedPatterns) {
  auto project = createProject(2);
  // A plain colour is written as red:green:blue:alpha, with the colour parts from 0 to 255 and the
  // alpha from 0 to 1.
  project->setBackgroundColor("0:0:255:1.000000");
  EXPECT_EQ(pixel(project->backgroundImage(), QPointF(3, 3)), QColor(Qt::blue));

  // A pattern of two colours, left half black, right half white.
  const QString resources = home.path() + "/resources";
  QDir().mkpath(resources);
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 32; ++x) picture.setPixelColor(x, y, Qt::black);
  }
  // Both files hold the same picture, so the different backgrounds below come from the names
  // alone: the ending "Scaled" asks for stretching instead of tiling. JPEG does not keep colours
  // exact, which is why lightness is compared with limits.
  ASSERT_TRUE(picture.save(resources + "/stylePackHalves.jpg", "JPG", 100));
  ASSERT_TRUE(picture.save(resources + "/stylePackHalvesScaled.jpg", "JPG", 100));
  platform::foundation::Bundle::setMainResourceRoot(resources);

  project->setBackgroundColor("stylePackHalves");
  const platform::image::Image tiledBackground = project->backgroundImage();
  EXPECT_EQ(tiledBackground.size(), project->dimension());
  // Tiles are 64 pixels wide, so x = 74 is column 10 of the second tile, in the black half, and x
  // = 114 is column 50, in the white half.
  EXPECT_LT(pixel(tiledBackground, QPointF(64 + 10, 10)).lightness(), 40) << "the pattern repeats";
  EXPECT_GT(pixel(tiledBackground, QPointF(64 + 50, 10)).lightness(), 215);

  project->setBackgroundColor("stylePackHalvesScaled");
  const platform::image::Image scaled = project->backgroundImage();
  // Stretched over a width of 1280, the black half ends at 640, between the two sample points.
  EXPECT_LT(pixel(scaled, QPointF(600, 600)).lightness(), 40) << "the picture fills the project";
  EXPECT_GT(pixel(scaled, QPointF(700, 600)).lightness(), 215);

  // The name starts like a pattern but contains path steps, so a look at the prefix alone would
  // let it through. The background falls back to white.
  project->setBackgroundColor("stylePack/../../Model");
  EXPECT_EQ(pixel(project->backgroundImage(), QPointF(3, 3)), QColor(Qt::white)) << "only shipped pattern names";
}

TEST_F(SBVocalyneAssetImagesTest, ClassicOverlaysOpenRecordedCellsForExport) {
  auto project = createProject(2);
  record(project->clipAssetAtIndex(0));
  // The studio overlay is open over both cells. The export overlay is open over the recorded cell
  // and covers the empty one with the background, which is white unless set.
  const platform::image::Image studio = project->customFrameOverlayImage();
  const platform::image::Image exported = project->customFrameOverlayImageForExport();
  EXPECT_EQ(pixel(studio, centreOf(project->clipAssetAtIndex(0))).alpha(), 0);
  EXPECT_EQ(pixel(studio, centreOf(project->clipAssetAtIndex(1))).alpha(), 0);
  EXPECT_EQ(pixel(exported, centreOf(project->clipAssetAtIndex(0))).alpha(), 0);
  EXPECT_EQ(pixel(exported, centreOf(project->clipAssetAtIndex(1))), QColor(Qt::white));
  EXPECT_EQ(pixel(exported, QPointF(2, 2)), QColor(Qt::white)) << "the border keeps the background";
}

TEST_F(SBVocalyneAssetImagesTest, ThePosterShowsRecordedCellsWhiteAndEmptyOnesGrey) {
  // Ratio and memory are set before the project exists because it takes its size when it is
  // created. The poster for the studio is half that size, hence the 0.5 in the samples, while the
  // exported one has the full size.
  SBVocalyneSettings::sharedSettings().setRatioType(1);
  QXDevice::deviceSingleton().setPhysicalMem(1024);
  auto project = createProject(2);
  ASSERT_EQ(project->dimension(), QSizeF(1280, 720));
  record(project->clipAssetAtIndex(0));
  project->setBackgroundColor("0:0:0:1.000000");
  const platform::image::Image poster = project->filteredPosterImage();
  EXPECT_EQ(poster.size(), QSizeF(640, 360));
  EXPECT_EQ(pixel(poster, centreOf(project->clipAssetAtIndex(0), 0.5)), QColor(Qt::white));
  const QColor grey = pixel(poster, centreOf(project->clipAssetAtIndex(1), 0.5));
  EXPECT_NEAR(grey.red(), 128, 1);
  EXPECT_EQ(grey.red(), grey.blue());
  EXPECT_EQ(pixel(poster, QPointF(1, 1)), QColor(Qt::black)) << "the overlay lies over everything";

  const platform::image::Image exported = project->filteredPosterImageForExport();
  EXPECT_EQ(exported.size(), QSizeF(1280, 720));
  EXPECT_EQ(pixel(exported, centreOf(project->clipAssetAtIndex(1))), QColor(Qt::black))
      << "empty cells keep the background";
}

TEST_F(SBVocalyneAssetImagesTest, TheColourTintFilterGetsTheTintImage) {
  auto project = createProject(2);
  QImage still(1280, 1280, QImage::Format_RGB32);
  still.fill(Qt::darkGreen);
  project->setPosterImage(platform::image::Image(still));
  project->setFilterType(17);
  int filtered = 0;
  // The hook inverts the picture, a change whose result can be computed exactly, so the last check
  // shows that the poster contains what the hook returned. The counter would reveal a second
  // filter call for the same poster.
  SBHostServices::install(
      {.imageFilter = [&](const platform::image::Image& image, int filter, const platform::image::Image& tint) {
        ++filtered;
        EXPECT_EQ(filter, 17);
        EXPECT_EQ(pixel(tint, centreOf(project->clipAssetAtIndex(0))), assetImagesRed);
        QImage inverted = image.uprightBitmap();
        inverted.invertPixels();
        return platform::image::Image(inverted);
      }});
  record(project->clipAssetAtIndex(0));
  record(project->clipAssetAtIndex(1));
  const platform::image::Image poster = project->filteredPosterImageForExport();
  EXPECT_EQ(filtered, 1);
  // Dark green is (0, 128, 0), so the expected pixel is (255, 127, 255).
  QColor inverted(Qt::darkGreen);
  inverted.setRgb(255 - inverted.red(), 255 - inverted.green(), 255 - inverted.blue());
  EXPECT_EQ(pixel(poster, centreOf(project->clipAssetAtIndex(0))), inverted);
}

TEST_F(SBVocalyneAssetImagesTest, ARecordedCellShowingOneFlatColourCountsAsBlack) {
  auto project = createProject(2);
  record(project->clipAssetAtIndex(0));
  auto videoFiles = std::make_shared<projecttest::VideoFiles>();
  SBVocalyneAsset::setVideoInspector(videoFiles);
  // Turns the asynchronous answer into a return value. The callback writes to a local by
  // reference, so the run loop has to turn until the answer is there. A timeout fails the
  // expectation and then counts as false.
  const auto ask = [&] {
    std::optional<bool> answer;
    project->recordedWithBlackScreen([&](bool black) { answer = black; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return answer.has_value(); }));
    return answer.value_or(false);
  };
  videoFiles->picture = QImage(1280, 1280, QImage::Format_RGB32);
  videoFiles->picture.fill(Qt::black);
  EXPECT_TRUE(ask());
  // The list has a single entry, so one frame decides the answer.
  EXPECT_EQ(videoFiles->askedTimes, QList<double>{0.5}) << "the frame halfway through";

  for (int y = 0; y < 1280; ++y) {
    // Draws a checkerboard of 8-pixel squares: (8, 0) gives 1 % 2 and is white, (8, 8) gives 2 % 2
    // and is black. An area larger than one square holds both colours, so no cell looks flat.
    for (int x = 0; x < 1280; ++x) videoFiles->picture.setPixelColor(x, y, (x / 8 + y / 8) % 2 ? Qt::white : Qt::black);
  }
  EXPECT_FALSE(ask());
}
