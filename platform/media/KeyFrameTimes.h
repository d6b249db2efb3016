#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <vector>

namespace platform::media {

// Read from the container alone: nothing is decoded. Both are empty with `error` filled
// when the file cannot be read or has no such track (`trackId` counts from 1, as
// AssetTrack's).

// The presentation times of a track's key frames, in order: the places where a copy of
// its packets may begin without the frames before them.
std::vector<MediaTime> keyFrameTimes(const QString& path, int trackId, foundation::Error* error);
// The presentation times of every frame a player shows of the track (those an edit list
// cuts away are left out), in the container's order.
std::vector<MediaTime> frameTimes(const QString& path, int trackId, foundation::Error* error);

}  // namespace platform::media
