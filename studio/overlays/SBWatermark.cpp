/*
 * Shows a text or a picture over the video and keeps its style, mode and placement as one
 * attribute map in the shared settings. decodeSBAsset() fills the layers from that map and
 * encodeSBAsset() writes them back; the shadow, on/off, mode and picture setters end with that
 * save. The layout methods place the box against videoSize_, so setVideoSize() has to come before
 * a mode switch, a new picture or the decode of an unplaced watermark. For output,
 * currentTextLayer() copies the current mode's layer and textImage() paints that copy into an
 * image placed in video coordinates.
 */
#include "studio/overlays/SBWatermark.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/ui/render/Renderer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/overlays/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace {
namespace Key {
// encodeSBAsset() writes and decodeSBAsset() reads the stored map through these keys. With a
// changed spelling, values saved earlier would no longer be found and would decode as empty or
// zero.
const QString fontName = QStringLiteral("fontName");
const QString fontSize = QStringLiteral("fontSize");
const QString textColor = QStringLiteral("textColor");
const QString strokeColor = QStringLiteral("strokeColor");
const QString alignment = QStringLiteral("alignment");
const QString opacity = QStringLiteral("opacity");
const QString shadow = QStringLiteral("shadow");
const QString kern = QStringLiteral("kern");
const QString watermarkOn = QStringLiteral("watermarkOn");
const QString text = QStringLiteral("text");
const QString watermarkUseImage = QStringLiteral("watermarkUseImage");
const QString watermarkBounds = QStringLiteral("watermarkBounds");
const QString watermarkPosition = QStringLiteral("watermarkPosition");
const QString watermarkRotation = QStringLiteral("watermarkRotation");
}  // namespace Key

// Where a watermark without text or picture sits: a 320 x 142 box this far in from
// the bottom right corner of the video.
const QSizeF placeholderSize(320, 142);
// Measured to the box's centre: half of 320 x 142 is 160 x 71, so the box ends 2 points short of
// the right edge and 1 point above the bottom.
const QPointF placeholderInset(162, 72);
// How far in from the bottom right corner a laid-out text box and picture sit.
constexpr double textCornerInset = 6;
constexpr double pictureCornerInset = 20;
// The share of the video's width or height a picture covers at least.
constexpr double pictureShare = 0.125;
// Sizes applied by font fitting start here.
constexpr double smallestFittedSize = 32;
constexpr int largestDoubledSize = 299;
constexpr int fittingTries = 20;

QImage watermarkPicture() {
  const QUrl url = SBWatermark::watermarkPictureURL();
  QImage picture(url.toLocalFile());
  if (picture.isNull() && QFileInfo::exists(url.toLocalFile())) {
    qCWarning(lcOverlays) << "The watermark picture cannot be read:" << url.fileName();
  }
  return picture;
}

QTransform rotation(double radians) {
  QTransform turn;
  turn.rotateRadians(radians);
  return turn;
}

void copyShadow(const platform::ui::ShadowLayer& from, platform::ui::ShadowLayer& to) {
  to.setShadowColor(from.shadowColor());
  to.setShadowOpacity(from.shadowOpacity());
  to.setShadowOffset({1, 1});
}
}  // namespace

QVariantMap SBWatermark::defaultWatermarkDictionary() { return SBVocalyneSettings::defaultWatermarkAttributes(); }

// The zero position is what counts: decodeSBAsset() takes a null point as a watermark not yet
// placed and lays it out afresh. Only the stored map changes, so a live SBWatermark has to decode
// before its next encodeSBAsset(), which would write its old placement back.
void SBWatermark::resetWatermarkForNewProject() {
  QVariantMap attributes = SBVocalyneSettings::sharedSettings().watermarkAttributes();
  attributes[Key::watermarkBounds] = platform::foundation::GeometryText::fromRect({});
  attributes[Key::watermarkPosition] = platform::foundation::GeometryText::fromPoint({});
  attributes[Key::watermarkRotation] = 0.0f;
  SBVocalyneSettings::sharedSettings().setWatermarkAttributes(attributes);
}

const QStringList& SBWatermark::fontSupportedArray() {
  static const QStringList faces = fontTextSupportedArray();
  return faces;
}

QUrl SBWatermark::watermarkPictureURL() {
  return QUrl::fromLocalFile(QDir(platform::foundation::StandardPaths::documents()).filePath(pictureFileName));
}

SBWatermark::SBWatermark() : imageLayer_(std::make_shared<platform::ui::ShadowLayer>()) {
  imageLayer_->setBackgroundColor(Qt::transparent);
  imageLayer_->setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
  addSublayer(imageLayer_);
}

