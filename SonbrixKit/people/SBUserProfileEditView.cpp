/*
 * Builds the subviews of the profile editing screen once and sizes the table, label and spinner on
 * each layout pass, while the birthday picker gets its bounds from the controller when it opens.
 */
#include "SonbrixKit/people/SBUserProfileEditView.h"

#include "SonbrixKit/account/SBBirthdayPicker.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

SBUserProfileEditView::SBUserProfileEditView()
    : table_(std::make_shared<TableView>()),
      infoLabel_(std::make_shared<Label>()),
      infoSpinner_(std::make_shared<ActivityIndicatorView>(QRectF(0, 0, 37, 37))),
      datePicker_(std::make_shared<SBBirthdayPicker>()) {
  setBackgroundColor(sbFeedLightBackgroundColor());
  table_->setBackgroundColor(Qt::white);
  table_->setSeparatorStyle(TableView::SeparatorStyle::None);
  addSubview(table_);
  infoLabel_->setFont(mediumSBFeedFontWithSize(14));
  infoLabel_->setTextColor(sbFeedDarkBackgroundColor());
  infoLabel_->setTextAlignment(TextAlignment::Center);
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setAlpha(0);
  addSubview(infoLabel_);
  infoSpinner_->setColor(sbFeedDarkTextColor());
  infoSpinner_->setHidesWhenStopped(true);
  addSubview(infoSpinner_);
  // Added last, so the picker panel lies above the table when it opens.
  addSubview(datePicker_);
}

void SBUserProfileEditView::layoutSubviews() {
  table_->setFrame(bounds());
  // Reads the table's new frame, so it must follow the line above: a 320 by 480 table gives a
  // label of 300 by 380 at (10, 50).
  infoLabel_->setFrame(table_->frame().adjusted(10, 50, -10, -50));
  infoSpinner_->setCenter(bounds().center() - QPointF(0, 50));
}
