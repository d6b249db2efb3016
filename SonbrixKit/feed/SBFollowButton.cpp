/*
 * Draws a button with two looks, one for following and one for not following. The constructor sets
 * what both share, and setFollowing swaps image, title and colour together; it changes only the
 * display.
 */
#include "SonbrixKit/feed/SBFollowButton.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"

SBFollowButton::SBFollowButton(const QRectF& frame) : Button(Type::Custom, frame) {
  layer().setCornerRadius(4);
  setClipsToBounds(true);
  titleLabel().setFont(boldSBFeedFontWithSize(12));
  titleLabel().setAdjustsFontSizeToFitWidth(true);
  // Lets a long translation shrink from 12 to 10 points.
  titleLabel().setMinimumScaleFactor(5.0 / 6.0);
  setTitleColor(Qt::white);
  setTitleColor(QColor(255, 255, 255, 128), platform::ui::StateHighlighted);
  layer().setBorderWidth(0);
  // Gives a new button its first image, title and background.
  setFollowing(false);
}

void SBFollowButton::setFollowing(bool following) {
  following_ = following;
  setImage(sbImageNamed(following ? QStringLiteral("Following") : QStringLiteral("FeedFollowAddLight"),
                        QStringLiteral("png"))
               .bitmap());
  setTitle(SBCoreKitConstants::localizedString(following ? QStringLiteral("Following") : QStringLiteral("Follow")));
  setBackgroundColor(following ? sbFeedGreenColor() : sbFeedBlueColor());
}
