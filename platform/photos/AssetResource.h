#pragma once

#include "platform/photos/PhotoAsset.h"

#include <QString>

#include <vector>

namespace platform::photos {

struct LivePhoto;

enum class AssetResourceType { Photo = 1, Video = 2, Audio = 3, PairedVideo = 9 };

// One file behind an asset: the picture, the video, or a live photo's movie.
struct AssetResource {
  AssetResourceType type = AssetResourceType::Photo;
  QString originalFilename;
  QString uniformTypeIdentifier;
  QString filePath;

  static std::vector<AssetResource> assetResourcesForAsset(const PhotoAsset& asset);
  static std::vector<AssetResource> assetResourcesForLivePhoto(const LivePhoto& livePhoto);
};

}  // namespace platform::photos
