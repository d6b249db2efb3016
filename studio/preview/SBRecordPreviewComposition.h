#pragma once

#include "platform/image/LazyImage.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoComposition.h"
#include "studio/preview/SBVideoPreviewCompositionInstruction.h"

#include <QSizeF>
#include <QString>

#include <memory>

class SBVideoPreviewFrameReceiver;

// The video side of the record preview. On the preview timeline the project's
// first picture stands still for the lead, the project video follows from the
// lead on, and when it is shorter than the project, black stretched over the
// project's length follows it. Main thread.
class SBRecordPreviewComposition {
 public:
  static constexpr double leadSeconds = 5;

  // What the project gives the preview.
  struct Project {
    QSizeF pixelDimension;   // the render size; a side below 1 makes it 1 x 1
    QString blackVideoPath;  // the black filler movie; empty or unreadable: no filler
  };

  // Adds the preview video track for `track` of `asset` (the project video) to
  // `composition`, over `timeRange` (the project span from 0), and answers the
  // video composition that shows it through SBVideoPreviewCompositor, with one
  // instruction holding the camera, the first picture (may be null) and both handlers.
  static std::shared_ptr<platform::media::VideoComposition> videoCompositionWithTrack(
      const std::shared_ptr<const platform::media::Asset>& asset, const platform::media::AssetTrack& track,
      platform::media::Composition& composition, const platform::media::MediaTimeRange& timeRange,
      const platform::image::LazyImage& firstFrame, SBVideoPreviewCompositionInstruction::FrameHandler recordedFrame,
      SBVideoPreviewCompositionInstruction::FrameHandler videoFrame,
      std::shared_ptr<SBVideoPreviewFrameReceiver> camera, const Project& project);

  // The time of the first picture of the asset's video that decodes, trying the
  // first 300 frame times at 30 per second; zero when none does.
  static platform::media::MediaTime firstDecodablePictureTime(
      const std::shared_ptr<const platform::media::Asset>& asset);
};
