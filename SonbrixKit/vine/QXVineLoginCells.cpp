/*
 * Builds and lays out the two kinds of row in the Vine sign-in form. Constructors set the fixed
 * look once; layoutSubviews places the controls again from the content view's current bounds,
 * after the base class has laid that view out. Texts, enabled state and actions are left to the
 * table's owner.
 */
#include "SonbrixKit/vine/QXVineLoginCells.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

#include <cmath>

using namespace platform::ui;

QXVineTextFieldCell::QXVineTextFieldCell()
    : TableViewCell(Style::Default, reuseIdentifier), textField_(std::make_shared<TextField>()) {
  setSelectionStyle(SelectionStyle::None);
  textField_->setFont(regularVineCustomFontWithSize(16));
  contentView().addSubview(textField_);
}

void QXVineTextFieldCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  // Rounding down keeps the field on a whole coordinate: in a row 44 high, (44 − 31) / 2 = 6.5
  // becomes 6.
  textField_->setFrame({12, std::floor((bounds.height() - 31) / 2), bounds.width() - 24, 31});
}

QXVineLoginButtonCell::QXVineLoginButtonCell()
    : TableViewCell(Style::Default, reuseIdentifier),
      loginButton_(std::make_shared<Button>()),
      activityIndicator_(std::make_shared<ActivityIndicatorView>()) {
  setSelectionStyle(SelectionStyle::None);
  loginButton_->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Sign In")));
  loginButton_->setTitleColor(Qt::white);
  loginButton_->setTitleColor(QColor(255, 255, 255, 120), StateDisabled);
  loginButton_->titleLabel().setFont(boldVineCustomFontWithSize(16));
  loginButton_->setBackgroundColor(qxVineColor());
  loginButton_->layer().setCornerRadius(8);
  activityIndicator_->setColor(Qt::white);
  // The owner only starts and stops the spinner; showing and hiding follow from that.
  activityIndicator_->setHidesWhenStopped(true);
  contentView().addSubview(loginButton_);
  contentView().addSubview(activityIndicator_);
}

void QXVineLoginButtonCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  loginButton_->setFrame({20, (bounds.height() - 34) / 2, bounds.width() - 40, 34});
  const QSizeF spinner = activityIndicator_->frame().size();
  // The spinner ends 12 short of the button's right edge. With the button ending at 300 and a
  // spinner 20 wide, the centre is 300 − 22 = 278.
  const QPointF centre(loginButton_->frame().right() - (spinner.width() / 2 + 12), loginButton_->frame().center().y());
  activityIndicator_->setFrame(
      {centre.x() - spinner.width() / 2, centre.y() - spinner.height() / 2, spinner.width(), spinner.height()});
}
