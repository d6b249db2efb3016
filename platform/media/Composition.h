#pragma once

#include "platform/media/Asset.h"
#include "platform/media/CompositionTrack.h"

#include <memory>
#include <vector>

namespace platform::media {

// An asset made of spans of other files' tracks: what readers, export sessions
// and players play. A file is read through Composition::withAsset. Not
// thread-safe while it is built; readers only read it.
class Composition {
 public:
  // Every track of `asset`, whole, at zero, under the file's own track ids.
  static std::shared_ptr<Composition> withAsset(const Asset& asset);

  // A new empty track; `preferredTrackID` when it is free and positive, else
  // the next free id (ids count from 1).
  std::shared_ptr<CompositionTrack> addMutableTrack(MediaType mediaType, int preferredTrackID = 0);
  void removeTrack(int trackID);

  const std::vector<std::shared_ptr<CompositionTrack>>& tracks() const { return tracks_; }
  std::vector<std::shared_ptr<CompositionTrack>> tracksWithMediaType(MediaType mediaType) const;
  // Null when there is no such track.
  std::shared_ptr<CompositionTrack> trackWithTrackID(int trackID) const;
  // The end of the longest track.
  MediaTime duration() const;

 private:
  std::vector<std::shared_ptr<CompositionTrack>> tracks_;
};

}  // namespace platform::media
