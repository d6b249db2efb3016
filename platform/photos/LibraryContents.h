#pragma once

#include "platform/photos/AssetCollection.h"
#include "platform/photos/PhotoAsset.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace platform::photos {

using AssetPointer = std::shared_ptr<const PhotoAsset>;
using CollectionPointer = std::shared_ptr<const AssetCollection>;

// Everything the library holds at one moment; never changed once made. Assets are
// in the library's own order: by creation date, then by identifier.
struct LibraryContents {
  std::vector<AssetPointer> assets;                        // the library's own (not those only in the photo stream)
  std::vector<CollectionPointer> collections;              // smart albums, then albums by title
  std::map<QString, std::vector<AssetPointer>> members;    // by collection identifier
  std::map<QString, std::vector<AssetPointer>> keyAssets;  // by collection identifier

  const std::vector<AssetPointer>& membersOf(const QString& collectionIdentifier) const;
  bool sameAs(const LibraryContents& other) const;
};

}  // namespace platform::photos
