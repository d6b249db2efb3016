/*
 * Styles a status label, a progress bar and a spinner once in the constructor, and places them
 * anew at each layout. The hidden flags of the bar and the spinner choose the arrangement, so
 * whoever changes them needs a new layout for it to show.
 */
#include "SonbrixKit/share/SBPostLabelProgressView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"

#include <cmath>

namespace ui = platform::ui;

SBPostLabelProgressView::SBPostLabelProgressView(const QRectF& frame)
    : View(frame),
      titleLabel_(std::make_shared<ui::Label>()),
      progressView_(std::make_shared<ui::ProgressView>()),
      activityIndicator_(std::make_shared<ui::ActivityIndicatorView>()) {
  setBackgroundColor(sonbrixShareBlueColor());
  titleLabel_->setFont(regularSonbrixShareFontWithSize(ui::DeviceScreen::main().padIdiom ? 14 : 12));
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  progressView_->setProgressTintColor(sonbrixShareRedColor());
  progressView_->setTrackTintColor(sonbrixShareGrayBackgroundColor());
  activityIndicator_->setColor(Qt::white);
  activityIndicator_->setHidesWhenStopped(true);
  activityIndicator_->setHidden(true);
  addSubview(titleLabel_);
  addSubview(progressView_);
  addSubview(activityIndicator_);
}

void SBPostLabelProgressView::layoutSubviews() {
  View::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  titleLabel_->setFrame({0, 0, w - 20, 18});
  // A visible bar wins over the spinner. With a bar 2 high, its centre is at 8 and its bottom at
  // 9, so the 18-high label is centred at 9 + 3 + 9 = 21.
  if (!progressView_->isHidden()) {
    QRectF bar = progressView_->frame();
    bar.setWidth(w - 20);
    progressView_->setFrame(bar);
    progressView_->setCenter({w / 2, bar.height() + 6});
    titleLabel_->setCenter({w / 2, progressView_->frame().bottom() + 3 + titleLabel_->bounds().height() / 2});
  } else if (activityIndicator_->isHidden()) {
    titleLabel_->setCenter({w / 2, h / 2});
  } else {
    const double spinner = activityIndicator_->bounds().width();
    // Rounded up so that a fractional width does not cut the text. At w = 320, with a spinner 20
    // wide and text 100 wide, the spinner's centre is 160 - 57 = 103 and the label starts at 117.
    const double text = std::ceil(titleLabel_->sizeThatFits({w - (spinner + 4), h}).width());
    activityIndicator_->setCenter({w / 2 - (text + spinner / 2 + 4) / 2, h / 2});
    titleLabel_->setFrame({activityIndicator_->frame().right() + 4, 0, text, h});
  }
}
