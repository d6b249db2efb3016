#include "SonbrixKit/activity/SBCollabSettingsButtonOptionCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBControlButton.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

namespace {
constexpr double buttonMargin = 12;
constexpr double buttonHeight = 40;
}  // namespace

SBCollabSettingsButtonOptionCell::SBCollabSettingsButtonOptionCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), optionButton_(std::make_shared<SBControlButton>()) {
  contentView().setBackgroundColor(Qt::transparent);
  setBackgroundColor(Qt::transparent);
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  optionButton_->setBackgroundColor(sbFeedRedColor());
  optionButton_->sbButtonBackgroundColor = sbFeedRedColor();
  optionButton_->sbButtonHighlightedBackgroundColor = sbFeedDarkBackgroundColor();
  optionButton_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  optionButton_->layer().setCornerRadius(4);
  optionButton_->setTitleColor(Qt::white);
  contentView().addSubview(optionButton_);
}

void SBCollabSettingsButtonOptionCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  optionButton_->setFrame(
      {buttonMargin, (bounds.height() - buttonHeight) / 2, bounds.width() - 2 * buttonMargin, buttonHeight});
}
