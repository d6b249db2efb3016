/*
 * Lays out a message banner in one of three ways: a centred spinner and text pair, a progress bar
 * with the text below, or the text alone when the bar is hidden. setUseAsActivityView picks the
 * mode and asks for a new layout, and layoutSubviews then computes all frames from the current
 * bounds and text.
 */
#include "studio/songs/SBMusicLabelProgressView.h"

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QFontMetricsF>

using platform::ui::ActivityIndicatorView;
using platform::ui::Label;
using platform::ui::ProgressView;

namespace {
// Taken off the width once, so a centred bar or title keeps 10 points free on each side.
constexpr double sideInset = 20;
constexpr double titleHeight = 18;
constexpr double spinnerGap = 4;
}  // namespace

SBMusicLabelProgressView::SBMusicLabelProgressView(const QRectF& frame)
    : View(frame),
      titleLabel_(std::make_shared<Label>(QRectF(0, 0, frame.width(), 21))),
      progressView_(std::make_shared<ProgressView>()),
      activityIndicatorView_(std::make_shared<ActivityIndicatorView>()) {
  setBackgroundColor(sbMusicBlueColor());
  titleLabel_->setFont(sbRegularCustomFontWithSize(QXDevice::mainScreen().padIdiom ? 14 : 12));
  titleLabel_->setTextColor(Qt::white);
  progressView_->setProgressTintColor(sbMusicTextColor());
  progressView_->setTrackTintColor(Qt::gray);
  activityIndicatorView_->setColor(Qt::white);
  addSubview(titleLabel_);
  addSubview(progressView_);
  addSubview(activityIndicatorView_);
}

void SBMusicLabelProgressView::setUseAsActivityView(bool activity) {
  useAsActivityView_ = activity;
  // Leaving activity mode shows the bar again, even if it had been hidden on its own before.
  progressView_->setHidden(activity);
  setNeedsLayout();
}

void SBMusicLabelProgressView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  const double height = bounds().height();
  titleLabel_->setFrame(QRectF(0, 0, width - sideInset, titleHeight));
  if (useAsActivityView_) {
    // Spinner and text centred as a pair, the spinner just left of the text.
    const double text = QFontMetricsF(titleLabel_->font().qfont()).horizontalAdvance(titleLabel_->text());
    const double spinner = activityIndicatorView_->bounds().width();
    // With width 320, text 100 and spinner 20 the title starts at (320 - 120) / 2 + 20 = 120. The
    // spinner's centre is then 120 - 4 - 10 = 106, so it ends 4 points before the text.
    const QRectF title((width - (text + spinner)) / 2 + spinner, 0, text, height);
    titleLabel_->setFrame(title);
    activityIndicatorView_->setCenter(QPointF(title.left() - spinnerGap - spinner / 2, title.center().y()));
  } else if (progressView_->isHidden()) {
    titleLabel_->setCenter(bounds().center());
  } else {
    // Only the width changes; the bar keeps its own height. A bar 2 high is centred at 8 and ends
    // at 9, which puts the 18 point title from 12 to 30.
    QRectF bar = progressView_->frame();
    bar.setWidth(width - sideInset);
    progressView_->setFrame(bar);
    progressView_->setCenter(QPointF(width / 2, bar.height() + 6));
    titleLabel_->setCenter(QPointF(width / 2, progressView_->frame().bottom() + 3 + titleHeight / 2));
  }
}
