/*
 * Builds the label, line and spinner once and places the label and line again at each layout pass,
 * measured up from the bottom edge. A new bottom spacer therefore shows after the layout it
 * requests.
 */
#include "SonbrixKit/people/SBUserProfileHeaderCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"

using namespace platform::ui;

SBUserProfileHeaderCell::SBUserProfileHeaderCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      title_(std::make_shared<Label>()),
      line_(std::make_shared<View>()),
      spinner_(std::make_shared<ActivityIndicatorView>()) {
  setBackgroundColor(Qt::white);
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  title_->setFrame({0, 0, 100, 21});
  title_->setTextColor(sbFeedLightTextColor());
  title_->setFont(mediumSBFeedFontWithSize(12));
  contentView().addSubview(title_);
  line_->setBackgroundColor(sbLineColorLight());
  // Stays hidden until the owner shows it through lineLayer().
  line_->setHidden(true);
  contentView().addSubview(line_);
  spinner_->setColor(Qt::gray);
  spinner_->setHidesWhenStopped(true);
  setAccessoryView(spinner_);
}

void SBUserProfileHeaderCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double height = contentView().bounds().height();
  // At height 40 with a spacer of 4 the title starts at 18 and ends at 36, which leaves the 4
  // points free.
  title_->setFrame({12, height - (bottomSpacer_ + 18), bounds().width() - 32, 18});
  line_->setFrame({12, height - 1, bounds().width() - 24, 1});
}
