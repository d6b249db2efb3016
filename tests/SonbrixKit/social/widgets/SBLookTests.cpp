/*
 * Checks the small look helpers one by one: colours, fonts, picture scaling, text escaping, label
 * taps, bundle pictures and the drawn badge. Most tests are tables of inputs and expected results,
 * and the drawing tests read single pixels from the finished bitmap. The resource tests write
 * pictures into a temporary home and point the main bundle there, which affects the whole process
 * until TearDown puts the old root back.
 */
#include "SonbrixKit/core/foundation/SBString.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBLabelExtensions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFontMetricsF>

#include <cmath>

#include <gtest/gtest.h>

using platform::image::Image;

namespace {

// A new QImage holds undefined pixels until it is filled, so the fill comes before the image is
// wrapped.
Image filled(QSize size, const QColor& colour) {
  QImage bitmap(size, QImage::Format_RGB32);
  bitmap.fill(colour);
  return Image(bitmap);
}

// Counts in bitmap pixels, not points: at a scale of 2, point (22, 2) is pixel (44, 4).
QColor pixel(const Image& image, int x, int y) { return image.bitmap().pixelColor(x, y); }

}  // namespace

TEST(SBLookTest, HexColoursReadAfterTheHashAndAnythingElseIsBlack) {
  // Hex 25, A3 and BA are 37, 163 and 186, so the first two rows name the same colour and the case
  // of the letters makes no difference.
  const struct {
    const char* text;
    QColor colour;
  } cases[] = {
      {"#25A3BA", sbFeedBlueColor()},
      {"#25a3ba", QColor(37, 163, 186)},
      {"#", Qt::black},
      {"#zz", Qt::black},
      {"", Qt::black},
      {"#FF0000", Qt::red},
  };
  for (const auto& c : cases) EXPECT_EQ(sbColorFromHexString(c.text), c.colour) << c.text;
}

TEST(SBLookTest, CategoriesOneToSevenHaveTheirColoursAndEveryOtherIdOneGreen) {
  const QList<QColor> categories{{246, 63, 91},  {166, 216, 103}, {101, 207, 233}, {244, 120, 156},
                                 {47, 156, 227}, {140, 108, 209}, {232, 153, 74}};
  // Ids start at one and the list at zero, hence id - 1: id 7 reads the last entry, (232, 153,
  // 74).
  for (qint64 id = 1; id <= 7; ++id) EXPECT_EQ(getCategoryColorForID(id), categories[id - 1]) << id;
  // 0 and 8 lie just outside the range, and -1 and 1000 show that negative and large ids also fall
  // back to green.
  for (const qint64 id : {0, 8, -1, 1000}) EXPECT_EQ(getCategoryColorForID(id), QColor(33, 159, 78)) << id;
}

TEST(SBLookTest, TheFeedFacesMapOntoTheInstalledFamilyWithTheirWeightAndSlant) {
  // The function names do not predict the weight: bold is expected as Black, heavy as Bold and
  // regular as Light.
  const struct {
    platform::ui::Font font;
    int weight;
    bool italic;
  } cases[] = {
      {boldSBFeedFontWithSize(14), QFont::Black, false},
      {heavySonbrixShareFontWithSize(14), QFont::Bold, false},
      {mediumVineCustomFontWithSize(14), QFont::Medium, false},
      {regularSonbrixShareFontWithSize(14), QFont::Light, false},
      {italicizedSBFeedFontWithSize(14), QFont::Medium, true},
  };
  for (const auto& c : cases) {
    const QFont font = c.font.qfont();
    EXPECT_EQ(font.family(), "Lato") << c.font.faceName().toStdString();
    EXPECT_EQ(font.weight(), c.weight) << c.font.faceName().toStdString();
    EXPECT_EQ(font.italic(), c.italic) << c.font.faceName().toStdString();
    EXPECT_EQ(c.font.pointSize(), 14);
  }
}

TEST(SBLookTest, PicturesScaleProportionallyCentredOnWholePoints) {
  // For 640x480 in 100x100 the factor is 100 / 640, giving 100x75. The spare height is 25, and
  // half of it, 12.5, is cut to 12 to stay on a whole point.
  const struct {
    QSizeF image, target;
    QRectF frame;
  } cases[] = {
      {{200, 100}, {100, 100}, {0, 25, 100, 50}},
      {{200, 100}, {200, 100}, {0, 0, 200, 100}},
      {{100, 200}, {100, 100}, {25, 0, 50, 100}},
      {{640, 480}, {100, 100}, {0, 12, 100, 75}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sbFrameByScalingProportionallyToSize(c.image, c.target), c.frame) << c.target.width();
  }

  const Image scaled = sbImageByScalingProportionallyToSize(filled({200, 100}, Qt::red), {100, 100});
  ASSERT_EQ(scaled.bitmap().size(), QSize(100, 100));
  // The scaled picture covers rows 25 to 75, so rows 20 and 80 fall in the black margins and rows
  // 30 and 70 in the red.
  EXPECT_EQ(pixel(scaled, 50, 20), Qt::black);
  EXPECT_EQ(pixel(scaled, 50, 30), Qt::red);
  EXPECT_EQ(pixel(scaled, 50, 70), Qt::red);
  EXPECT_EQ(pixel(scaled, 50, 80), Qt::black);
  EXPECT_TRUE(sbImageByScalingProportionallyToSize(Image(), {100, 100}).isNull());
}

TEST(SBLookTest, TextIsEscapedByTheRfc3986Rule) {
  EXPECT_EQ(SBString::stringByAddingRFC3986PercentEscapes("a b&c"), "a%20b%26c");
  // The tilde at the end is the one character here that RFC 3986 leaves unreserved, so it alone
  // stays as it is.
  EXPECT_EQ(SBString::stringByAddingRFC3986PercentEscapes("!*'();:@=+$,/?%#[]~"),
            "%21%2A%27%28%29%3B%3A%40%3D%2B%24%2C%2F%3F%25%23%5B%5D~");
}

