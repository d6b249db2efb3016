#pragma once

#include "platform/media/MediaTime.h"

#include <QVariant>

#include <optional>

namespace platform::media {

// Times and time ranges inside dictionaries that are stored or handed between
// screens (recording metadata): a time is {"value", "timescale"}, a range is
// {"start", "duration"} of such times, so they survive a property-list or store
// round trip exactly.
QVariantMap dictionaryFromTime(const MediaTime& time);
QVariantMap dictionaryFromTimeRange(const MediaTimeRange& range);
// None for an absent value, a dictionary without a positive timescale, or anything else.
std::optional<MediaTime> timeFromVariant(const QVariant& value);
std::optional<MediaTimeRange> timeRangeFromVariant(const QVariant& value);

}  // namespace platform::media
