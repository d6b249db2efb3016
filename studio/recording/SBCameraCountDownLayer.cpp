/*
 * Builds one number on a disc from two sublayers, the shape added first and the text after it, and
 * keeps them fitted to the layer's bounds. The constructor and later layouts share fitDisc for the
 * disc. Setting a text derives the font from the current bounds and then sizes the text layer to
 * the result, so the bounds must be in place before the text.
 */
#include "studio/recording/SBCameraCountDownLayer.h"

#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/TextLayer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QPainterPath>

#include <cmath>

namespace {

// The disc of a count-down: bounds inset by 2, oval inset by 1, app red, softly shadowed.
void fitDisc(platform::ui::ShapeLayer& disc, const QRectF& bounds) {
  disc.setBounds(QRectF(0, 0, bounds.width() - 2, bounds.height() - 2));
  disc.setPosition(bounds.center());
  QPainterPath oval;
  oval.addEllipse(QRectF(1, 1, bounds.width() - 2, bounds.height() - 2));
  disc.setPath(oval);
}

}  // namespace

SBCameraCountDownLayer::SBCameraCountDownLayer(const QRectF& bounds)
    : circleLayer_(std::make_shared<platform::ui::ShapeLayer>()),
      textLayer_(std::make_shared<platform::ui::TextLayer>()) {
  setBounds(bounds);
  circleLayer_->setFillColor(sbAppRedColor());
  circleLayer_->setStrokeColor(sbAppRedColor());
  fitDisc(*circleLayer_, bounds);
  textLayer_->setAlignmentMode(platform::ui::TextAlignment::Center);
  textLayer_->setBounds(QRectF(0, 0, 150, 150));
  setAttributedStringWithString(QStringLiteral("4"));
  addSublayer(circleLayer_);
  addSublayer(textLayer_);
  layoutSublayers();
}

// Leaves the font alone: after a change of bounds the number scales only when a text is set again.
void SBCameraCountDownLayer::layoutSublayers() {
  fitDisc(*circleLayer_, bounds());
  textLayer_->setPosition(QPointF(std::floor(bounds().width() / 2), std::floor(bounds().height() / 2)));
}

// Half the width in whole points: 185 gives 92, while a width below 2 floors to 0 and takes the
// fallback.
double SBCameraCountDownLayer::fontSize() const {
  const double size = std::floor(bounds().width() * 0.5);
  return size > 0 ? size : fallbackFontSize;
}

void SBCameraCountDownLayer::setAttributedStringWithString(const QString& text) {
  platform::ui::OverlayText string;
  string.text = text;
  string.font = sbAppBoldFontWithSize(fontSize());
  string.fillColor = Qt::white;
  // The huge width keeps the number from wrapping; the rounding up below keeps its edges from
  // being cut.
  const QSizeF needed = platform::ui::OverlayTextLayout(string, platform::ui::TextAlignment::Center, false).layout(1e6);
  textLayer_->setBounds(QRectF(0, 0, std::ceil(needed.width()), std::ceil(needed.height())));
  textLayer_->setString(string);
}
