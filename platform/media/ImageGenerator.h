#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"
#include "platform/media/VideoFrameDecoder.h"

#include <QImage>

#include <memory>

namespace platform::media {

// Stills from the first video track of an asset. Every request is decoded
// exactly: the picture is the frame shown at the requested time, that is the
// last frame that starts at or before it. One generator serves one thread at a
// time; it keeps its decoder open between requests.
class ImageGenerator {
 public:
  explicit ImageGenerator(std::shared_ptr<const Asset> asset);
  ~ImageGenerator();
  ImageGenerator(const ImageGenerator&) = delete;
  ImageGenerator& operator=(const ImageGenerator&) = delete;

  // Whether pictures come turned by the track's preferred transform (upright as
  // shown) rather than as stored; off at first.
  bool appliesPreferredTrackTransform() const { return appliesPreferredTrackTransform_; }
  void setAppliesPreferredTrackTransform(bool applies) { appliesPreferredTrackTransform_ = applies; }

  // The frame shown at `requestedTime`, with the frame's own start in `actualTime`.
  // Null with `error` filled when the asset has no video, the time lies past the
  // track's end, or no frame there can be decoded.
  QImage copyImageAtTime(const MediaTime& requestedTime, MediaTime* actualTime, foundation::Error* error);

 private:
  std::shared_ptr<const Asset> asset_;
  std::unique_ptr<VideoFrameDecoder> decoder_;
  bool appliesPreferredTrackTransform_ = false;
};

}  // namespace platform::media