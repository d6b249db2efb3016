/*
 * Draws one choice row as a bordered box with a picture and a label, coloured from two inputs: the
 * lasting chosen flag and the passing highlight. Both setters end in showColours, which repaints
 * fill, border and text together so that they can't disagree.
 */
#include "SonbrixKit/activity/SBActivityPermissionCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

SBActivityPermissionCell::SBActivityPermissionCell()
    : TableViewCell(Style::Default, reuseIdentifier),
      box_(std::make_shared<platform::ui::View>()),
      image_(std::make_shared<platform::ui::ImageView>()),
      label_(std::make_shared<platform::ui::Label>()) {
  // The box paints its own pressed look, so the table's selection look is turned off.
  setSelectionStyle(SelectionStyle::None);
  label_->setFont(mediumSBFeedFontWithSize(14));
  box_->layer().setCornerRadius(4);
  box_->layer().setBorderWidth(1);
  image_->setContentMode(platform::ui::ContentMode::Center);
  box_->addSubview(image_);
  box_->addSubview(label_);
  contentView().addSubview(box_);
  showColours(false);
}

void SBActivityPermissionCell::setPermissionSelected(bool selected) {
  selected_ = selected;
  showColours(false);
}

void SBActivityPermissionCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  // A chosen row stays green under the finger, since the pressed colours need selected_ to be
  // false.
  showColours(highlighted && !selected_);
}

void SBActivityPermissionCell::showColours(bool pressed) {
  const QColor fill = pressed ? sbFeedDarkTextColor() : selected_ ? sbFeedGreenColor() : QColor(Qt::white);
  const QColor border = pressed ? sbFeedDarkTextColor() : selected_ ? sbFeedGreenColor() : sbFeedRedColor();
  box_->setBackgroundColor(fill);
  box_->layer().setBorderColor(border);
  label_->setTextColor(pressed || selected_ ? QColor(Qt::white) : sbFeedRedColor());
}

void SBActivityPermissionCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // In a 292 by 58 content view the box is 260 by 46, and the label runs from 56 to 252 inside it,
  // leaving 8 at the right.
  const QRectF box = contentView().bounds().adjusted(16, 6, -16, -6);
  box_->setFrame(box);
  image_->setFrame(QRectF(8, 0, 40, box.height()));
  label_->setFrame(QRectF(56, 0, box.width() - 64, box.height()));
}