TEST(SBLookTest, OnlyATapUpToTheEndOfTheFirstWordSelectsIt) {
  platform::ui::Label label;
  label.setFont(mediumSBFeedFontWithSize(20));
  label.setText("ab cd");
  const QFontMetricsF metrics(label.font().qfont());
  // The expected edge adds up letter widths each cut to a whole point. Measuring "ab" in one go
  // could give a slightly different edge and move the two cases beside it.
  const double firstWord = std::trunc(metrics.horizontalAdvance('a')) + std::trunc(metrics.horizontalAdvance('b'));
  const struct {
    double x;
    bool selects;
  } cases[] = {{-4, true}, {1, true}, {firstWord, true}, {firstWord + 1, false}, {200, false}};
  // The edge itself still selects and one point further does not. A tap left of the text, at -4,
  // counts as the first word.
  for (const auto& c : cases) EXPECT_EQ(sb_didSelectFirstWord(label, {c.x, 5}), c.selects) << c.x;

  label.setText("");
  EXPECT_FALSE(sb_didSelectFirstWord(label, {0, 5}));
}

class SBLookResourcesTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    QDir().mkpath(home.path() + "/resources/SonbrixKitResources.bundle");
    platform::foundation::Bundle::setMainResourceRoot(home.path() + "/resources");
  }
  void TearDown() override { platform::foundation::Bundle::setMainResourceRoot(shippedRoot_); }

  // QImage::save picks the format from the file's suffix, so Icon.jpg really is written as a JPEG.
  void write(const QString& file, QSize size, const QString& folder = "/resources/SonbrixKitResources.bundle/") {
    ASSERT_TRUE(filled(size, Qt::blue).bitmap().save(home.path() + folder + file));
  }

 private:
  // Read while the fixture is being built, before SetUp moves the root, so it holds the root to go
  // back to.
  QString shippedRoot_ = platform::foundation::Bundle::main().resourceRoot();
};

TEST_F(SBLookResourcesTest, PicturesAreReadFromTheLibraryBundleByNameAndType) {
  // Each picture has a size of its own, so the size read back tells which file was found.
  write("NewNotification.png", {12, 10});
  write("Badge.png", {7, 7});
  write("Icon.jpg", {5, 4});

  EXPECT_EQ(sb_ImageNamed("NewNotification.png").size(), QSizeF(12, 10));
  // No file has this name; the lookup is expected to find NewNotification.png.
  EXPECT_EQ(sb_ImageNamed("NewNotification.large.png").size(), QSizeF(12, 10));
  EXPECT_EQ(sb_PNGImageNamed("Badge").size(), QSizeF(7, 7));
  EXPECT_EQ(sbImageNamed("Icon", "jpg").size(), QSizeF(5, 4));
  EXPECT_TRUE(sb_ImageNamed("Missing.png").isNull());
  // Icon exists as a JPEG only, so asking for it as a PNG finds nothing.
  EXPECT_TRUE(sb_PNGImageNamed("Icon").isNull());
}

TEST_F(SBLookResourcesTest, TheAppIconIsTheSixtyPointIconElseTheFirstListedOne) {
  EXPECT_TRUE(sb_currentAppIcon().isNull());
  write("Icon-Listed.png", {9, 9}, "/resources/");
  ASSERT_TRUE(platform::foundation::PropertyList::write(
      QVariantMap{{"CFBundleIcons", QVariantMap{{"CFBundlePrimaryIcon",
                                                 QVariantMap{{"CFBundleIconFiles", QVariantList{"Icon-Listed"}}}}}}},
      home.path() + "/resources/Info.plist"));
  platform::foundation::Bundle::setMainResourceRoot(home.path() + "/resources");
  EXPECT_EQ(sb_currentAppIcon().size(), QSizeF(9, 9));

  // The listed icon is still there, so getting 60x60 back shows that this file is preferred over
  // the list.
  write("AppIcon60x60.png", {60, 60}, "/resources/");
  platform::foundation::Bundle::setMainResourceRoot(home.path() + "/resources");
  EXPECT_EQ(sb_currentAppIcon().size(), QSizeF(60, 60));
}

TEST(SBLookTest, AnIconBeforeTextStandsLeftWithTheTextAfterItOnTheBackground) {
  const Image icon = filled({20, 40}, Qt::red);
  const platform::ui::AttributedString text("liked", mediumSBFeedFontWithSize(12), Qt::black);

  const Image badge = sb_ImageWithText(icon, text, Qt::white, 2);

  const QSizeF textSize = text.boundingRect({1000, 1000}).size();
  // The width is the icon's 20 points, the text's width and 24 points more, cut to a whole point;
  // the height is the icon's.
  EXPECT_EQ(badge.size(), QSizeF(std::trunc(textSize.width() + 20 + 24), 40));
  EXPECT_EQ(pixel(badge, 2, 2), Qt::red);
  EXPECT_EQ(pixel(badge, 2, 78), Qt::red);
  // At scale 2 the icon ends at pixel column 40, so column 44 is already background.
  EXPECT_EQ(pixel(badge, 44, 4), Qt::white);
  int inked = 0;
  // Runs along the middle row, right of the icon, and counts dark pixels: black text on white must
  // leave some.
  for (int x = 50; x < badge.bitmap().width(); ++x) inked += pixel(badge, x, 40).lightness() < 128;
  EXPECT_GT(inked, 0) << "the text is drawn after the icon";
}
