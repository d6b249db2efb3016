/*
 * Stacks a hairline layer and a bordered panel on a near-white view, placing both from the bounds
 * at each layout.
 */
#include "SonbrixKit/social/widgets/QXExploreBackgroundLineView.h"

#include "platform/ui/views/Layer.h"

QXExploreBackgroundLineView::QXExploreBackgroundLineView(const QRectF& frame)
    : View(frame),
      backgroundButtonView_(std::make_shared<View>(bounds())),
      lineLayer_(std::make_shared<platform::ui::Layer>()) {
  setBackgroundColor(QColor(254, 254, 254));
  lineLayer_->setBackgroundColor(QColor(210, 214, 220));
  layer().addSublayer(lineLayer_);
  backgroundButtonView_->setBackgroundColor(Qt::transparent);
  backgroundButtonView_->layer().setBorderColor(QColor(209, 206, 207));
  backgroundButtonView_->layer().setBorderWidth(1);
  // The line is not hidden here, so the two differ until showBackgrounButtonView is first called.
  backgroundButtonView_->setHidden(true);
  addSubview(backgroundButtonView_);
}

void QXExploreBackgroundLineView::showBackgrounButtonView(bool show) {
  lineLayer_->setHidden(!show);
  backgroundButtonView_->setHidden(!show);
}

void QXExploreBackgroundLineView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  // For 320 by 44 the line starts at (8, 43) and is 304 wide; the panel is 296 wide.
  lineLayer_->setFrame({8, area.height() - 1, area.width() - 16, 0.5});
  backgroundButtonView_->setFrame({12, 0, area.width() - 24, area.height()});
}
