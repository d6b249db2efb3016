/*
 * Checks how a watermark is laid out, drawn, stored and restored over a square video. The tests
 * decode a watermark from the shared settings, change it through its setters, and compare its
 * geometry, the stored attribute map or the pixels of a rendered picture with worked-out numbers.
 * Two decoded watermarks share the settings but no object, so decoding again shows what a later
 * session would see. Positions are centres, not corners, and the expected numbers follow from
 * that.
 */
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StandardPaths.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/overlays/SBWatermark.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
// At this size the expected numbers come out whole: an eighth of a side is 120.
const QSizeF video(960, 960);

// Wants nearly opaque pixels, so the soft edges of letters are not counted as white.
bool watermarkWhiteInk(const QColor& pixel) { return pixel.alpha() > 200 && pixel.red() > 230 && pixel.blue() > 230; }
bool watermarkRedInk(const QColor& pixel) { return pixel.alpha() > 200 && pixel.red() > 200 && pixel.green() < 60; }
// Takes the faintest trace, so bounds found with it include soft edges and shadow.
bool anyInk(const QColor& pixel) { return pixel.alpha() > 0; }

// The watermark's frame in the video, from its bounds and position.
QRectF placed(const SBWatermark& watermark) {
  // Built at the origin and then moved by its middle: a 240 by 120 box at (820, 880) runs from
  // (700, 820) to (940, 940).
  QRectF frame({}, watermark.bounds().size());
  frame.moveCenter(watermark.position());
  return frame;
}

// The watermark drawn as the renders draw it: its image moved into the bottom-left
// origin of a video-sized picture, read back top row first.
QImage renderedOverVideo(const SBWatermark& watermark) {
  platform::image::LazyImage image = watermark.textImage(1);
  const QRectF extent = image.extent();
  // Mirrors the extent's place between top and bottom while the image itself stays upright. A box
  // from 820 to 940 shifts by 960 - 1760 = -800 and lands at 20 to 140, as far from the one edge
  // as it was from the other.
  image = image.transformed(QTransform::fromTranslate(0, video.height() - (extent.top() + extent.bottom())));
  QImage picture(video.toSize(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so without the fill stray alpha would count as ink.
  picture.fill(Qt::transparent);
  image.render(picture, QRectF(QPointF(), video));
  return picture;
}

class SBWatermarkTests : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    share = platform::foundation::StandardPaths::documents();
    // QImage::save does not create folders, so writePicture needs this one beforehand.
    QDir().mkpath(share);
  }

  // The video size goes in before decoding because an unplaced watermark is laid out against the
  // video's edges during the decode.
  std::shared_ptr<SBWatermark> decoded() {
    auto watermark = std::make_shared<SBWatermark>();
    watermark->setVideoSize(video);
    watermark->decodeSBAsset();
    return watermark;
  }
  QVariantMap stored() const { return SBVocalyneSettings::sharedSettings().watermarkAttributes(); }
  void writePicture(const QSize& size, const QColor& colour) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QDir(share).filePath(SBWatermark::pictureFileName)));
  }

  QString share;
};
}  // namespace

TEST_F(SBWatermarkTests, AFreshInstallShowsTheNameNearTheBottomRightCorner) {
  const auto watermark = decoded();
  EXPECT_EQ(watermark->textString(), "Vocalyne");
  EXPECT_EQ(watermark->textFont(), platform::ui::Font(QStringLiteral("Avenir-Black"), 52));
  EXPECT_EQ(watermark->textAlignment(), 1);
  EXPECT_TRUE(watermark->textShadowOn());
  EXPECT_EQ(watermark->textOpacity(), 1);
  EXPECT_TRUE(watermark->watermarkOn());
  EXPECT_TRUE(watermark->hasCustomizedWatermark());
  const QRectF frame = placed(*watermark);
  EXPECT_EQ(frame.right(), 960 - 6);
  EXPECT_EQ(frame.bottom(), 960 - 6);
  // The text layer's frame is in the watermark's own coordinates, hence the shift by the top left
  // corner: a box of w by h holds a text box at (20, 20) of w - 40 by h - 40.
  EXPECT_EQ(watermark->textLayer()->frame(), frame.adjusted(20, 20, -20, -20).translated(-frame.topLeft()));
  EXPECT_EQ(stored().value("watermarkPosition"), platform::foundation::GeometryText::fromPoint(watermark->position()))
      << "the first layout is saved";
  EXPECT_EQ(SBWatermark::defaultWatermarkDictionary(), SBVocalyneSettings::defaultWatermarkAttributes());
}

