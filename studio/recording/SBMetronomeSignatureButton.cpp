/*
 * Builds a time-signature disc from a ring layer, a fraction line and two number labels, and
 * recolours them as the control's state changes. awakeFromNib sets the fixed styling and a
 * starting size, and layoutSubviews then fits the parts to the actual bounds. Highlighting and
 * selection both draw through showMarked, so they look the same.
 */
#include "studio/recording/SBMetronomeSignatureButton.h"

#include "studio/common/QXDevice.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QPainterPath>

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double discSize = 72;
constexpr double compactScreenHeight = 568;
constexpr QSizeF barSize{24, 1};

std::shared_ptr<Label> numberLabel() {
  auto label = std::make_shared<Label>();
  label->setFont(sbAppMediumFontWithSize(17));
  label->setTextColor(sbAppMediumTextColor());
  label->setHighlightedTextColor(sbAppRedColor());
  label->setTextAlignment(TextAlignment::Center);
  // The button itself is the accessibility element, so its two numbers are not offered separately.
  label->setIsAccessibilityElement(false);
  return label;
}

QPainterPath ovalInside(double width) {
  QPainterPath path;
  // The inset of 1 is half the ring's line width of 2, which keeps the stroke inside the bounds:
  // at width 72 the oval runs from 1 to 71 and its stroke from 0 to 72.
  path.addEllipse(QRectF(1, 1, width - 2, width - 2));
  return path;
}
}  // namespace

SBMetronomeSignatureButton::SBMetronomeSignatureButton()
    : topNumberLabel_(numberLabel()),
      bottomNumberLabel_(numberLabel()),
      circleLayer_(std::make_shared<ShapeLayer>()),
      lineLayer_(std::make_shared<Layer>()) {
  setFrame({0, 0, discSize, discSize});
  // The ring is filled, so it must be added before the line or it would cover it.
  layer().addSublayer(circleLayer_);
  layer().addSublayer(lineLayer_);
  addSubview(topNumberLabel_);
  addSubview(bottomNumberLabel_);
}

void SBMetronomeSignatureButton::awakeFromNib() {
  setBackgroundColor(sbAppMainBackgroundColor());
  setIsAccessibilityElement(true);
  circleLayer_->setBounds({0, 0, discSize, discSize});
  circleLayer_->setPosition({discSize / 2, discSize / 2});
  circleLayer_->setPath(ovalInside(discSize));
  circleLayer_->setStrokeColor(sbAppMediumTextColor());
  circleLayer_->setLineWidth(2);
  circleLayer_->setFillColor(sbAppMainBackgroundColor());
  lineLayer_->setBackgroundColor(sbAppMediumTextColor());
  setNeedsLayout();
}

void SBMetronomeSignatureButton::layoutSubviews() {
  Control::layoutSubviews();
  const double width = bounds().width();
  const double height = bounds().height();
  // The width serves for both sides, so the ring stays round when the height differs.
  circleLayer_->setBounds({0, 0, width, width});
  circleLayer_->setPosition({width / 2, width / 2});
  circleLayer_->setPath(ovalInside(width));
  lineLayer_->setBounds({{0, 0}, barSize});
  lineLayer_->setPosition({width / 2, height / 2});
  // The top number's frame is shifted down by 4 towards the line; at height 72 it spans 4 to 40,
  // the bottom one 36 to 72.
  topNumberLabel_->setFrame({0, 4, width, height / 2});
  bottomNumberLabel_->setFrame({0, height / 2, width, height / 2});
}

void SBMetronomeSignatureButton::setMetronomeSignature(long long signature) {
  if (signature < 1 || signature > 4) return;
  topNumberLabel_->setText(QString::number(signature));
  bottomNumberLabel_->setText(QStringLiteral("4"));
}

void SBMetronomeSignatureButton::showMarked(bool marked) {
  topNumberLabel_->setHighlighted(marked);
  bottomNumberLabel_->setHighlighted(marked);
  const QColor colour = marked ? sbAppRedColor() : sbAppMediumTextColor();
  circleLayer_->setStrokeColor(colour);
  lineLayer_->setBackgroundColor(colour);
}

void SBMetronomeSignatureButton::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  // The end of a touch must not clear a selected button, so unhighlighting redraws only when it is
  // not selected.
  if (highlighted || !isSelected()) showMarked(highlighted);
}

void SBMetronomeSignatureButton::setSelected(bool selected) {
  Control::setSelected(selected);
  showMarked(selected);
}

QSizeF SBMetronomeSignatureButton::intrinsicContentSize() const {
  const QXDevice::Screen screen = QXDevice::mainScreen();
  // Native bounds are in pixels, so 1136 at scale 2 gives 568 points and the smaller size.
  // Rounding down yields a whole number, which makes the exact comparison below workable.
  const double height = std::floor(screen.nativeBounds.height() / screen.nativeScale);
  return height == compactScreenHeight ? QSizeF(64, 64) : QSizeF(discSize, discSize);
}
