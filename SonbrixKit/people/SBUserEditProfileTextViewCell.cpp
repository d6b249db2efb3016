#include "SonbrixKit/people/SBUserEditProfileTextViewCell.h"

#include "SonbrixKit/social/SBFontExtensions.h"
#include "platform/ui/controls/TextView.h"

using namespace platform::ui;

SBUserEditProfileTextViewCell::SBUserEditProfileTextViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      textView_(std::make_shared<TextView>()),
      line_(std::make_shared<View>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  textView_->setFont(regularSBFeedFontWithSize(16));
  textView_->setTextColor(Qt::white);
  textView_->setBackgroundColor(Qt::transparent);
  contentView().addSubview(textView_);
  line_->setBackgroundColor(Qt::white);
  contentView().addSubview(line_);
}

void SBUserEditProfileTextViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  textView_->setFrame({7, 4, area.width() - 22, area.height() - 8});
  line_->setFrame({12, area.height() - 1, bounds().width() - 24, 1});
}
