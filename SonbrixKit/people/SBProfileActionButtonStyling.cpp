/*
 * Builds the three looks of the action button by filling the struct in member order, so its fields
 * and these lists must change together; kind() later tells them apart by image name alone.
 */
#include "SonbrixKit/people/SBProfileActionButtonStyling.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"

using platform::reactive::Command;

SBProfileActionButtonStyling SBProfileActionButtonStyling::settings(Command action) {
  return {settingsImage,
          QStringLiteral("SBUserEditSettingsSelected.png"),
          0,
          std::nullopt,
          std::nullopt,
          QColor(Qt::white),
          std::move(action)};
}

SBProfileActionButtonStyling SBProfileActionButtonStyling::follow(Command action) {
  return {followImage, {}, 1, sbFeedRedColor(), sbFeedRedColor(), QColor(Qt::white), std::move(action)};
}

SBProfileActionButtonStyling SBProfileActionButtonStyling::following(Command action) {
  return {followingImage, {}, 0, std::nullopt, std::nullopt, sbFeedGreenColor(), std::move(action)};
}

// Every image other than the two follow ones counts as settings, even the empty name of a
// default-made value.
SBProfileActionButtonStyling::Kind SBProfileActionButtonStyling::kind() const {
  if (image == followImage) return Kind::follow;
  if (image == followingImage) return Kind::following;
  return Kind::settings;
}