TEST_F(SBWatermarkTests, ItsPixelsAppearWhereItsLayoutPutsThemAndNotWhenOff) {
  const auto watermark = decoded();
  const QImage picture = renderedOverVideo(*watermark);
  const QRect ink = testsupport::boundsWhere(picture, anyInk);
  ASSERT_FALSE(ink.isEmpty());
  // An inset of 19 instead of 20 gives anti-aliased ink one pixel of room around the text box.
  EXPECT_TRUE(placed(*watermark).adjusted(19, 19, -19, -19).contains(QRectF(ink))) << "inside the text box";
  EXPECT_GT(testsupport::countWhere(picture, watermarkWhiteInk), 300);

  // The setter stores the switch itself, so the second decode below sees it without a call to
  // encodeSBAsset.
  watermark->setTextWaterkmarkOn(false);
  EXPECT_FALSE(watermark->hasCustomizedWatermark()) << "the renders leave it out";
  EXPECT_FALSE(stored().value("watermarkOn").toBool());
  EXPECT_FALSE(decoded()->hasCustomizedWatermark()) << "and it stays off";
}

TEST_F(SBWatermarkTests, ATurnedWatermarkIsDrawnTurnedAboutItsCentre) {
  auto watermark = decoded();
  // Away from the corner the turned line fits into the picture. A height of 400 is also off the
  // middle, so with top and bottom swapped the ink would centre near 560 and miss the tolerance of
  // 25.
  watermark->setPosition({480, 400});
  watermark->setRotationFactor(M_PI / 2);
  watermark->setTransform(QTransform().rotateRadians(M_PI / 2));
  const QRect ink = testsupport::boundsWhere(renderedOverVideo(*watermark), anyInk);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.height(), 2 * ink.width()) << "the line of text now runs downwards";
  EXPECT_NEAR(ink.center().x(), watermark->position().x(), 25);
  EXPECT_NEAR(ink.center().y(), watermark->position().y(), 25);
}

TEST_F(SBWatermarkTests, ANewProjectKeepsTheStyleButPlacesItAfresh) {
  auto watermark = decoded();
  watermark->setTextString(QStringLiteral("Mine"));
  watermark->setTextColor(platform::image::Color(1, 0, 0, 1));
  watermark->setPosition({300, 300});
  watermark->encodeSBAsset();
  SBWatermark::resetWatermarkForNewProject();
  // A stored {0, 0} means not placed yet: the next decode lays the box out 6 in from the right and
  // bottom edges again.
  EXPECT_EQ(stored().value("watermarkPosition"), "{0, 0}");
  EXPECT_EQ(stored().value("text"), "Mine");
  const auto next = decoded();
  EXPECT_EQ(next->textString(), "Mine");
  EXPECT_EQ(next->textColor(), platform::image::Color(1, 0, 0, 1));
  EXPECT_EQ(placed(*next).bottomRight(), QPointF(954, 954));
}

TEST_F(SBWatermarkTests, AnEmptyTextIsNotStoredAndAnUnplacedOneGetsThePlaceholderBox) {
  auto watermark = decoded();
  watermark->setTextString(QString());
  EXPECT_FALSE(stored().contains("text"));
  SBWatermark::resetWatermarkForNewProject();
  const auto next = decoded();
  EXPECT_TRUE(next->textString().isEmpty());
  EXPECT_FALSE(next->hasCustomizedWatermark());
  EXPECT_EQ(next->bounds(), QRectF(0, 0, 320, 142));
  // The centre is (798, 888), so the 320 by 142 placeholder ends at (958, 959), nearer the corner
  // than a text's 954.
  EXPECT_EQ(next->position(), QPointF(960 - 162, 960 - 72));
}

