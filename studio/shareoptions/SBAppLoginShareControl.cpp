/*
 * Builds a tappable control from a picture, a ring around it and a two-line caption. The parts are
 * made once in the constructor, and layoutSubviews centres them across the current width, so the
 * control may be wider than its ring.
 */
#include "studio/shareoptions/SBAppLoginShareControl.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/shareoptions/SBShareOptionsText.h"

#include <QPainterPath>

using namespace platform::ui;

namespace {
constexpr double shareLabelHeight = 34;
}

SBAppLoginShareControl::SBAppLoginShareControl(const QRectF& frame) : Control(frame) {
  setBackgroundColor(Qt::transparent);
  circleLayer_ = std::make_shared<ShapeLayer>();
  circleLayer_->setBounds({0, 0, ringSide, ringSide});
  QPainterPath ring;
  // The inset of 1 leaves room for the outer half of the stroke within the 54 point layer.
  ring.addEllipse(QRectF(1, 1, ringSide - 2, ringSide - 2));
  circleLayer_->setPath(ring);
  circleLayer_->setStrokeColor(Qt::white);
  circleLayer_->setFillColor(Qt::transparent);
  layer().addSublayer(circleLayer_);

  shareImage_ = std::make_shared<ImageView>(sbBundleImage(QStringLiteral("SBAppShareLibrary")));
  shareImage_->setBackgroundColor(Qt::transparent);
  shareImage_->setContentMode(ContentMode::ScaleAspectFit);
  // Picture and caption take no touches, so a press anywhere lands on the control itself.
  shareImage_->setUserInteractionEnabled(false);
  addSubview(shareImage_);

  shareLabel_ = std::make_shared<Label>();
  shareLabel_->setFont(sbAppMediumFontWithSize(12));
  shareLabel_->setText(SBShareOptionsText::localized("Skip &\nSave"));
  shareLabel_->setTextColor(Qt::white);
  shareLabel_->setHighlightedTextColor(QColor(37, 163, 186));
  shareLabel_->setBackgroundColor(Qt::transparent);
  shareLabel_->setTextAlignment(TextAlignment::Center);
  shareLabel_->setNumberOfLines(2);
  shareLabel_->setUserInteractionEnabled(false);
  addSubview(shareLabel_);
}

void SBAppLoginShareControl::layoutSubviews() {
  Control::layoutSubviews();
  const QRectF area = bounds();
  const QRectF ringFrame((area.width() - ringSide) / 2, 0, ringSide, ringSide);
  // In a control 72 wide the ring spans 9 to 63 and the picture 21 to 51. The inset is equal on
  // all sides, so the picture's centre is also the ring's. The caption starts at 56 and ends at
  // 90.
  shareImage_->setFrame(ringFrame.adjusted(12, 12, -12, -12));
  circleLayer_->setPosition(shareImage_->frame().center());
  shareLabel_->setFrame({0, ringSide + 2, area.width(), shareLabelHeight});
}
