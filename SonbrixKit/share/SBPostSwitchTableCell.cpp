/*
 * Ties a switch to the post-to-feed choice in both directions: setViewModel copies the label and
 * the choice from the view model to the controls, and a change of the switch goes back through
 * didChangePostToFeed.
 */
#include "SonbrixKit/share/SBPostSwitchTableCell.h"

#include "SonbrixKit/share/SBShareSonbrixBaseViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/views/Label.h"

SBPostSwitchTableCell::SBPostSwitchTableCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), onOffSwitch_(std::make_shared<platform::ui::Switch>()) {
  setBackgroundColor(Qt::white);
  setSelectionStyle(SelectionStyle::None);
  textLabel().setFont(mediumSonbrixShareFontWithSize(14));
  textLabel().setTextColor(sonbrixShareGrayTextColor());
  onOffSwitch_->setOnTintColor(sonbrixShareBlueColor());
  onOffSwitch_->addAction(platform::ui::ValueChanged, [this](platform::ui::Control&) { didChangePostToFeed(); });
  setAccessoryView(onOffSwitch_);
}

void SBPostSwitchTableCell::setViewModel(std::shared_ptr<SBShareSonbrixBaseViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  if (!viewModel_) return;
  textLabel().setText(viewModel_->postToFeedLabel);
  onOffSwitch_->setOn(viewModel_->shouldPostToSonbrix());
}

void SBPostSwitchTableCell::didChangePostToFeed() {
  // Without a view model a change is dropped and onChange is not called. The choice is written
  // first, so a listener that reads the view model in onChange sees the new value.
  if (!viewModel_) return;
  viewModel_->setShouldPostToSonbrix(onOffSwitch_->isOn());
  if (onChange) onChange();
}
