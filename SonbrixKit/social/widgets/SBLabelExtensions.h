#pragma once

#include "platform/ui/views/Label.h"

#include <QPointF>

// Whether a tap at `location` (in the label's coordinates) falls on the label's first
// word: its characters' widths, each cut to whole points, are summed up to the first
// space, and a tap left of that sum counts. Activity rows tell a tap on the user name
// that starts their message from other taps this way.
bool sb_didSelectFirstWord(const platform::ui::Label& label, const QPointF& location);
