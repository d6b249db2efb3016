#pragma once

#include "SonbrixKit/upload/SBVideoRenderer.h"

// Square videos for Instagram: the picture's longer side, at most a minute.
class SBInstagramVideoRenderer final : public SBVideoRenderer {
 public:
  void renderVideoAsset(const std::shared_ptr<platform::media::Asset>& asset, const QUrl& output,
                        CompletionHandler completion, ErrorHandler failure) override;
};

// Square videos for Vine: 720 × 720, at most 6.5 s, with the mark.
class SBVineVideoRenderer final : public SBVideoRenderer {
 public:
  void renderVideoAsset(const std::shared_ptr<platform::media::Asset>& asset, const QUrl& output,
                        CompletionHandler completion, ErrorHandler failure) override;
};
