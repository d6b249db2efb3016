/*
 * Renders a text layer into a small image and counts or bounds the pixels of each ink to see what
 * alignment, outline, shadow, letter spacing, size and text do. The tests start from textLayer,
 * change settings through the layer's setters and read either the picture from rendered or the
 * stored value. The grey ground passes none of the three ink tests, so white fill, red outline and
 * dark shadow can be told apart.
 */
#include "platform/ui/render/Renderer.h"
#include "studio/overlays/SBTextLayer.h"
#include "tests/support/ImageProbe.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {
const QColor grey(128, 128, 128);
const platform::image::Color white(1, 1, 1, 1);

// A 300 x 120 layer whose text box is the middle 260 x 80, white 40-point text on grey.
std::shared_ptr<SBTextLayer> textLayer(const QString& text, int alignment = 0) {
  auto layer = std::make_shared<SBTextLayer>();
  layer->setBounds({0, 0, 300, 120});
  layer->setPosition({150, 60});
  // Centred on (150, 60), the box covers x 20 to 280 and y 20 to 100, which the alignment bounds
  // below are taken from.
  layer->textLayer()->setBounds({0, 0, 260, 80});
  layer->textLayer()->setPosition({150, 60});
  layer->setTextFont(platform::ui::Font(QStringLiteral("Avenir-Black"), 40));
  layer->setTextColor(white);
  layer->setTextAlignment(alignment);
  layer->setTextString(text);
  return layer;
}

QImage rendered(const SBTextLayer& layer) {
  QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(grey);
  QPainter painter(&image);
  platform::ui::Renderer::renderLayer(layer, painter);
  return image;
}

bool whiteInk(const QColor& pixel) { return pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230; }
bool redInk(const QColor& pixel) { return pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90; }
bool darkInk(const QColor& pixel) { return pixel.red() < 100 && pixel.green() < 100 && pixel.blue() < 100; }
}  // namespace

TEST(SBTextLayerTests, TheTextLinesUpInItsBoxAsAligned) {
  struct Case {
    int alignment;
    const char* name;
    double left;
    double right;
  };
  // The text box runs from x 20 to 280.
  for (const Case c : {Case{0, "left", 20, 200}, Case{2, "right", 100, 280}, Case{4, "natural", 20, 200}}) {
    const QRect ink = testsupport::boundsWhere(rendered(*textLayer(QStringLiteral("Vocalyne"), c.alignment)), whiteInk);
    ASSERT_FALSE(ink.isEmpty()) << c.name;
    EXPECT_GE(ink.left(), c.left) << c.name;
    EXPECT_LE(ink.right(), c.right) << c.name;
    EXPECT_LE(ink.top(), 40) << c.name << ": drawn from the top of the box";
  }
  // Centred text has no fixed edge to test, as its width depends on the font, so the middle of the
  // ink is compared with the middle of the layer.
  const QRect centred = testsupport::boundsWhere(rendered(*textLayer(QStringLiteral("Vocalyne"), 1)), whiteInk);
  EXPECT_NEAR(centred.center().x(), 150, 4);
}

TEST(SBTextLayerTests, AnOutlineShowsInItsColourUnlessTheStrokeIsClear) {
  auto layer = textLayer(QStringLiteral("Vocalyne"));
  EXPECT_EQ(testsupport::countWhere(rendered(*layer), redInk), 0);
  layer->setTextStrokeColor(platform::image::Color(1, 0, 0, 1));
  EXPECT_GT(testsupport::countWhere(rendered(*layer), redInk), 100);
  EXPECT_GT(testsupport::countWhere(rendered(*layer), whiteInk), 100) << "the fill is drawn too";
  // Two colours without opacity are told apart: Qt::transparent, black with alpha 0, sets the
  // width to 0, while red with alpha 0 keeps the -3 of an outline that cannot be seen.
  layer->setTextStrokeColor(platform::image::Color(QColor(Qt::transparent)));
  EXPECT_EQ(layer->textLayer()->string()->strokeWidth, 0) << "the clear colour leaves the outline out";
  layer->setTextStrokeColor(platform::image::Color(1, 0, 0, 0));
  EXPECT_EQ(layer->textLayer()->string()->strokeWidth, -3) << "a read colour string always carries one";
  EXPECT_EQ(testsupport::countWhere(rendered(*layer), redInk), 0) << "with alpha 0 it is invisible";
}

TEST(SBTextLayerTests, TheShadowFallsOnePointRightAndDown) {
  // One straight stroke is enough: the shadow reaches beyond its right and bottom edges, where it
  // can be measured.
  auto layer = textLayer(QStringLiteral("I"));
  EXPECT_FALSE(layer->textShadowOn());
  EXPECT_EQ(testsupport::countWhere(rendered(*layer), darkInk), 0);
  layer->setTextShadowOn(true);
  EXPECT_TRUE(layer->textShadowOn());
  const QImage image = rendered(*layer);
  const QRect ink = testsupport::boundsWhere(image, whiteInk);
  const QRect shadow = testsupport::boundsWhere(image, darkInk);
  ASSERT_FALSE(shadow.isEmpty());
  // Edge pixels blend, so the two boxes are read with different thresholds.
  EXPECT_GE(shadow.right() - ink.right(), 1);
  EXPECT_LE(shadow.right() - ink.right(), 2);
  EXPECT_GE(shadow.bottom() - ink.bottom(), 1);
  EXPECT_LE(shadow.bottom() - ink.bottom(), 2);
}

TEST(SBTextLayerTests, LetterSpacingWidensTheTextWithinThePointSize) {
  auto layer = textLayer(QStringLiteral("Voc"));
  const int narrow = testsupport::boundsWhere(rendered(*layer), whiteInk).width();
  layer->setTextDisplayKern(10);
  EXPECT_EQ(layer->textKern(), 10);
  EXPECT_NEAR(testsupport::boundsWhere(rendered(*layer), whiteInk).width(), narrow + 20, 2) << "two gaps of 10";
  // The setter adds to the spacing it finds. 10 + 30.5 is refused whole, leaving 10, and 10 - 50
  // lands exactly on the lower limit of -40, which is accepted.
  layer->setTextDisplayKern(30.5);
  EXPECT_EQ(layer->textKern(), 10) << "40.5 is beyond the 40-point size";
  layer->setTextDisplayKern(-50);
  EXPECT_EQ(layer->textKern(), -40) << "minus the point size is allowed";
}

TEST(SBTextLayerTests, SizesBelowEightAreRefused) {
  auto layer = textLayer(QStringLiteral("Vocalyne"));
  // A size under the limit is dropped, not raised to 8, so the 40 from the start stays; 8 itself
  // is accepted.
  layer->setTextSize(7.9);
  EXPECT_EQ(layer->textFontSize(), 40);
  layer->setTextSize(8);
  EXPECT_EQ(layer->textFontSize(), 8);
  EXPECT_EQ(layer->textLayer()->string()->font.pointSize(), 8) << "the shown text follows";
}

TEST(SBTextLayerTests, AnEmptyTextShowsNothingAndIsKeptAsAnEmptyString) {
  auto layer = textLayer(QStringLiteral("Vocalyne"));
  // A null string goes in and a non-null empty one comes out of textString, while the inner text
  // layer holds no string at all.
  layer->setTextString(QString());
  EXPECT_FALSE(layer->textLayer()->string().has_value());
  EXPECT_FALSE(layer->textString().isNull());
  EXPECT_TRUE(layer->textString().isEmpty());
  EXPECT_EQ(testsupport::countWhere(rendered(*layer), whiteInk), 0);
}
