/*
 * Lays out an icon and a text field side by side on a clear row; whoever supplies the row fills
 * both through the accessors.
 */
#include "SonbrixKit/people/SBUserEditProfileLinkedServiceCell.h"

#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/TextField.h"

using namespace platform::ui;

namespace {
constexpr double serviceIconSide = 24;
}

SBUserEditProfileLinkedServiceCell::SBUserEditProfileLinkedServiceCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      icon_(std::make_shared<ImageView>()),
      field_(std::make_shared<TextField>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  setSelectionStyle(SelectionStyle::None);
  icon_->setContentMode(ContentMode::ScaleAspectFit);
  field_->setFont(regularSBFeedFontWithSize(14));
  field_->setTextColor(Qt::white);
  contentView().addSubview(icon_);
  contentView().addSubview(field_);
}

void SBUserEditProfileLinkedServiceCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // Centred vertically: a row 44 high puts the icon's top at 10.
  icon_->setFrame({16, (area.height() - serviceIconSide) / 2, serviceIconSide, serviceIconSide});
  // Needs the icon's frame set first. The icon ends at 40, so in a 320-wide row the field starts
  // at 52, is 252 wide and leaves 16 on the right.
  field_->setFrame({icon_->frame().right() + 12, 0, area.width() - icon_->frame().right() - 28, area.height()});
}
