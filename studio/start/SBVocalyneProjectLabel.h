#pragma once

#include "platform/ui/views/AttributedString.h"

#include <QString>

#include <optional>

// The text of the current-project card: "Continue with:", the upper-cased "Current
// Project" and, for a project with a usable metronome, a third line with its tempo
// and signature in smaller type.
namespace SBVocalyneProjectLabel {
// The metronome line of a project with a layout, a tempo of 1 to 180 and a signature
// of 1 to 4 beats; none otherwise.
std::optional<QString> metronomeLine(const QString& frameID, qint64 bpm, qint64 signature);
platform::ui::AttributedString attributedText(const std::optional<QString>& metronomeLine);
}  // namespace SBVocalyneProjectLabel
