/*
 * Turns the pictures and videos folders into one LibraryContents. A scan first indexes the
 * previous snapshot by file path, then reads each root and the folders directly inside it; files
 * that have not changed keep their old asset object and are not opened again. The assets are then
 * sorted, and the smart albums and the folder albums are built from them. A flag passed down by
 * reference gathers whether some recently changed file could not be read, so the caller can learn
 * that the result may soon be out of date.
 */
#include "platform/photos/LibraryScanner.h"

#include "platform/media/Asset.h"
#include "platform/photos/UniformType.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <map>

namespace platform::photos {

namespace {

using Reusable = std::map<QString, AssetPointer>;

// A file changed this recently that cannot be read is taken to be still on its way.
constexpr qint64 settlingSeconds = 30;

// The identifier breaks ties between equal dates, so the order does not depend on which folder was
// read first.
bool defaultOrder(const AssetPointer& a, const AssetPointer& b) {
  if (a->creationDate != b->creationDate) return a->creationDate < b->creationDate;
  return a->localIdentifier < b->localIdentifier;
}

// Not every file system records a birth time; the modification time stands in for it then.
QDateTime creationDateOf(const QFileInfo& file) {
  const QDateTime born = file.birthTime();
  return (born.isValid() ? born : file.lastModified()).toUTC();
}

// Takes the size from the reader without decoding the pixels, and fails when the reader can tell
// no size. The asset is filled in only on success.
bool readPicture(PhotoAsset& asset) {
  QImageReader reader(asset.filePath);
  const QSize stored = reader.size();
  if (!stored.isValid()) return false;
  // The quarter-turn bit is set for turns of 90 and of 270 degrees, mirrored or not. A picture
  // stored as 4000 by 3000 with such a turn is shown, and so recorded, as 3000 by 4000.
  const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
  asset.mediaType = AssetMediaType::Image;
  asset.pixelWidth = quarterTurn ? stored.height() : stored.width();
  asset.pixelHeight = quarterTurn ? stored.width() : stored.height();
  return true;
}

// Fails when the file cannot be opened or has no video track, so a file with sound alone never
// becomes an asset. Only the first video track gives the size.
bool readVideo(PhotoAsset& asset) {
  foundation::Error error;
  const auto media = media::Asset::open(asset.filePath, &error);
  if (!media) return false;
  const auto tracks = media->tracksWithMediaType(media::MediaType::Video);
  if (tracks.empty()) return false;
  // Mapping the whole frame gives the size as shown: 1920 by 1080 with a quarter turn becomes 1080
  // by 1920. The mapped rectangle may lie off the origin, so only its size is used.
  const QSizeF shown = tracks.front().preferredTransform.mapRect(QRectF(QPointF(), tracks.front().naturalSize)).size();
  asset.mediaType = AssetMediaType::Video;
  asset.pixelWidth = qRound(shown.width());
  asset.pixelHeight = qRound(shown.height());
  asset.duration = media->duration().isNumeric() ? media->duration().seconds() : 0;
  return true;
}

// Gives the asset for one file, or null when it cannot be read; the caller leaves such files out.
// `unsettled` is only ever raised here, never cleared, so one flag can serve a whole scan.
AssetPointer describe(const QFileInfo& file, const QString& identifier, const QString& pairedVideo,
                      const Reusable& reusable, bool& unsettled) {
  const auto known = reusable.find(file.absoluteFilePath());
  // Size, date and pairing must all match. A video that appears beside an old picture changes its
  // pairing, and since published assets are const, that calls for a new object.
  if (known != reusable.end() && known->second->localIdentifier == identifier &&
      known->second->fileSize == file.size() && known->second->modificationDate == file.lastModified().toUTC() &&
      known->second->pairedVideoPath == pairedVideo) {
    return known->second;
  }
  auto asset = std::make_shared<PhotoAsset>();
  asset->localIdentifier = identifier;
  asset->filePath = file.absoluteFilePath();
  asset->pairedVideoPath = pairedVideo;
  asset->fileSize = file.size();
  asset->modificationDate = file.lastModified().toUTC();
  asset->creationDate = creationDateOf(file);
  if (!pairedVideo.isEmpty()) asset->mediaSubtypes |= assetMediaSubtypePhotoLive;
  const bool read = isPictureFile(asset->filePath) ? readPicture(*asset) : readVideo(*asset);
  // A file that failed 12 seconds after its last change raises the flag; one that failed after 45
  // seconds is just left out.
  if (!read && file.lastModified().secsTo(QDateTime::currentDateTime()) < settlingSeconds) unsettled = true;
  return read ? asset : nullptr;
}

// The items directly inside `folder`; a picture and a video of one base name make one live photo.
std::vector<AssetPointer> readFolder(const QString& folder, const QString& identifierPrefix, const Reusable& reusable,
                                     bool& unsettled) {
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  // Pairs are found in a pass of their own, because a picture may be listed before or after its
  // video. Base names are compared in lower case, so "IMG_1.JPG" pairs with "img_1.mov".
  std::map<QString, QString> videosByBaseName;
  std::map<QString, bool> picturesByBaseName;
  for (const QFileInfo& file : files) {
    const QString base = file.completeBaseName().toLower();
    if (isVideoFile(file.fileName())) videosByBaseName[base] = file.absoluteFilePath();
    if (isPictureFile(file.fileName())) picturesByBaseName[base] = true;
  }
  std::vector<AssetPointer> items;
  for (const QFileInfo& file : files) {
    const QString base = file.completeBaseName().toLower();
    const bool picture = isPictureFile(file.fileName());
    if (!picture && !isVideoFile(file.fileName())) continue;
    // It gets no asset of its own; the picture carries its path in `pairedVideoPath`.
    if (!picture && picturesByBaseName.count(base)) continue;  // the moving half of a live photo
    const QString paired = picture && videosByBaseName.count(base) ? videosByBaseName[base] : QString();
    if (auto asset =
            describe(file, identifierPrefix + QLatin1Char('/') + file.fileName(), paired, reusable, unsettled)) {
      items.push_back(std::move(asset));
    }
  }
  return items;
}

// An album while it is being gathered, possibly from a folder in each root.
struct AlbumFolder {
  std::vector<AssetPointer> assets;
  bool photoStream = false;
};

// Expects `members` in default order, oldest first, since the last one becomes the key asset. That
// one must be copied before the list is moved away. An empty album gets no key asset.
void addSmartAlbum(LibraryContents& contents, AssetCollectionSubtype subtype, const QString& title,
                   std::vector<AssetPointer> members) {
  const QString identifier = QStringLiteral("SmartAlbum/%1").arg(static_cast<int>(subtype));
  contents.collections.push_back(std::make_shared<const AssetCollection>(
      AssetCollection{identifier, title, AssetCollectionType::SmartAlbum, subtype, AssetCollection::countNotKnown}));
  // A smart album's key asset is its newest item.
  if (!members.empty()) contents.keyAssets[identifier] = {members.back()};
  contents.members[identifier] = std::move(members);
}

}  // namespace

// Without `previous` each file is read afresh. The result is a new object, and `previous` is left
// as it was.
std::shared_ptr<const LibraryContents> LibraryScanner::scan(const LibraryContents* previous, bool* unsettled) const {
  bool unreadable = false;
  Reusable reusable;
  if (previous) {
    // The members are needed as well as the assets: photo stream items are found only in their
    // album's list. An asset met again under the same path is ignored by emplace.
    for (const auto& [identifier, members] : previous->members) {
      for (const AssetPointer& asset : members) reusable.emplace(asset->filePath, asset);
    }
    for (const AssetPointer& asset : previous->assets) reusable.emplace(asset->filePath, asset);
  }
  auto contents = std::make_shared<LibraryContents>();
  std::map<QString, AlbumFolder> albums;
  const std::pair<QString, QString> roots[] = {{folders_.pictures, QStringLiteral("Pictures")},
                                               {folders_.videos, QStringLiteral("Videos")}};
  for (const auto& [root, rootName] : roots) {
    if (root.isEmpty()) continue;
    for (AssetPointer& asset : readFolder(root, rootName, reusable, unreadable))
      contents->assets.push_back(std::move(asset));
    for (const QFileInfo& folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      // Keyed by folder name alone, so "Trip" in both roots fills one album, while the identifiers
      // stay apart by root: "Pictures/Trip/a.jpg" and "Videos/Trip/a.mp4".
      AlbumFolder& album = albums[folder.fileName()];
      // Once set, the mark stays. Pictures are read first, so a folder of the same name among the
      // videos also counts as photo stream.
      album.photoStream = album.photoStream || folder.absoluteFilePath() == QDir(folders_.photoStream).absolutePath();
      for (AssetPointer& asset : readFolder(folder.absoluteFilePath(), rootName + QLatin1Char('/') + folder.fileName(),
                                            reusable, unreadable)) {
        // Copied before the move below empties the pointer.
        if (!album.photoStream) contents->assets.push_back(asset);
        album.assets.push_back(std::move(asset));
      }
    }
  }
  // Must come before the smart albums are made: they take their order from this list, and the
  // filtered videos keep it.
  std::sort(contents->assets.begin(), contents->assets.end(), defaultOrder);

  std::vector<AssetPointer> videos;
  std::copy_if(contents->assets.begin(), contents->assets.end(), std::back_inserter(videos),
               [](const AssetPointer& asset) { return asset->mediaType == AssetMediaType::Video; });
  addSmartAlbum(*contents, AssetCollectionSubtype::SmartAlbumUserLibrary, QStringLiteral("Recents"), contents->assets);
  addSmartAlbum(*contents, AssetCollectionSubtype::SmartAlbumVideos, QStringLiteral("Videos"), std::move(videos));

  std::vector<QString> titles;
  for (const auto& entry : albums) titles.push_back(entry.first);
  // The map holds titles in plain character order; this puts them in the order of the user's
  // language.
  std::sort(titles.begin(), titles.end(),
            [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
  for (const QString& title : titles) {
    AlbumFolder& album = albums[title];
    std::sort(album.assets.begin(), album.assets.end(), defaultOrder);
    const QString identifier = QStringLiteral("Album/") + title;
    contents->collections.push_back(std::make_shared<const AssetCollection>(AssetCollection{
        identifier, title, AssetCollectionType::Album,
        album.photoStream ? AssetCollectionSubtype::AlbumMyPhotoStream : AssetCollectionSubtype::AlbumRegular,
        static_cast<int>(album.assets.size())}));
    contents->members[identifier] = std::move(album.assets);
  }
  if (unsettled) *unsettled = unreadable;
  return contents;
}

// Lists the same two levels that a scan reads: the roots that exist and the folders directly
// inside them. Deeper folders are in neither.
QStringList LibraryScanner::folders() const {
  QStringList watched;
  for (const QString& root : folders_.roots()) {
    if (root.isEmpty() || !QFileInfo(root).isDir()) continue;
    watched << root;
    for (const QFileInfo& folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      watched << folder.absoluteFilePath();
    }
  }
  return watched;
}

}  // namespace platform::photos
