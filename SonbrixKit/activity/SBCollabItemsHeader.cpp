/*
 * Draws a centred title over a gradient; the constructor fixes fonts and colours, and
 * layoutSubviews() fits both parts to the current bounds.
 */
#include "SonbrixKit/activity/SBCollabItemsHeader.h"

#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double labelHeight = 21;
constexpr double labelInset = 12;
}  // namespace

SBCollabItemsHeader::SBCollabItemsHeader(const QRectF& frame)
    : View(frame),
      headerLabel_(std::make_shared<Label>(QRectF(0, 0, 100, labelHeight))),
      gradientLayer_(std::make_shared<GradientLayer>()) {
  setBackgroundColor(Qt::white);
  setIsAccessibilityElement(false);
  headerLabel_->setFont(boldSBFeedFontWithSize(14));
  headerLabel_->setTextAlignment(TextAlignment::Center);
  headerLabel_->setTextColor(Qt::white);
  headerLabel_->setBackgroundColor(Qt::transparent);
  gradientLayer_->setColors({QColor(247, 69, 17), QColor(247, 86, 119), QColor(247, 119, 29)});
  gradientLayer_->setStartPoint({0, 0.5});
  gradientLayer_->setEndPoint({1, 0.5});
  // The gradient goes in before the label, so that the title is drawn over it.
  layer().addSublayer(gradientLayer_);
  addSubview(headerLabel_);
}

void SBCollabItemsHeader::layoutSubviews() {
  View::layoutSubviews();
  const QRectF bounds = this->bounds();
  // At the standard height of 30 the label's top is (30 - 21) / 2 = 4.5.
  headerLabel_->setFrame({labelInset, (bounds.height() - labelHeight) / 2, bounds.width() - labelInset, labelHeight});
  gradientLayer_->setFrame(bounds);
}
