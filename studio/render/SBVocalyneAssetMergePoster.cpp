#include "platform/media/Asset.h"
#include "platform/media/KeyFrameTimes.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include <algorithm>

using platform::media::Asset;
using platform::media::MediaTime;
using platform::media::MediaType;

namespace {

// Whether the camera file shows its first frame at `time`, upright as stored: then a picture
// of its first frame is the picture a copy of it starting at `time` begins with.
bool showsItsFirstFrameAt(const QUrl& camera, const MediaTime& time, QSize* size) {
  const auto asset = Asset::open(camera.toLocalFile(), nullptr);
  const auto tracks = asset ? asset->tracksWithMediaType(MediaType::Video) : std::vector<platform::media::AssetTrack>{};
  if (tracks.empty() || !tracks.back().preferredTransform.isIdentity()) return false;
  std::vector<MediaTime> times = platform::media::frameTimes(asset->path(), tracks.back().trackId, nullptr);
  if (times.empty()) return false;
  std::sort(times.begin(), times.end());
  *size = tracks.back().naturalSize.toSize();
  return times.size() == 1 || time < times[1];
}

}  // namespace

QImage SBVocalyneAssetMerge::compositePoster(const SBAcceptPlan& plan, Frames frames, const QUrl& video,
                                             const MediaTime& startTime, const QUrl& merged) {
  // The composite begins with the camera's frame at the take's start where its frames are
  // copied and the take comes first: the camera screen has decoded that picture already.
  const bool beginsWithTheTake = plan.path == SBAcceptPlan::Path::TrimCamera || plan.take.start == MediaTime::zero();
  QSize cameraSize;
  if (frames == Frames::Copied && beginsWithTheTake && !cameraPoster_.isNull() &&
      showsItsFirstFrameAt(video, startTime, &cameraSize) && cameraPoster_.size() == cameraSize) {
    return cameraPoster_;
  }
  return posterOf(merged);
}