platform::ui::ShadowLayer& SBWatermark::activeLayer() const { return isTextMode_ ? *textLayer() : *imageLayer_; }

std::shared_ptr<platform::ui::Layer> SBWatermark::contentLayer() const {
  if (isTextMode_) return textLayer();
  return imageLayer_;
}

bool SBWatermark::hasCustomizedWatermark() const {
  return (!textLayer()->isHidden() && !textString().isEmpty()) ||
         (!imageLayer_->isHidden() && !imageLayer_->contents().isNull());
}

double SBWatermark::textOpacity() const { return activeLayer().opacity(); }
bool SBWatermark::textShadowOn() const { return activeLayer().shadowOpacity() > 0; }
bool SBWatermark::watermarkOn() const { return !activeLayer().isHidden(); }

// Sets both layers, so a switch of mode keeps the opacity. It does not save, because
// decodeSBAsset() calls it halfway through restoring; other callers have to follow it with
// encodeSBAsset() to keep the value.
void SBWatermark::setTextTempOpacity(double opacity) {
  imageLayer_->setOpacity(opacity);
  textLayer()->setOpacity(opacity);
}

void SBWatermark::setTextShadowOn(bool on) {
  imageLayer_->setShadowOpacity(on ? shadowOnOpacity : 0);
  textLayer()->setShadowOpacity(on ? shadowOnOpacity : 0);
  encodeSBAsset();
}

void SBWatermark::setTextWaterkmarkOn(bool on) {
  activeLayer().setHidden(!on);
  encodeSBAsset();
}

void SBWatermark::showPicture(bool shown) {
  imageLayer_->setContents(shown ? watermarkPicture() : QImage());
  imageLayer_->setHidden(!shown);
}

// Switching the mode also turns the watermark on, since the new mode's layer is unhidden whatever
// its state was. showPicture() has to run before computeImageLayout(), which reads the contents
// just loaded, and the save comes last so that it records the new mode with the new box.
void SBWatermark::setWatermarkModeImage(bool image) {
  isTextMode_ = !image;
  showPicture(image);
  textLayer()->setHidden(image);
  setMaintainRatio(image);
  if (image) {
    computeImageLayout(imageLayer_->contents());
  } else {
    computeLayoutForText();
  }
  encodeSBAsset();
}

// A new picture starts upright. Only the layer receives it here: currentTextLayer() and the next
// decode read the file at watermarkPictureURL(), so that file has to hold the same picture.
void SBWatermark::setNewImage(const QImage& picture) {
  if (rotationFactor() != 0) {
    setTransform({});
    setRotationFactor(0);
  }
  if (!picture.isNull()) computeImageLayout(picture);
  imageLayer_->setContents(picture);
  encodeSBAsset();
}

void SBWatermark::placeBox(const QRectF& bounds, QPointF position) {
  setBounds(bounds);
  setPosition(position);
  insetContentLayer();
}

// The text wraps at the video's width less the inset on both sides, and its height is capped in
// the same way. A finished box of 220 x 50 on a 640 x 360 video gets its centre at 524, 329, which
// leaves 6 points to the right edge and to the bottom.
void SBWatermark::computeLayoutForText() {
  const auto text = getAttributedStringWithString(textString());
  if (!text) {
    placeBox({QPointF(), placeholderSize}, QPointF(videoSize_.width(), videoSize_.height()) - placeholderInset);
    return;
  }
  const QSizeF box(videoSize_.width() - 2 * contentInset, videoSize_.height() - 2 * contentInset);
  platform::ui::OverlayTextLayout layout(*text, alignmentMode(textAlignment()), true);
  const QSizeF measured = layout.layout(box.width());
  const QSizeF size(std::ceil(measured.width()) + 2 * contentInset,
                    std::ceil(qMin(measured.height(), box.height())) + 2 * contentInset);
  placeBox({QPointF(), size}, {videoSize_.width() - textCornerInset - size.width() / 2,
                               videoSize_.height() - textCornerInset - size.height() / 2});
}

// Takes the larger of two scales, so that both sides reach an eighth of the video's. For a 400 x
// 100 picture on a 640 x 360 video the scales are 0.2 and 0.45, and 0.45 gives 180 x 45 centred at
// 530, 317.5. Empty pictures leave first, as their sides are divisors below.
void SBWatermark::computeImageLayout(const QImage& picture) {
  if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
    placeBox({QPointF(), placeholderSize}, QPointF(videoSize_.width(), videoSize_.height()) - placeholderInset);
    return;
  }
  const double scale =
      qMax(videoSize_.width() * pictureShare / picture.width(), videoSize_.height() * pictureShare / picture.height());
  const QSizeF size(scale * picture.width(), scale * picture.height());
  placeBox({QPointF(), size}, {videoSize_.width() - pictureCornerInset - size.width() / 2,
                               videoSize_.height() - pictureCornerInset - size.height() / 2});
}

