#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <vector>

namespace platform::media {

// The presentation times of a track's key frames, in order: the places where a copy of
// its packets may begin without the frames before them. Empty with `error` filled when
// the file cannot be read or has no such track (`trackId` counts from 1, as AssetTrack's).
std::vector<MediaTime> keyFrameTimes(const QString& path, int trackId, foundation::Error* error);

}  // namespace platform::media
