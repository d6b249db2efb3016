/*
 * Draws a share choice from two circular layers, a coloured disc and its shadow, with an icon and
 * a caption above them. The constructor fixes the order and a default colour, setOptionCircleColor
 * shapes and fills both circles, and layoutSubviews places everything around the middle of the
 * cell.
 */
#include "SonbrixKit/feed/SBFeedMediaOptionCell.h"

#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"

namespace ui = platform::ui;

namespace {
constexpr double circleTop = 18;  // the disc's centre below the cell's top
constexpr double circleLayerSide = 38;
}  // namespace

SBFeedMediaOptionCell::SBFeedMediaOptionCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      optionImageView_(std::make_shared<ui::ImageView>()),
      optionTitle_(std::make_shared<ui::Label>()),
      circleShadow_(std::make_shared<ui::ShapeLayer>()),
      circle_(std::make_shared<ui::ShapeLayer>()) {
  setBackgroundColor(Qt::transparent);
  optionImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  optionTitle_->setFont(boldSBFeedFontWithSize(8));
  optionTitle_->setTextColor(Qt::white);
  optionTitle_->setTextAlignment(ui::TextAlignment::Center);
  optionTitle_->setShadowColor(QColor(0, 0, 0, 82));
  optionTitle_->setShadowOffset({1, 1});
  // The disc and its shadow are drawn before the icon and caption.
  contentView().layer().addSublayer(circleShadow_);
  contentView().layer().addSublayer(circle_);
  contentView().addSubview(optionImageView_);
  contentView().addSubview(optionTitle_);
  setOptionCircleColor(Qt::blue);
}

void SBFeedMediaOptionCell::setOptionCircleColor(const QColor& color) {
  QPainterPath oval;
  // The 36-point circle sits 1 point inside the 38-point layer on each side (1 + 36 + 1), which
  // leaves room for the stroke around its edge.
  oval.addEllipse(QRectF(1, 1, circleSide, circleSide));
  for (const auto& layer : {circleShadow_, circle_}) {
    layer->setBounds({0, 0, circleLayerSide, circleLayerSide});
    layer->setPath(oval);
  }
  // Only the disc takes the given colour; the shadow stays a translucent black whatever the
  // choice.
  circle_->setFillColor(color);
  circle_->setStrokeColor(color);
  circleShadow_->setFillColor(QColor(0, 0, 0, 77));
  circleColor_ = color;
  setNeedsLayout();
}

void SBFeedMediaOptionCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  optionImageView_->setAlpha(highlighted ? 0.5 : 1);
  optionTitle_->setAlpha(highlighted ? 0.5 : 1);
}

void SBFeedMediaOptionCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const double middle = bounds().width() / 2;
  circle_->setPosition({middle, circleTop});
  // Shifting the shadow by 1 point right and down lets a thin rim of it show from under the disc
  // of equal size.
  circleShadow_->setPosition({middle + 1, circleTop + 1});
  // The 24-point icon shares the disc's centre, spanning 6 to 30 from the top. The caption starts
  // at 18 * 2 + 4 = 40 and ends at 52.
  optionImageView_->setFrame({middle - 12, circleTop - 12, 24, 24});
  optionTitle_->setFrame({0, circleTop * 2 + 4, bounds().width(), 12});
}
