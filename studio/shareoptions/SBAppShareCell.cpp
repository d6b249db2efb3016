/*
 * Builds one tile of a share grid from two shape layers, an icon, a label and a badge, and lays
 * them out around a shared centre point. The constructor sets the fixed looks and the stacking
 * order. The disc's colours pass through drawCircle, whether they come from the tile's own colour
 * or from the highlight, so the shadow is decided in the same place. The tile's own colour is
 * remembered apart from what is drawn, so it can come back when the highlight ends.
 */
#include "studio/shareoptions/SBAppShareCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"

#include <QPainterPath>

using namespace platform::ui;

namespace {
const QColor accentColor(37, 163, 186);
const QColor labelGrey(133, 133, 133);
constexpr double circleSide = 50;
constexpr double iconSide = 40;
constexpr double iconRaise = 12;

// The oval is inset by one point on each side, 48 across in a layer of 50, which leaves room for
// its outline inside the layer's bounds.
QPainterPath circlePath() {
  QPainterPath path;
  path.addEllipse(QRectF(1, 1, circleSide - 2, circleSide - 2));
  return path;
}

bool isClear(const QColor& color) { return color.alpha() == 0; }
}  // namespace

SBAppShareCell::SBAppShareCell(const QRectF& frame)
    : CollectionViewCell(reuseIdentifier),
      optionImageView_(std::make_shared<ImageView>()),
      optionLabel_(std::make_shared<Label>()),
      tenEightyBadge_(std::make_shared<Label>(QRectF(0, 0, 32, 14))),
      circle_(std::make_shared<ShapeLayer>()),
      shadow_(std::make_shared<ShapeLayer>()) {
  setFrame(frame);
  contentView().setBackgroundColor(Qt::transparent);

  tenEightyBadge_->setBackgroundColor(Qt::white);
  tenEightyBadge_->setText(QStringLiteral("1080p"));
  tenEightyBadge_->setFont({QStringLiteral("Avenir-Medium"), 10});
  tenEightyBadge_->setTextColor(Qt::black);
  tenEightyBadge_->layer().setCornerRadius(2);
  tenEightyBadge_->layer().setMasksToBounds(true);
  tenEightyBadge_->setUserInteractionEnabled(false);
  tenEightyBadge_->setTextAlignment(TextAlignment::Center);
  tenEightyBadge_->setHidden(true);

  // The shadow goes in first so that it lies under the disc; in the other order it would cover the
  // disc's edge.
  for (const auto& layer : {shadow_, circle_}) {
    layer->setBounds({0, 0, circleSide, circleSide});
    layer->setPath(circlePath());
    contentView().layer().addSublayer(layer);
  }
  // The disc's shadow: black at 0.3, one point down and right.
  shadow_->setFillColor(QColor::fromRgbF(0, 0, 0, 0.3));
  shadow_->setStrokeColor(Qt::transparent);
  drawCircle(accentColor, accentColor);

  optionImageView_->setFrame({0, 0, iconSide, iconSide});
  optionImageView_->setBackgroundColor(Qt::transparent);
  optionImageView_->setContentMode(ContentMode::ScaleAspectFit);
  contentView().addSubview(optionImageView_);

  optionLabel_->setFont({QStringLiteral("Avenir-Medium"), 11});
  optionLabel_->setTextColor(labelGrey);
  optionLabel_->setHighlightedTextColor(accentColor);
  optionLabel_->setBackgroundColor(Qt::transparent);
  optionLabel_->setTextAlignment(TextAlignment::Center);
  optionLabel_->setNumberOfLines(2);
  optionLabel_->setIsAccessibilityElement(false);
  contentView().addSubview(optionLabel_);

  contentView().addSubview(tenEightyBadge_);
}

// The shadow shows only with a coloured outline. A white ring has a clear middle, through which
// the dark shape would be seen.
void SBAppShareCell::drawCircle(const QColor& fill, const QColor& stroke) {
  circle_->setFillColor(fill);
  circle_->setStrokeColor(stroke);
  shadow_->setHidden(isClear(stroke) || stroke == Qt::white);
}

void SBAppShareCell::setOptionCircleColor(const QColor& color) {
  circleColor_ = color;
  drawCircle(color, isClear(color) ? QColor(Qt::white) : color);
}

void SBAppShareCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  optionLabel_->setHighlighted(highlighted);
  // Draws directly and leaves circleColor_ alone; going through setOptionCircleColor would
  // overwrite the colour that the next line restores.
  if (highlighted) return drawCircle(accentColor, accentColor);
  setOptionCircleColor(circleColor_);
}

void SBAppShareCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // In the default 76 by 100 tile the centre is (38, 38), so the icon spans 18 to 58 down, the
  // label 64 to 96 and the badge 53 to 67. The badge was added last and so lies over both.
  const QPointF iconCentre(area.center().x(), area.center().y() - iconRaise);
  optionImageView_->setFrame({iconCentre.x() - iconSide / 2, iconCentre.y() - iconSide / 2, iconSide, iconSide});
  circle_->setPosition(iconCentre);
  shadow_->setPosition(iconCentre + QPointF(1, 1));
  const double iconBottom = optionImageView_->frame().bottom();
  optionLabel_->setFrame({2, iconBottom + 6, bounds().width() - 4, 32});
  const QRectF badge = tenEightyBadge_->frame();
  tenEightyBadge_->setFrame(
      {iconCentre.x() - badge.width() / 2, iconBottom + 2 - badge.height() / 2, badge.width(), badge.height()});
}

// A two-line tile is spoken as one phrase.
void SBAppShareCell::applyAccessibilityOptions() {
  // The label's text is read at the time of the call, so this has to run again after the text
  // changes.
  setIsAccessibilityElement(true);
  setAccessibilityLabel(optionLabel_->displayedText().replace(QLatin1Char('\n'), QLatin1Char(' ')));
}
