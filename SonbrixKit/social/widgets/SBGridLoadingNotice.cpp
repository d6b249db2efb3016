/*
 * Runs two views that take turns in one strip below a header. Posts or a running load keep the
 * notice invisible, and placeBelow sets only frames, so loadingChanged and placeBelow may come in
 * either order.
 */
#include "SonbrixKit/social/widgets/SBGridLoadingNotice.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

#include <algorithm>

namespace ui = platform::ui;

SBGridLoadingNotice::SBGridLoadingNotice()
    : spinner_(std::make_shared<ui::ActivityIndicatorView>(QRectF(0, 0, spinnerSide, spinnerSide))),
      notice_(std::make_shared<ui::Label>()) {
  spinner_->setColor(Qt::gray);
  spinner_->setHidesWhenStopped(true);
  notice_->setText(SBCoreKitConstants::localizedString(QStringLiteral("No items available")));
  notice_->setFont(mediumSBFeedFontWithSize(14));
  notice_->setTextColor(sbFeedGrayColor());
  notice_->setTextAlignment(ui::TextAlignment::Center);
  notice_->setAlpha(0);
}

void SBGridLoadingNotice::loadingChanged(bool loading, bool hasPosts) {
  // A load that ends with posts leaves the strip empty: neither spinner nor notice.
  notice_->setAlpha(loading || hasPosts ? 0 : 1);
  if (loading) {
    spinner_->startAnimating();
  } else {
    spinner_->stopAnimating();
  }
}

void SBGridLoadingNotice::placeBelow(double headerBottom, double left, double width) {
  const double top = headerBottom + belowHeader;
  // In a grid 320 wide from 0, the spinner starts at (320 - 37) / 2 = 141.5.
  spinner_->setFrame({left + (width - spinnerSide) / 2, top, spinnerSide, spinnerSide});
  // A grid narrower than the two 16-point margins gives width 0, not a negative one.
  notice_->setFrame({left + 16, top, std::max(0.0, width - 32), spinnerSide});
}
