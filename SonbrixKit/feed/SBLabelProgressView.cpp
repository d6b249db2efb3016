/*
 * Arranges one title, a progress bar, a spinner and a cancel button in one of several ways, chosen
 * anew on each layout pass. Activity mode is checked first, then whether the progress bar is
 * hidden, then whether the cancel button shows. The subviews' own hidden flags are thus part of
 * the state, and callers change them through the accessors.
 */
#include "SonbrixKit/feed/SBLabelProgressView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"

#include <QFontMetricsF>

SBLabelProgressView::SBLabelProgressView(const QRectF& frame)
    : View(frame),
      titleLabel_(std::make_shared<platform::ui::Label>(QRectF(0, 0, frame.width(), 21))),
      progressView_(std::make_shared<platform::ui::ProgressView>()),
      activityIndicatorView_(std::make_shared<platform::ui::ActivityIndicatorView>()),
      cancelProgressButton_(std::make_shared<platform::ui::Button>()) {
  setBackgroundColor(sbFeedRedColor());
  titleLabel_->setFont(regularSBFeedFontWithSize(platform::ui::DeviceScreen::main().padIdiom ? 14 : 12));
  titleLabel_->setTextColor(Qt::white);
  progressView_->setProgressTintColor(sbFeedLightBackgroundColor());
  progressView_->setTrackTintColor(Qt::gray);
  cancelProgressButton_->titleLabel().setFont(regularSBFeedFontWithSize(14));
  cancelProgressButton_->setTitleColor(sbFeedLightTextColor());
  cancelProgressButton_->setTitleColor(sbFeedDarkTextColor(), platform::ui::StateHighlighted);
  cancelProgressButton_->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Cancel")));
  cancelProgressButton_->setHidden(true);
  setUseAsActivityView(false);
  addSubview(titleLabel_);
  addSubview(progressView_);
  addSubview(activityIndicatorView_);
  addSubview(cancelProgressButton_);
}

void SBLabelProgressView::setUseAsActivityView(bool activity) {
  useAsActivityView_ = activity;
  // Leaving activity mode shows the bar again even if a caller had hidden it. The spinner is
  // neither shown, hidden nor started here.
  progressView_->setHidden(activity);
}

double SBLabelProgressView::titleWidth(const QString& text) const {
  return QFontMetricsF(cancelProgressButton_->titleLabel().font().qfont()).horizontalAdvance(text);
}

void SBLabelProgressView::layoutSubviews() {
  const double width = bounds().width();
  const double height = bounds().height();
  // Activity mode stretches the title to the full height and narrows it to its text, so each pass
  // first restores the plain size that the other arrangements rely on.
  titleLabel_->setFrame(QRectF(0, 0, width - 20, 18));
  const double titleHeight = titleLabel_->frame().height();
  // This must come before the hidden-bar check, because activity mode hides the bar too.
  if (useAsActivityView_) {
    const double text = titleWidth(titleLabel_->text());
    const double spinner = activityIndicatorView_->frame().width();
    // Centres title and spinner as a pair. At width 300, with text 80 and spinner 20 wide, the
    // title starts at 20 + 150 - 50 = 120 and the spinner is centred at 106, ending 4 before the
    // text.
    titleLabel_->setFrame(QRectF(spinner + width / 2 - (text / 2 + spinner / 2), 0, text, height));
    activityIndicatorView_->setCenter(
        {titleLabel_->frame().left() - spinner / 2 - 4, titleLabel_->frame().center().y()});
    return;
  }
  if (progressView_->isHidden()) {
    titleLabel_->setCenter({width / 2, height / 2});
    return;
  }
  // Only the bar's height is taken over from its current frame; its width and position are set
  // below.
  QRectF bar = progressView_->frame();
  if (cancelProgressButton_->isHidden()) {
    bar.setWidth(width - 20);
    progressView_->setFrame(bar);
    progressView_->setCenter({width / 2, bar.height() + 6});
  } else {
    const double button = titleWidth(cancelProgressButton_->currentTitle());
    // The 36 is 10 at the left, 8 before the button, 8 of extra button width and 10 at the right.
    // At width 300 with a button text of 45, the bar runs from 10 to 229 and the button from 237
    // to 290.
    progressView_->setFrame(QRectF(10, 8, width - (button + 36), bar.height()));
    cancelProgressButton_->setFrame(QRectF(progressView_->frame().right() + 8, 0, button + 8, height));
  }
  titleLabel_->setCenter({width / 2, progressView_->frame().bottom() + 3 + titleHeight / 2});
}
