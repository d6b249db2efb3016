#pragma once

#include <QString>

// How the colour controls speak a colour: "Red, 255, Green, 128, Blue, 0", each
// component (0 to 1) times 255, truncated.
QString sbColorComponentsAccessibilityValue(double red, double green, double blue);
