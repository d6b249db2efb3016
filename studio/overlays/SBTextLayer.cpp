/*
 * Keeps the style of one text in its own fields and turns them into a styled string for the text
 * sublayer made in the constructor. String, font, colour and spacing changes go into a field and
 * then through rebuildText, while opacity, shadow and alignment mode are set straight on the text
 * layer. The Temp setters stop there, and their lasting counterparts go on to encodeSBAsset, so a
 * value can be tried out before it is stored.
 */
#include "studio/overlays/SBTextLayer.h"

#include "studio/common/SBAppColorExtensions.h"

namespace {
// Outline width in percent of the point size; negative draws the fill too.
constexpr double outlineWidth = -3.0;
constexpr double smallestTextSize = 8;
}  // namespace

SBTextLayer::SBTextLayer() : textLayer_(std::make_shared<platform::ui::TextLayer>()) {
  addSublayer(textLayer_);
  textLayer_->setWrapped(true);
  textLayer_->setShadowOffset({1, 1});
}

double SBTextLayer::textOpacity() const { return textLayer_->opacity(); }
bool SBTextLayer::textShadowOn() const { return textLayer_->shadowOpacity() > 0; }

// Opacity, shadow and alignment are not part of the result, because they live on the text layer.
std::optional<platform::ui::OverlayText> SBTextLayer::getAttributedStringWithString(const QString& string) const {
  if (string.isEmpty()) return std::nullopt;
  platform::ui::OverlayText text;
  text.text = string;
  text.font = sbTextDisplayFont_;
  text.fillColor = sbTextFillColor_.toQColor();
  text.kern = float(sbTextKern_);
  // A transparent outline colour means no outline: both stroke fields then keep their defaults and
  // only the fill colour is set.
  if (!sbAppIsEqualToColorAccurate(sbTextStrokeColor_, platform::image::Color(QColor(Qt::transparent)))) {
    text.strokeColor = sbTextStrokeColor_.toQColor();
    text.strokeWidth = outlineWidth;
  }
  return text;
}

void SBTextLayer::rebuildText() { textLayer_->setString(getAttributedStringWithString(sbTextDisplayString_)); }

void SBTextLayer::setDisplayColors(const platform::image::Color& fill, const platform::image::Color& stroke) {
  sbTextFillColor_ = fill;
  sbTextStrokeColor_ = stroke;
}

// A null string is stored as an empty one. The resize step follows the rebuild so that it finds
// the new text already in place, and encoding comes last.
void SBTextLayer::setTextString(const QString& string) {
  sbTextDisplayString_ = string.isNull() ? QStringLiteral("") : string;
  rebuildText();
  editingItemLayerResized();
  encodeSBAsset();
}

void SBTextLayer::setTextColor(const platform::image::Color& color) {
  setTextTempColor(color);
  encodeSBAsset();
}

void SBTextLayer::setTextTempColor(const platform::image::Color& color) {
  sbTextFillColor_ = color;
  rebuildText();
}

void SBTextLayer::setTextStrokeColor(const platform::image::Color& color) {
  setTextTempStrokeColor(color);
  encodeSBAsset();
}

void SBTextLayer::setTextTempStrokeColor(const platform::image::Color& color) {
  sbTextStrokeColor_ = color;
  rebuildText();
}

void SBTextLayer::setTextFont(const platform::ui::Font& font) {
  sbTextDisplayFont_ = font;
  rebuildText();
  encodeSBAsset();
}

// Goes through setTextFont, so an accepted size brings exactly one rebuild and one encode.
void SBTextLayer::setTextSize(double size) {
  if (size < smallestTextSize) return;
  setTextFont(sbTextDisplayFont_.withSize(size));
}

// A step past the limit is dropped whole, not clamped: at 20 points with spacing 15, a change of
// 10 would give 25, so the spacing stays 15 and nothing is encoded.
void SBTextLayer::setTextDisplayKern(double change) {
  const double kern = sbTextKern_ + change;
  const double limit = sbTextDisplayFont_.pointSize();
  if (kern > limit || kern < -limit) return;
  sbTextKern_ = kern;
  rebuildText();
  encodeSBAsset();
}

platform::ui::TextAlignment SBTextLayer::alignmentMode(int alignment) {
  using platform::ui::TextAlignment;
  static const TextAlignment modes[] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right,
                                        TextAlignment::Justified, TextAlignment::Natural};
  // The table order is the persisted code, so entries must not be reordered.
  return alignment >= 0 && alignment <= 4 ? modes[alignment] : TextAlignment::Left;
}

// Keeps the code as given, even an unknown one that is shown as left.
void SBTextLayer::setDisplayAlignment(int alignment) {
  sbTextDisplayAlignment_ = alignment;
  setNewAlignmentMode(alignment);
}

void SBTextLayer::setTextAlignment(int alignment) {
  setDisplayAlignment(alignment);
  rebuildText();
  encodeSBAsset();
}

void SBTextLayer::setNewAlignmentMode(int alignment) { textLayer_->setAlignmentMode(alignmentMode(alignment)); }

void SBTextLayer::setTextTempOpacity(double opacity) { textLayer_->setOpacity(opacity); }

void SBTextLayer::setTextOpacity(double opacity) {
  setTextTempOpacity(opacity);
  encodeSBAsset();
}

void SBTextLayer::setTextShadowOn(bool on) {
  textLayer_->setShadowOpacity(on ? shadowOnOpacity : 0);
  encodeSBAsset();
}
