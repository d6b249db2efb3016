#pragma once

#include <QDateTime>
#include <QString>

namespace platform::photos {

enum class AssetMediaType { Unknown = 0, Image = 1, Video = 2, Audio = 3 };

// Bits of `PhotoAsset::mediaSubtypes`.
inline constexpr unsigned assetMediaSubtypePhotoLive = 1u << 3;

// One picture or video of the library, as read from its file. A live photo is a
// still whose paired movie lies beside it under the same base name.
struct PhotoAsset {
  // "Pictures/..." or "Videos/..." followed by the file's path inside that folder.
  QString localIdentifier;
  AssetMediaType mediaType = AssetMediaType::Unknown;
  unsigned mediaSubtypes = 0;
  int pixelWidth = 0;  // as shown, after the file's own rotation
  int pixelHeight = 0;
  double duration = 0;  // seconds; 0 for a picture
  QDateTime creationDate;
  QDateTime modificationDate;
  qint64 fileSize = 0;      // bytes of the file at `filePath`
  QString filePath;         // the picture or the video; for a live photo its still
  QString pairedVideoPath;  // live photos only; empty otherwise

  bool isLivePhoto() const { return (mediaSubtypes & assetMediaSubtypePhotoLive) != 0; }
  bool operator==(const PhotoAsset&) const = default;
};

}  // namespace platform::photos
