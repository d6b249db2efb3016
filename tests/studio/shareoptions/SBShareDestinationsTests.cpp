/*
 * Checks the fixed rules behind the share grid without opening a screen: which destinations a mode
 * lists, their analytics names, the limits for 1080p and mail, and how render progress is
 * displayed. Most of these are functions that take plain values and can be compared with tables of
 * cases. The progress panel is built on its own and, for its ring, drawn to an image whose pixels
 * are counted. Destination types are written as raw numbers, so renumbering them fails here too.
 */
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/Label.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SBShareDestinations;

TEST(SBShareDestinationsTest, EachModeListsItsDestinationsInOrder) {
  struct Case {
    const char* mode;
    bool nonSignedIn, sendMode, posted;
    std::vector<int64_t> expected;
  };
  // Lists are compared by position, so a changed order fails as well as a missing type. Setting
  // `posted` alone drops type 0 and keeps the other thirteen in place; without an account type 0
  // is still offered, but eighth.
  const std::vector<Case> cases{
      {"signed in, nothing posted", false, false, false, {0, 15, 1, 19, 8, 14, 20, 3, 2, 13, 9, 6, 4, 7}},
      {"signed in, posted: the service is not offered again",
       false,
       false,
       true,
       {15, 1, 19, 8, 14, 20, 3, 2, 13, 9, 6, 4, 7}},
      {"sending a collaboration", false, true, false, {3, 8, 9, 14, 13, 18}},
      {"without an account", true, false, false, {1, 19, 2, 20, 3, 6, 4, 0, 15, 14, 13}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(destinations(c.nonSignedIn, c.sendMode, c.posted), c.expected) << c.mode;
    // A type added to a list without a tile of its own fails here.
    for (const int64_t type : c.expected) EXPECT_TRUE(tile(type)) << c.mode << " type " << type;
  }
}

TEST(SBShareDestinationsTest, AnalyticsNamesCoverTheDestinationsOnly) {
  // Types 7 and 18 share a name, so reports cannot tell them apart. Numbers that are no
  // destination, such as 5, 21 and -1, give an empty name.
  const std::vector<std::pair<int64_t, QString>> cases{
      {0, "SONBRIX"}, {7, "IOSACTIVITY"}, {18, "IOSACTIVITY"}, {3, "FACEBOOKMESSENGER"}, {20, "FACEBOOKREELS"}, {5, ""},
      {21, ""},       {-1, ""},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(menuDisplayString(type), name) << type;
}

TEST(SBShareDestinationsTest, A1080pRenderNeedsMoreThan1900MiB) {
  EXPECT_FALSE(deviceCanRender1080p(1900));
  EXPECT_TRUE(deviceCanRender1080p(1901));
}

TEST(SBShareOptionProgressPanelTest, ThePercentageIsTruncatedAndSpinningClearsIt) {
  SBShareOptionProgressPanel panel;
  // Rounding would turn 0.456 into 46% and 0.999 into 100%; truncating keeps 100% for a render
  // that has really finished.
  const std::vector<std::pair<double, QString>> cases{{0.456, "45%"}, {0.999, "99%"}, {1, "100%"}, {0, "0%"}};
  for (const auto& [progress, text] : cases) {
    panel.setProgress(progress);
    EXPECT_EQ(panel.progressLabel().text(), text) << progress;
  }
  // Started twice on purpose: a single stop must still end it, so starts may not be counted up.
  panel.startAnimating();
  panel.startAnimating();
  EXPECT_TRUE(panel.isAnimating());
  EXPECT_TRUE(panel.progressLabel().text().isEmpty());
  panel.stopAnimating();
  EXPECT_FALSE(panel.isAnimating());
}

TEST(SBAppPostOptionsShareControllerTest, A1080pFirstStageFillsTheFirstHalfAndTheShareVideoTheSecond) {
  // For type 1 the expected values are twice the progress, held between 0.5 and 1: 0.1 stays at
  // 0.5, 0.3 gives 0.6 and 0.8 stops at 1. Type 0 has one stage and passes through unchanged. The
  // first stage is halved, so it ends at 0.5, where the second begins.
  const std::vector<std::tuple<int, double, double>> cases{
      {1, 0.1, 0.5}, {1, 0.3, 0.6}, {1, 0.5, 1.0}, {1, 0.8, 1.0}, {0, 0.37, 0.37},
  };
  for (const auto& [type, second, shown] : cases) {
    EXPECT_DOUBLE_EQ(SBAppPostOptionsShareController::displayedRenderProgress(type, second), shown)
        << type << " " << second;
  }
  for (const auto& [first, shown] : std::vector<std::pair<double, double>>{{0.4, 0.2}, {1.0, 0.5}}) {
    EXPECT_DOUBLE_EQ(SBAppPostOptionsShareController::displayedFirstStageProgress(first), shown) << first;
  }
}

TEST(SBAppPostOptionsShareControllerTest, MailTakesUpTo25MiBWithoutAWarning) {
  QTemporaryDir folder;
  // Sets the length with resize() instead of writing content, which makes exact sizes and a 3 GiB
  // file practical.
  const auto fileOf = [&](qint64 size) {
    const QString path = folder.filePath(QString::number(size));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    return path;
  };
  // 25 * 1024 * 1024 is 26214400; that size is still accepted and one byte more is large. A path
  // without a file, checked last, does not count as large.
  EXPECT_FALSE(SBAppPostOptionsShareController::isLargeSizeVideoForMailAttachmentAtPath(fileOf(26214400)));
  EXPECT_TRUE(SBAppPostOptionsShareController::isLargeSizeVideoForMailAttachmentAtPath(fileOf(26214401)));
  // 64-bit sizes: a file of more than 2 GiB is large, not negative.
  EXPECT_TRUE(SBAppPostOptionsShareController::isLargeSizeVideoForMailAttachmentAtPath(fileOf(qint64(3) << 30)));
  EXPECT_FALSE(SBAppPostOptionsShareController::isLargeSizeVideoForMailAttachmentAtPath(folder.filePath("none")));
}

TEST(SBShareOptionProgressPanelTest, TheProgressIsARingOnThePanelNotADisc) {
  SBShareOptionProgressPanel panel;
  panel.setProgress(0.25);
  const QImage shown = platform::ui::Renderer::image(panel);
  int black = 0, blue = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor colour = shown.pixelColor(x, y);
      // Only opaque pixels with all three channels under 16 count as black, so the panel showing
      // through a hollow ring is not counted, while a filled black disc would go far past the
      // limit.
      if (colour.alpha() == 255 && qMax(colour.red(), qMax(colour.green(), colour.blue())) < 16) ++black;
      if (colour.blue() > 150 && colour.red() < 100) ++blue;
    }
  }
  EXPECT_LT(black, 40) << "the inside of the ring shows the panel";
  EXPECT_GT(blue, 60) << "a quarter of the ring shows the progress";
}