// Lays the text out at a trial size without touching the display font, and compares the length
// that fits the text layer's height with the whole length. The text must not be empty;
// adjustFontSizeToFitBounds() returns early in that case.
bool SBWatermark::overflows(double size) const {
  auto text = getAttributedStringWithString(textString());
  text->font = platform::ui::Font(textFont().faceName(), size);
  platform::ui::OverlayTextLayout layout(*text, alignmentMode(textAlignment()), true);
  const QRectF box = textLayer()->bounds();
  layout.layout(box.width());
  return layout.visibleLength(box.height()) < layout.length();
}

// Doubles the size until the text overflows, then narrows the span between that size and its half.
// Starting at 40 with 100 as the largest fit, 80 fits and 160 does not; the search tries 120, 100,
// 110, 105, 102, 101, 100 and 101, and the step after it settles on 100.
double SBWatermark::adjustFontSizeToFitBounds() {
  if (textString().isEmpty()) return textFontSize();
  int upper = int(textFontSize());
  while (upper >= 1 && upper <= largestDoubledSize && !overflows(upper)) upper *= 2;
  int lower = upper / 2;
  int middle = 0;
  bool overflowed = false;
  bool settled = false;
  for (int tries = 0; tries < fittingTries && !settled; ++tries) {
    middle = (lower + upper) / 2;
    overflowed = overflows(middle);
    if (overflowed) {
      // Once the middle equals a limit, that limit moves one past it. Otherwise the limits could
      // not cross and the search would not settle.
      upper = upper == middle ? middle - 1 : middle;
    } else {
      lower = lower == middle ? middle + 1 : middle;
    }
    settled = lower > upper;
  }
  if (!settled) return middle;
  int result = middle;
  // The search may end on a size that overflows, 101 in the example above, so the next four
  // smaller sizes are tried in turn, with middle - 5 as the fallback. Sizes of 12 and below are
  // taken without measuring.
  if (overflowed && middle >= 13) {
    result = middle - 5;
    for (int smaller = middle - 1; smaller >= middle - 4; --smaller) {
      if (smaller <= 12 || !overflows(smaller)) {
        result = smaller;
        break;
      }
    }
  }
  // Smaller results are returned but not applied. Nothing is saved here either;
  // editingItemLayerCommitAssetChanges() does that.
  if (result >= smallestFittedSize) {
    setDisplayFont(platform::ui::Font(textFont().faceName(), result));
    rebuildText();
  }
  return result;
}

void SBWatermark::encodeSBAsset() {
  using platform::foundation::GeometryText::fromPoint;
  using platform::foundation::GeometryText::fromRect;
  QVariantMap attributes{
      {Key::fontName, textFont().faceName()},
      {Key::fontSize, float(textFontSize())},
      {Key::textColor, sbStringFromColor(textColor())},
      {Key::strokeColor, sbStringFromColor(textStrokeColor())},
      {Key::alignment, textAlignment()},
      {Key::opacity, float(activeLayer().opacity())},
      {Key::shadow, float(activeLayer().shadowOpacity())},
      {Key::kern, float(textKern())},
      {Key::watermarkOn, watermarkOn()},
      {Key::watermarkUseImage, !isTextMode_},
      {Key::watermarkBounds, fromRect(bounds())},
      {Key::watermarkPosition, fromPoint(position())},
      {Key::watermarkRotation, float(rotationFactor())},
  };
  if (!textString().isEmpty()) attributes[Key::text] = textString();
  textAssetDictionary_ = attributes;
  SBVocalyneSettings::sharedSettings().setWatermarkAttributes(attributes);
}