TEST_F(SBWatermarkTests, TemporaryStyleIsShownButNotStored) {
  auto watermark = decoded();
  watermark->setTextTempColor(platform::image::Color(0, 0, 1, 1));
  watermark->setTextTempOpacity(0.25);
  EXPECT_EQ(watermark->textLayer()->string()->fillColor, QColor(Qt::blue));
  EXPECT_EQ(watermark->textOpacity(), 0.25);
  EXPECT_EQ(stored().value("textColor"), "255:255:255:1.000000");
  EXPECT_EQ(stored().value("opacity").toFloat(), 1.0f);
  // This equals the temporary value already shown and must still be written; skipping it as
  // unchanged would leave 1 in the settings.
  watermark->setTextOpacity(0.25);
  EXPECT_EQ(stored().value("opacity").toFloat(), 0.25f);
}

TEST_F(SBWatermarkTests, APictureCoversAnEighthOfTheVideoKeepsItsRatioAndIsDrawnInItsCorner) {
  writePicture({200, 100}, Qt::red);
  auto watermark = decoded();
  watermark->setWatermarkModeImage(true);
  EXPECT_TRUE(watermark->watermarkImageOn());
  EXPECT_TRUE(watermark->maintainRatio());
  EXPECT_EQ(watermark->bounds(), QRectF(0, 0, 240, 120)) << "scale 1.2: the height reaches an eighth";
  // The centre sits 20 plus half the box in from the edges, at (820, 880), so the box ends at 940
  // both ways.
  EXPECT_EQ(watermark->position(), QPointF(960 - 20 - 120, 960 - 20 - 60));
  EXPECT_TRUE(watermark->hasCustomizedWatermark());
  const QImage picture = renderedOverVideo(*watermark);
  const QRect ink = testsupport::boundsWhere(picture, watermarkRedInk);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(placed(*watermark).adjusted(19, 19, -19, -19).contains(QRectF(ink)));

  watermark->setTextOpacity(0.5);
  const auto reloaded = decoded();
  EXPECT_TRUE(reloaded->watermarkImageOn());
  EXPECT_EQ(reloaded->textOpacity(), 0.5) << "a picture comes back as faint as it was left";

  watermark->setWatermarkModeImage(false);
  EXPECT_FALSE(watermark->maintainRatio()) << "a text is resized freely";
}

TEST_F(SBWatermarkTests, WithoutItsPictureAnImageWatermarkShowsNothing) {
  auto watermark = decoded();
  watermark->setWatermarkModeImage(true);
  EXPECT_FALSE(watermark->hasCustomizedWatermark());
  EXPECT_EQ(watermark->bounds(), QRectF(0, 0, 320, 142));
}

TEST_F(SBWatermarkTests, FontFittingGrowsPastThreeHundredButNeverAppliesUnderThirtyTwo) {
  auto watermark = decoded();
  watermark->setTextString(QStringLiteral("Hi"));
  watermark->setBounds({0, 0, 940, 940});
  watermark->textLayer()->setBounds({0, 0, 900, 900});
  // The fitted size is returned whether or not it is applied, so textFontSize() has to be read to
  // learn which size is in use.
  const double grown = watermark->adjustFontSizeToFitBounds();
  EXPECT_GT(grown, 299);
  EXPECT_EQ(watermark->textFontSize(), grown);

  watermark->setTextString(QStringLiteral("A watermark far too long for its box"));
  watermark->textLayer()->setBounds({0, 0, 120, 40});
  watermark->setTextSize(40);
  const double before = watermark->textFontSize();
  const double small = watermark->adjustFontSizeToFitBounds();
  EXPECT_LT(small, 32);
  EXPECT_EQ(watermark->textFontSize(), before) << "too small to apply";
}
