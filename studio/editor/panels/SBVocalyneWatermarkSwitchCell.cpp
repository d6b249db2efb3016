/*
 * Builds a row with a switch as its accessory, using the Default style whatever style is passed
 * in, and leaves the title text and the switch's state to be set from outside.
 */
#include "studio/editor/panels/SBVocalyneWatermarkSwitchCell.h"

#include "platform/ui/controls/Switch.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

SBVocalyneWatermarkSwitchCell::SBVocalyneWatermarkSwitchCell(Style, const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), displaySwitch_(std::make_shared<Switch>()) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  textLabel().setFont(sbAppMediumFontWithSize(16));
  textLabel().setTextColor(sbAppMediumTextColor());
  textLabel().setIsAccessibilityElement(false);
  // The switch gets its size here because this class has no layout step of its own.
  displaySwitch_->setFrame({QPointF(), Switch::size});
  displaySwitch_->setOnTintColor(sbAppRedColor());
  setAccessoryView(displaySwitch_);
}
