/*
 * Lists the files behind an asset, each described from its path: a video gives one resource, a
 * picture gives its still and, for a live photo, the movie after it.
 */
#include "platform/photos/AssetResource.h"

#include "platform/photos/LivePhoto.h"
#include "platform/photos/UniformType.h"

#include <QFileInfo>

namespace platform::photos {

namespace {
AssetResource resource(AssetResourceType type, const QString& path) {
  return {type, QFileInfo(path).fileName(), uniformTypeForFile(path), path};
}
}  // namespace

std::vector<AssetResource> AssetResource::assetResourcesForAsset(const PhotoAsset& asset) {
  if (asset.mediaType == AssetMediaType::Video) return {resource(AssetResourceType::Video, asset.filePath)};
  std::vector<AssetResource> resources{resource(AssetResourceType::Photo, asset.filePath)};
  if (asset.isLivePhoto()) resources.push_back(resource(AssetResourceType::PairedVideo, asset.pairedVideoPath));
  return resources;
}

std::vector<AssetResource> AssetResource::assetResourcesForLivePhoto(const LivePhoto& livePhoto) {
  // A live photo without an asset gives an empty list, not an error.
  return livePhoto.asset ? assetResourcesForAsset(*livePhoto.asset) : std::vector<AssetResource>{};
}

}  // namespace platform::photos
