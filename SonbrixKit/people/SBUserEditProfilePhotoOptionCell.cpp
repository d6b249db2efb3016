/*
 * Draws one rounded button across a clear row and dresses it for one of three photo step options.
 * The constructor sets the fixed looks, and showOption must then supply title, colours and action
 * each time the row is used.
 */
#include "SonbrixKit/people/SBUserEditProfilePhotoOptionCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBControlButton.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using namespace platform::ui;

SBUserEditProfilePhotoOptionCell::SBUserEditProfilePhotoOptionCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), button_(std::make_shared<SBControlButton>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  setSelectionStyle(SelectionStyle::None);
  // The row steps aside so that the screen reader reaches the button inside it.
  setIsAccessibilityElement(false);
  button_->setBackgroundColor(sbFeedRedColor());
  button_->sbButtonBackgroundColor = sbFeedRedColor();
  button_->sbButtonHighlightedBackgroundColor = sbFeedDarkBackgroundColor();
  button_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  button_->layer().setCornerRadius(4);
  button_->setTitleColor(sbFeedDarkTextColor());
  contentView().addSubview(button_);
}

void SBUserEditProfilePhotoOptionCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A 320 by 60 row gives a 280 by 44 button at (20, 8).
  button_->setFrame(contentView().bounds().adjusted(20, 8, -20, -8));
}

void SBUserEditProfilePhotoOptionCell::showOption(Option option, const QString& title, bool enabled,
                                                  std::function<void()> action) {
  // A reused cell would otherwise also run its previous option's action.
  button_->removeAllActions();
  // Both branches set the same four colours, so nothing remains from an earlier option.
  if (option == Option::Leave) {
    button_->setBackgroundColor(sbFeedRedColor());
    button_->sbButtonBackgroundColor = sbFeedRedColor();
    button_->sbButtonHighlightedBackgroundColor = sbFeedDarkTextColor();
    button_->setTitleColor(Qt::white);
  } else {
    const QColor colour = option == Option::ChoosePhoto ? QColor(241, 231, 0) : sbFeedBlueColor();
    button_->setBackgroundColor(colour);
    button_->sbButtonBackgroundColor = colour;
    button_->sbButtonHighlightedBackgroundColor = sbFeedRedColor();
    button_->setTitleColor(sbFeedVeryDarkTextColor());
  }
  // Only the opacity changes; the action is bound either way and decides what a tap does.
  button_->setAlpha(enabled ? 1 : 0.5);
  button_->setTitle(title);
  button_->setAccessibilityLabel(title);
  // Called without a check, so the action must not be empty.
  button_->addAction(TouchUpInside, [action = std::move(action)](Control&) { action(); });
}
