/*
 * Wraps a single button in a table row, styled once at construction either as a filled red submit
 * button or as a bare text link. The kind comes from the reuse identifier or is passed in
 * directly, and it later decides the button's height in layout. Both kinds own a spinner, which
 * setWorking starts and stops together with the title's colour.
 */
#include "SonbrixKit/account/SBUserSignInButtonCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using namespace platform::ui;

SBUserSignInButtonCell::SBUserSignInButtonCell(const QString& reuseIdentifier)
    : SBUserSignInButtonCell(reuseIdentifier, reuseIdentifier == submitIdentifier ? Kind::Submit : Kind::Link) {}

SBUserSignInButtonCell::SBUserSignInButtonCell(const QString& reuseIdentifier, Kind kind)
    : TableViewCell(Style::Default, reuseIdentifier),
      kind_(kind),
      button_(std::make_shared<Button>()),
      activityIndicator_(std::make_shared<ActivityIndicatorView>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  button_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  button_->setTitleColor(Qt::white);
  if (isSubmit()) {
    button_->setBackgroundColor(sbFeedRedColor());
    button_->layer().setCornerRadius(4);
    button_->setTitleColor(QColor(170, 170, 170), StateDisabled);
  } else {
    button_->titleLabel().setNumberOfLines(2);
  }
  activityIndicator_->setColor(Qt::white);
  // With this set, stopAnimating in setWorking also takes the spinner off the row, so nothing else
  // has to hide it.
  activityIndicator_->setHidesWhenStopped(true);
  contentView().addSubview(button_);
  contentView().addSubview(activityIndicator_);
}

void SBUserSignInButtonCell::setWorking(bool working) {
  button_->setTitleColor(working ? QColor(Qt::gray) : QColor(Qt::white));
  if (working) {
    activityIndicator_->startAnimating();
  } else {
    activityIndicator_->stopAnimating();
  }
}

void SBUserSignInButtonCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  // In a 60-high row the submit button keeps its 40 and starts at y = 10; in a 40-high row a link
  // gets 32 and starts at y = 4.
  const double height = isSubmit() ? 40 : bounds.height() - 8;
  button_->setFrame({12, (bounds.height() - height) / 2, bounds.width() - 24, height});
  const QSizeF spinner = activityIndicator_->frame().size();
  // Computed from the button's new frame, so the button has to be placed first. The spinner ends
  // 12 short of the button's right edge.
  activityIndicator_->setFrame({button_->frame().right() - 12 - spinner.width(),
                                button_->frame().center().y() - spinner.height() / 2, spinner.width(),
                                spinner.height()});
}
