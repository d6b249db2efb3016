#pragma once

#include "studio/project/SBVocalyneAsset.h"

// Answers the project record's questions about video files by reading them
// with the media layer. Files that are missing or cannot be read give empty
// answers. Holds no state, so any thread may ask.
class SBMediaVideoInspector : public SBVocalyneAsset::VideoInspector {
 public:
  QList<SBVocalyneAsset::VideoTrack> videoTracks(const QUrl& video) override;
  // Seconds; 0 when the file cannot be read.
  double duration(const QUrl& video) override;
  // The frame as stored, without the track's preferred transform: the recording
  // metadata that comes with a take carries its own orientation.
  platform::image::Image frameAt(const QUrl& video, double seconds) override;
};
