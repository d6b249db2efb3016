#pragma once

#include "platform/image/Color.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The studio palette and the one text form in which a colour is persisted:
// "red:green:blue:alpha" with 0-255 integers and a six-decimal alpha.

QColor sbAppMainBackgroundColor();
QColor sbAppDarkControlBackgroundColor();
QColor sbAppControlBackgroundColor();
QColor sbAppLightTextColor();
QColor sbAppMediumTextColor();
QColor sbAppDarkTextColor();
QColor sbAppBlueColor();
QColor sbAppRedColor();
QColor sbAppGreenColor();
QColor sbAppControlOutlineColor();
QColor sbAppOrangeColor();
QColor sbMusicDarkBackgroundColor();
QColor sbMusicGreyColor();
QColor sbMusicBlueColor();
QColor sbMusicTextColor();
QColor sbMusicRedColor();

// Style backgrounds: white, black, the 27 named colours, transparent white.
const QList<QColor>& sbAppBackgroundColorsArray();
// Watermark text colours: clear, white, black, the 27 named colours.
const QList<QColor>& sbAppTextColorsArray();
// The localised name of each entry of sbAppTextColorsArray, index for index.
const QStringList& sbAppTextNameColorsArray();

// Reads a colour string; too few fields, or a component above 255 or an alpha above
// 1, give opaque white; a negative component or alpha reads as 0.
platform::image::Color sbColorFromString(const QString& text);
// Writes a colour string, rounding each component to the nearest level and the
// alpha to six decimals, so a colour read, written and read again compares equal;
// a null string for an invalid colour.
QString sbStringFromColor(const platform::image::Color& color);
// Whether the two colours have the same components to six decimal places.
bool sbAppIsEqualToColorAccurate(const platform::image::Color& color, const platform::image::Color& other);

// Hue in degrees, saturation and value 0-1 to red, green and blue 0-1. A hue outside
// 0-360 leaves the outputs untouched.
void HSVToRGB(double hue, double saturation, double value, double& red, double& green, double& blue);
// Red, green and blue 0-255 to hue in degrees (0 to below 360), saturation and value 0-1.
void RGBToHSV(int red, int green, int blue, double& hue, double& saturation, double& value);
