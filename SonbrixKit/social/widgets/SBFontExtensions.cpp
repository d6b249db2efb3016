/*
 * Maps the screens' font roles to Avenir faces. Three families of names share the helpers below,
 * so changing a helper changes the matching role in all three.
 */
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::ui::Font;

namespace {
// "Bold" roles resolve to the Black face, not to Heavy, which has its own function.
Font black(double size) { return {QStringLiteral("Avenir-Black"), size}; }
Font medium(double size) { return {QStringLiteral("Avenir-Medium"), size}; }
// "Regular" roles use the Light face, so regular text is thinner than the name suggests.
Font light(double size) { return {QStringLiteral("Avenir-Light"), size}; }
}  // namespace

Font boldVineCustomFontWithSize(double size) { return black(size); }
Font mediumVineCustomFontWithSize(double size) { return medium(size); }
Font regularVineCustomFontWithSize(double size) { return light(size); }
Font boldSBFeedFontWithSize(double size) { return black(size); }
Font mediumSBFeedFontWithSize(double size) { return medium(size); }
Font regularSBFeedFontWithSize(double size) { return light(size); }
Font italicizedSBFeedFontWithSize(double size) { return {QStringLiteral("Avenir-MediumOblique"), size}; }
Font heavySonbrixShareFontWithSize(double size) { return {QStringLiteral("Avenir-Heavy"), size}; }
Font boldSonbrixShareFontWithSize(double size) { return black(size); }
Font mediumSonbrixShareFontWithSize(double size) { return medium(size); }
Font regularSonbrixShareFontWithSize(double size) { return light(size); }
