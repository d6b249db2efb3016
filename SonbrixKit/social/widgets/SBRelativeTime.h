#pragma once

#include "platform/foundation/Timer.h"

#include <QDateTime>
#include <QString>

// The age of a date compared with now (by default the main loop's clock, which a test
// can make virtual), as the social rows show it. Both forms pick the largest unit that
// counts at least one: below 24 hours the clock units (hours, minutes, seconds), from 24
// hours on the calendar units between the two days (years, months, weeks, days).
namespace SBRelativeTime {

// "3d", "2w", "5h", "12s": a whole count and one unit letter of y, M, w, d, h, m, s.
QString shortText(const QDateTime& date, const QDateTime& now = platform::foundation::mainLoopDateTime());

// For screen readers, localised: "Just now", "A minute ago", ... "Yesterday", "Last
// week" for a count of one or less, else "%d minutes ago" and the like.
QString longText(const QDateTime& date, const QDateTime& now = platform::foundation::mainLoopDateTime());

}  // namespace SBRelativeTime
