/*
 * Gives one function per face and weight of three font families, taking a point size and returning
 * the font by value, so that a screen picks a face by calling its function and holds no font names
 * itself.
 */
#pragma once

#include "platform/ui/views/Font.h"

// The service library's faces, each at the given point size.

platform::ui::Font boldVineCustomFontWithSize(double size);
platform::ui::Font mediumVineCustomFontWithSize(double size);
platform::ui::Font regularVineCustomFontWithSize(double size);
platform::ui::Font boldSBFeedFontWithSize(double size);
platform::ui::Font mediumSBFeedFontWithSize(double size);
platform::ui::Font regularSBFeedFontWithSize(double size);
platform::ui::Font italicizedSBFeedFontWithSize(double size);
platform::ui::Font heavySonbrixShareFontWithSize(double size);
platform::ui::Font boldSonbrixShareFontWithSize(double size);
platform::ui::Font mediumSonbrixShareFontWithSize(double size);
platform::ui::Font regularSonbrixShareFontWithSize(double size);
