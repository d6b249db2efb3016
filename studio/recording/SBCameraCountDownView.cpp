/*
 * Shows a disc that carries a number, a picture or a turning wheel. The constructor adds the
 * disc's layer first and the wheel last, then runs the layout once so that the disc has a shape
 * from the start. showBusy switches the whole view between the wheel and hidden; the label and the
 * picture are otherwise left to callers, through the accessors.
 */
#include "studio/recording/SBCameraCountDownView.h"

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QPainterPath>

SBCameraCountDownView::SBCameraCountDownView(const QRectF& frame)
    : View(frame),
      circleLayer_(std::make_shared<platform::ui::ShapeLayer>()),
      countDownLabel_(std::make_shared<platform::ui::Label>(QRectF(QPointF(0, 0), frame.size()))),
      checkImageView_(std::make_shared<platform::ui::ImageView>()),
      busyIndicator_(std::make_shared<platform::ui::ActivityIndicatorView>()) {
  setBackgroundColor(Qt::transparent);
  countDownLabel_->setFont(sbAppBoldFontWithSize(92));
  countDownLabel_->setTextColor(Qt::white);
  countDownLabel_->setBackgroundColor(Qt::transparent);
  countDownLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  checkImageView_->setFrame(QRectF(QPointF(0, 0), frame.size()));
  checkImageView_->setBackgroundColor(Qt::transparent);
  circleLayer_->setFillColor(sbAppRedColor());
  circleLayer_->setStrokeColor(sbAppRedColor());
  layer().addSublayer(circleLayer_);
  addSubview(countDownLabel_);
  addSubview(checkImageView_);
  busyIndicator_->setColor(Qt::white);
  busyIndicator_->setHidesWhenStopped(true);
  busyIndicator_->setHidden(true);
  addSubview(busyIndicator_);
  layoutSubviews();
}

// Clears the number and hides the picture so that the wheel turns alone on the disc. Ending the
// busy state hides the view and doesn't bring them back, so a caller that shows the check next
// must unhide it.
void SBCameraCountDownView::showBusy(bool busy) {
  if (busy) {
    if (superview()) superview()->bringSubviewToFront(*this);
    countDownLabel_->setText(QString());
    checkImageView_->setHidden(true);
    busyIndicator_->startAnimating();
  } else {
    busyIndicator_->stopAnimating();
  }
  setHidden(!busy);
}

void SBCameraCountDownView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  circleLayer_->setBounds(QRectF(0, 0, area.width() - 2, area.height() - 2));
  circleLayer_->setPosition(area.center());
  QPainterPath oval;
  oval.addEllipse(QRectF(1, 1, area.width() - 2, area.height() - 2));
  circleLayer_->setPath(oval);
  // The wheel takes half the width, centred: in a 100 x 100 view it is 50 wide and starts at (25,
  // 25).
  const double wheel = area.width() / 2;
  busyIndicator_->setFrame(QRectF(area.center() - QPointF(wheel, wheel) / 2, QSizeF(wheel, wheel)));
}
