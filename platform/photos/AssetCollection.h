#pragma once

#include <QString>

#include <climits>

namespace platform::photos {

enum class AssetCollectionType { Album = 1, SmartAlbum = 2 };

// Kinds of albums. `Any` matches every subtype in a fetch.
enum class AssetCollectionSubtype {
  AlbumRegular = 2,
  AlbumMyPhotoStream = 100,
  SmartAlbumPanoramas = 201,
  SmartAlbumVideos = 202,
  SmartAlbumTimelapses = 204,
  SmartAlbumBursts = 207,
  SmartAlbumSlomoVideos = 208,
  SmartAlbumUserLibrary = 209,
  Any = INT_MAX,
};

// An album: a folder of the library (an album), or a view of the whole library
// chosen by kind (a smart album).
struct AssetCollection {
  // The count of a smart album, which follows the whole library.
  static constexpr int countNotKnown = -1;

  QString localIdentifier;
  QString localizedTitle;
  AssetCollectionType collectionType = AssetCollectionType::Album;
  AssetCollectionSubtype collectionSubtype = AssetCollectionSubtype::AlbumRegular;
  int estimatedAssetCount = 0;  // an album's items; `countNotKnown` for a smart album

  bool operator==(const AssetCollection&) const = default;
};

}  // namespace platform::photos
