/*
 * Lays out a spinner with a white text label to its right, both placed anew from the bounds at
 * each layout.
 */
#include "studio/editor/SBLoadingProgressBar.h"

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double indicatorSide = 20;
}

SBLoadingProgressBar::SBLoadingProgressBar()
    : loadingLabel_(std::make_shared<Label>()), activityView_(std::make_shared<ActivityIndicatorView>()) {
  loadingLabel_->setFont(sbAppMediumFontWithSize(14));
  loadingLabel_->setTextColor(Qt::white);
  addSubview(activityView_);
  addSubview(loadingLabel_);
}

void SBLoadingProgressBar::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  // The spinner is centred vertically and the label takes the remaining width: in 200 × 40 bounds
  // the spinner sits at 8, 10, and the label starts at 36 and is 164 wide.
  activityView_->setFrame({area.left() + 8, area.center().y() - indicatorSide / 2, indicatorSide, indicatorSide});
  const double labelLeft = activityView_->frame().right() + 8;
  loadingLabel_->setFrame({labelLeft, area.top(), area.right() - labelLeft, area.height()});
}
