/*
 * Gives a page's follow button its fixed look and then its look for the current state. Style the
 * button first and show the state second: both set the border width, and the later call wins.
 */
#include "SonbrixKit/people/SBPageFollowButtonLook.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"

void sbStylePageFollowButton(platform::ui::Button& button) {
  button.layer().setBorderColor(sbFeedRedColor());
  button.layer().setCornerRadius(4);
  button.layer().setBorderWidth(2);
  button.titleLabel().setFont(mediumSBFeedFontWithSize(16));
}

// Sets each state-dependent property on both branches, so the button can be switched back and
// forth without traces of the other state.
void sbShowPageFollowState(platform::ui::Button& button, bool following) {
  button.setImage(
      sbImageNamed(following ? QStringLiteral("Following") : QStringLiteral("FeedFollowAdd"), QStringLiteral("png"))
          .uprightBitmap());
  button.setTitle(
      SBCoreKitConstants::localizedString(following ? QStringLiteral("Following") : QStringLiteral("Follow")));
  button.setTitleColor(following ? QColor(Qt::white) : sbFeedRedColor());
  button.setBackgroundColor(following ? sbFeedGreenColor() : QColor(Qt::white));
  // Replaces the styled width of 2: a red outline of 1 on white, or none on the green fill.
  button.layer().setBorderWidth(following ? 0 : 1);
}
