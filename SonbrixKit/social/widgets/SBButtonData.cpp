/*
 * Transfers a stored button description onto a real button, overwriting each property it covers.
 */
#include "SonbrixKit/social/widgets/SBButtonData.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/controls/Button.h"

SBButtonData::SBButtonData() : tintColor_(sonbrixShareRedColor()) {}

void SBButtonData::configure(platform::ui::Button& button) const {
  button.setTitle(title_);
  button.setTitleColor(titleColor_);
  button.setBackgroundColor(backgroundColor_);
  button.setUserInteractionEnabled(enabled_);
  button.layer().setCornerRadius(cornerRadius_);
  button.layer().setBorderWidth(borderWidth_);
  // The border has no colour of its own and follows the title, so changing one changes both.
  button.layer().setBorderColor(titleColor_);
}
