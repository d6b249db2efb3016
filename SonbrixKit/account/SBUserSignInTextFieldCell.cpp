/*
 * Lays out a text field, an optional show/hide button and a one-unit line along the bottom. The
 * constructor starts with the dark-background look and no button; the two setters change that. The
 * button's hidden flag is also what layout reads to decide how much width the field gets.
 */
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using namespace platform::ui;

SBUserSignInTextFieldCell::SBUserSignInTextFieldCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      textField_(std::make_shared<TextField>()),
      showPasswordButton_(std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, 25, 25))),
      line_(std::make_shared<View>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  textField_->setFont(regularSBFeedFontWithSize(16));
  showPasswordButton_->setTitle(QStringLiteral("Hide"));
  // The titles follow the selected state, so code that masks the password selects the button to
  // make it read "Show".
  showPasswordButton_->setTitle(QStringLiteral("Show"), StateSelected);
  showPasswordButton_->titleLabel().setFont(mediumSBFeedFontWithSize(11));
  // The width of 44 set here is kept: layout reads it back from the frame and changes only the
  // position and height.
  showPasswordButton_->setFrame({0, 0, 44, 25});
  contentView().addSubview(textField_);
  contentView().addSubview(showPasswordButton_);
  contentView().addSubview(line_);
  setOnWhite(false);
  setShowsPasswordButton(false);
}

// What is typed reads in full strength, apart from the paler placeholder.
void SBUserSignInTextFieldCell::setOnWhite(bool onWhite) {
  textField_->setTextColor(onWhite ? QColor(Qt::black) : QColor(Qt::white));
  const QColor text = onWhite ? sbFeedDarkTextColor() : QColor(Qt::white);
  showPasswordButton_->setTitleColor(text);
  showPasswordButton_->setTitleColor(text, StateSelected);
  line_->setBackgroundColor(onWhite ? sbLineColorLight() : QColor(170, 170, 170));
}

void SBUserSignInTextFieldCell::setShowsPasswordButton(bool shows) { showPasswordButton_->setHidden(!shows); }

void SBUserSignInTextFieldCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  // At width 320 the field is 296 wide without the button. With it, 48 is taken off: the field
  // ends at 260 and the button starts at 264.
  const double buttonWidth = showPasswordButton_->isHidden() ? 0 : showPasswordButton_->frame().width() + 4;
  // Rounding down keeps the text on a whole unit: a height of 44 gives 6, not 6.5.
  textField_->setFrame({12, std::floor((bounds.height() - 31) / 2), bounds.width() - 24 - buttonWidth, 31});
  showPasswordButton_->setFrame({bounds.width() - 12 - showPasswordButton_->frame().width(), (bounds.height() - 25) / 2,
                                 showPasswordButton_->frame().width(), 25});
  line_->setFrame({12, bounds.height() - 1, bounds.width() - 24, 1});
}