void SBWatermark::decodeSBAsset() {
  using namespace platform::foundation;
  textAssetDictionary_ = SBVocalyneSettings::sharedSettings().watermarkAttributes();
  // Refers to the member itself, which encodeSBAsset() replaces, so no save may happen before the
  // last value is read.
  const QVariantMap& attributes = textAssetDictionary_;
  const QRectF storedBounds =
      GeometryText::toRect(attributes.value(Key::watermarkBounds).toString()).value_or(QRectF());
  const QPointF storedPosition =
      GeometryText::toPoint(attributes.value(Key::watermarkPosition).toString()).value_or(QPointF());
  const double storedRotation = attributes.value(Key::watermarkRotation, 0.0).toDouble();

  isTextMode_ = !attributes.value(Key::watermarkUseImage).toBool();
  setMaintainRatio(!isTextMode_);

  setDisplayString(attributes.value(Key::text).toString());
  setDisplayColors(sbColorFromString(attributes.value(Key::textColor).toString()),
                   sbColorFromString(attributes.value(Key::strokeColor).toString()));
  setDisplayFont(
      platform::ui::Font(attributes.value(Key::fontName).toString(), attributes.value(Key::fontSize).toFloat()));
  setDisplayAlignment(attributes.value(Key::alignment).toInt());
  const double shadow = attributes.value(Key::shadow).toFloat();
  textLayer()->setShadowOpacity(shadow);
  setDisplayKern(attributes.value(Key::kern).toFloat());
  // Both layers take the stored opacity, so a picture comes back as faint as it was left.
  setTextTempOpacity(attributes.value(Key::opacity).toFloat());
  imageLayer_->setShadowOpacity(shadow);
  imageLayer_->setShadowOffset({1, 1});

  const bool on = attributes.value(Key::watermarkOn).toBool();
  if (isTextMode_) {
    showPicture(false);
    textLayer()->setHidden(!on);
  } else {
    showPicture(on);
    textLayer()->setHidden(true);
  }
  rebuildText();

  setBounds(storedBounds);
  setEditingScaleRect(storedBounds);
  setPosition(storedPosition);
  setRotationFactor(storedRotation);
  if (storedRotation != 0) setTransform(rotation(storedRotation));

  // A stored position is kept as it is. A null one, left by resetWatermarkForNewProject() or by a
  // missing or unreadable value, gets a fresh layout, saved at once so that the next decode finds
  // it.
  if (!storedPosition.isNull()) {
    insetContentLayer();
    return;
  }
  if (isTextMode_) {
    computeLayoutForText();
  } else {
    computeImageLayout(imageLayer_->contents());
  }
  encodeSBAsset();
}

// The container carries the position and turn and the scaler inside it only the scale, which lets
// textImage() render the content unturned and place the result itself. The hidden flags are not
// copied, so the caller decides beforehand whether a watermark is to be drawn.
std::shared_ptr<platform::ui::Layer> SBWatermark::currentTextLayer(double scale) const {
  auto container = std::make_shared<platform::ui::Layer>();
  container->setBounds({QPointF(), bounds().size()});
  container->setPosition(position());
  container->setMasksToBounds(false);
  container->setBackgroundColor(Qt::transparent);
  if (rotationFactor() != 0) container->setTransform(rotation(rotationFactor()));
  // Scales what the container holds about its centre.
  auto scaler = std::make_shared<platform::ui::Layer>();
  scaler->setBounds(container->bounds());
  scaler->setPosition(container->bounds().center());
  scaler->setTransform(QTransform::fromScale(scale, scale));
  container->addSublayer(scaler);
  if (isTextMode_) {
    auto text = std::make_shared<platform::ui::TextLayer>();
    text->setBounds(textLayer()->bounds());
    text->setPosition(textLayer()->position());
    text->setString(textLayer()->string());
    text->setAlignmentMode(textLayer()->alignmentMode());
    text->setWrapped(textLayer()->isWrapped());
    text->setOpacity(textOpacity());
    copyShadow(*textLayer(), *text);
    scaler->addSublayer(text);
  } else {
    auto picture = std::make_shared<platform::ui::ShadowLayer>();
    picture->setBounds(imageLayer_->bounds());
    picture->setPosition(imageLayer_->position());
    picture->setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
    // Read from the file, since decodeSBAsset() leaves the image layer empty while the watermark
    // is off.
    picture->setContents(watermarkPicture());
    picture->setOpacity(imageLayer_->opacity());
    copyShadow(*imageLayer_, *picture);
    scaler->addSublayer(picture);
  }
  return container;
}

platform::image::LazyImage SBWatermark::textImage(double scale) const {
  const auto container = currentTextLayer(scale);
  const QSizeF size = container->bounds().size();
  // At least one pixel each way, as a QImage with a zero side is null and cannot be painted on.
  QImage bitmap(qMax(1, int(std::ceil(size.width()))), qMax(1, int(std::ceil(size.height()))),
                QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::transparent);
  {
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rendering the sublayers leaves out the container's own position and turn. Both are applied
    // to the finished image below and would otherwise count twice.
    for (const auto& sublayer : container->sublayers()) platform::ui::Renderer::renderLayer(*sublayer, painter);
  }
  auto image = platform::image::LazyImage::withBitmap(bitmap);
  // The image's y axis points up, so turning clockwise on screen is a negative angle.
  if (rotationFactor() != 0) image = image.transformed(rotation(-rotationFactor()));
  return image.centredOn(QRectF(position(), QSizeF()));
}
