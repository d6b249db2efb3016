/*
 * Sets up the text view and its line once, then fits both to the content view at each layout pass,
 * so the text view grows with the row.
 */
#include "SonbrixKit/people/SBUserProfileTextViewCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/TextView.h"

using namespace platform::ui;

SBUserProfileTextViewCell::SBUserProfileTextViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      textView_(std::make_shared<TextView>()),
      line_(std::make_shared<View>()) {
  setBackgroundColor(Qt::white);
  setSelectionStyle(SelectionStyle::None);
  textView_->setFont(regularSBFeedFontWithSize(16));
  textView_->setBackgroundColor(Qt::white);
  contentView().addSubview(textView_);
  line_->setBackgroundColor(sbLineColorLight());
  contentView().addSubview(line_);
}

void SBUserProfileTextViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // In a row of 320 by 100 the text view spans 7 to 305 across and 4 to 96 down, clear of the line
  // at 99.
  textView_->setFrame({7, 4, area.width() - 22, area.height() - 8});
  line_->setFrame({12, area.height() - 1, area.width() - 24, 1});
}
