/*
 * Holds a list of tracks and builds one from an asset: withAsset starts an empty composition, gets
 * a track from addMutableTrack for each audio or video source track, then inserts that source's
 * span into it. Lookups scan tracks_ in the order the tracks were added. Tracks are handed out as
 * shared pointers, so edits made through them show up in the composition and in its duration.
 */
#include "platform/media/Composition.h"

#include <algorithm>

namespace platform::media {

std::shared_ptr<Composition> Composition::withAsset(const Asset& asset) {
  auto composition = std::make_shared<Composition>();
  for (const AssetTrack& source : asset.tracks()) {
    if (source.mediaType == MediaType::Other) continue;
    const auto track = composition->addMutableTrack(source.mediaType, source.trackId);
    const MediaTimeRange range = source.timeRange.duration.isNumeric()
                                     ? source.timeRange
                                     : MediaTimeRange{source.timeRange.start, asset.duration()};
    // Inserting at the source's own start keeps tracks in step: one that starts at 0.5 s gets an
    // empty half second first. A refused range leaves the track empty, its reason dropped.
    track->insertTimeRange(range, asset, source, range.start, nullptr);
  }
  return composition;
}

std::shared_ptr<CompositionTrack> Composition::addMutableTrack(MediaType mediaType, int preferredTrackID) {
  int trackID = preferredTrackID;
  if (trackID <= 0 || trackWithTrackID(trackID)) {
    trackID = 1;
    // One past the highest id, so gaps are not reused: 1, 2 and 7 give 8.
    for (const auto& track : tracks_) trackID = std::max(trackID, track->trackID() + 1);
  }
  auto track = std::make_shared<CompositionTrack>(trackID, mediaType);
  tracks_.push_back(track);
  return track;
}

void Composition::removeTrack(int trackID) {
  std::erase_if(tracks_, [trackID](const auto& track) { return track->trackID() == trackID; });
}

std::vector<std::shared_ptr<CompositionTrack>> Composition::tracksWithMediaType(MediaType mediaType) const {
  std::vector<std::shared_ptr<CompositionTrack>> matching;
  std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(matching),
               [mediaType](const auto& track) { return track->mediaType() == mediaType; });
  return matching;
}

std::shared_ptr<CompositionTrack> Composition::trackWithTrackID(int trackID) const {
  const auto found = std::find_if(tracks_.begin(), tracks_.end(),
                                  [trackID](const auto& track) { return track->trackID() == trackID; });
  return found != tracks_.end() ? *found : nullptr;
}

MediaTime Composition::duration() const {
  MediaTime longest = MediaTime::zero();
  for (const auto& track : tracks_) longest = std::max(longest, track->duration());
  return longest;
}

}  // namespace platform::media
