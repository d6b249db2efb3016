#include "SonbrixKit/social/SBButtonData.h"

#include "platform/ui/controls/Button.h"

// The library's share red; the look's named colours will own it.
SBButtonData::SBButtonData() : tintColor_(220, 38, 41) {}

void SBButtonData::configure(platform::ui::Button& button) const {
  button.setTitle(title_);
  button.setTitleColor(titleColor_);
  button.setBackgroundColor(backgroundColor_);
  button.setUserInteractionEnabled(enabled_);
  button.layer().setCornerRadius(cornerRadius_);
  button.layer().setBorderWidth(borderWidth_);
  button.layer().setBorderColor(titleColor_);
}
