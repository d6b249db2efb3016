#pragma once

#include "SonbrixKit/upload/SBVideoRenderer.h"

#include <QSize>

// Brings a video to a size and data rate the service accepts: a small file passes
// through unchanged, anything else is re-encoded at the target size, cut to its
// first ten minutes. One shared renderer; a new render cancels the one running.
class SBSonbrixVideoRenderer final : public SBVideoRenderer {
 public:
  static std::shared_ptr<SBSonbrixVideoRenderer> renderer();

  // The size the service takes a picture of `natural` (upright) size at: the
  // table size of the nearest ratio, never larger than the picture. A picture
  // whose own ratio has no table size keeps its ratio inside the nearest one.
  static QSize sonbrixResolution(QSize natural);
  // The service's aspect-ratio code nearest to the picture's ratio.
  static int64_t sonbrixResolutionRatio(QSize natural);

  void renderVideoAsset(const std::shared_ptr<platform::media::Asset>& asset, const QUrl& output,
                        CompletionHandler completion, ErrorHandler failure) override;
};
