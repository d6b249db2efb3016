/*
 * Keeps two buttons exclusive by using the tapped one's selected state as the current choice, so
 * no mode is stored apart from the buttons themselves.
 */
#include "SonbrixKit/people/SBProfilePostModeButtons.h"

#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"

std::optional<int> sbChoosePostMode(platform::ui::Button& tapped, platform::ui::Button& all,
                                    platform::ui::Button& collab) {
  if (tapped.isSelected()) return std::nullopt;
  // Told apart by address, so `tapped` must be one of the other two arguments itself.
  platform::ui::Button& other = &tapped == &all ? collab : all;
  tapped.setSelected(true);
  tapped.titleLabel().setFont(boldSBFeedFontWithSize(14));
  other.setSelected(false);
  other.titleLabel().setFont(mediumSBFeedFontWithSize(14));
  return &tapped == &all ? 0 : 1;
}
