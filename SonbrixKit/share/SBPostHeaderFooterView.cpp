/*
 * Builds a one-label heading whose look and localized text are set once in the constructor, while
 * layoutSubviews fits the label to the current bounds.
 */
#include "SonbrixKit/share/SBPostHeaderFooterView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

SBPostHeaderFooterView::SBPostHeaderFooterView() : titleLabel_(std::make_shared<platform::ui::Label>()) {
  setBackgroundColor(sonbrixShareGrayBackgroundColor());
  titleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  titleLabel_->setFont(boldSonbrixShareFontWithSize(12));
  titleLabel_->setTextColor(sonbrixShareGrayTextColor());
  titleLabel_->setText(SBCoreKitConstants::localizedString(QStringLiteral("Please pick a category")));
  addSubview(titleLabel_);
}

void SBPostHeaderFooterView::layoutSubviews() {
  View::layoutSubviews();
  // Leaves 8 units free on each side: at a width of 320 the label is 304 wide.
  titleLabel_->setFrame({8, 0, bounds().width() - 16, bounds().height()});
}
