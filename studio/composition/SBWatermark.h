#pragma once

#include <QString>
#include <QVariantMap>

// The watermark overlay of a project video. Its whole state is one attribute
// dictionary persisted in the studio settings; the settings store registers the
// default dictionary below, so it must stay free of anything above the settings.
class SBWatermark {
 public:
  // A new attribute dictionary: "Vocalyne" in 52-point "Avenir-Black", white with a
  // transparent outline, centred, opaque, with shadow, shown, never placed (the zero
  // bounds and position make the next decode lay it out afresh).
  static QVariantMap defaultWatermarkDictionary() {
    return {
        {QStringLiteral("fontName"), QStringLiteral("Avenir-Black")},
        {QStringLiteral("fontSize"), 52.0f},
        {QStringLiteral("textColor"), QStringLiteral("255:255:255:1.000000")},
        {QStringLiteral("strokeColor"), QStringLiteral("0:0:0:0.000000")},
        {QStringLiteral("alignment"), 1},
        {QStringLiteral("opacity"), 1.0f},
        {QStringLiteral("shadow"), 0.7f},
        {QStringLiteral("kern"), 1.0f},
        {QStringLiteral("watermarkOn"), true},
        {QStringLiteral("text"), QStringLiteral("Vocalyne")},
        {QStringLiteral("watermarkUseImage"), false},
        {QStringLiteral("watermarkBounds"), QStringLiteral("{{0, 0}, {0, 0}}")},
        {QStringLiteral("watermarkPosition"), QStringLiteral("{0, 0}")},
        {QStringLiteral("watermarkRotation"), 0.0f},
    };
  }
};
