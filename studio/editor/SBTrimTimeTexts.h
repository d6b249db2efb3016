#pragma once

#include <QString>

// The texts of the trim strips' labels and buttons, localised. Seconds in.

// "mm:ss" spoken as "mm Minutes, ss Seconds"; any other text unchanged.
QString accessibilityLabelForTimeString(const QString& time);
// The end of the take under review: "Trim Video: 00:12.4".
QString trimEndTimeText(double stopSeconds);
// The whole seconds left of `maximumSeconds` after `seekSeconds`: "-00:48".
QString remainingTimeText(double maximumSeconds, double seekSeconds);
// A clip-trim button's title, `key` ("Start" or "End") upper-cased: "END: 00:30.0".
QString clipTrimButtonTitle(const QString& key, double seconds);
// What a screen reader reads for that button: "End, 00 Minutes, 30.0 Seconds".
QString clipTrimButtonAccessibilityLabel(const QString& key, double seconds);
