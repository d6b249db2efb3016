/*
 * Shows a section's title in a white band, with the text 10 points in from either side; a null
 * view model blanks it.
 */
#include "SonbrixKit/discover/SBExploreTitleHeader.h"

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

SBExploreTitleHeader::SBExploreTitleHeader() : titleLabel_(std::make_shared<platform::ui::Label>()) {
  setBackgroundColor(Qt::white);
  titleLabel_->setFont(boldSBFeedFontWithSize(12));
  titleLabel_->setTextColor(sbFeedLightTextColor());
  // The label stays out of accessibility; the screen that builds the header can make the header
  // the element instead.
  titleLabel_->setIsAccessibilityElement(false);
  addSubview(titleLabel_);
}

void SBExploreTitleHeader::setViewModel(const std::shared_ptr<SBNavigateableBaseViewModel>& viewModel) {
  titleLabel_->setText(viewModel ? viewModel->title() : QString());
}

void SBExploreTitleHeader::layoutSubviews() {
  View::layoutSubviews();
  titleLabel_->setFrame(bounds().adjusted(10, 0, -10, 0));
}
