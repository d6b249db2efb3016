/*
 * Collects the assets a change asks for and writes each one's files into a folder.
 * AssetChangeRequests hands out requests to be filled with an image or with resource files;
 * write() then checks the sources, builds each file under a hidden temporary name and renames it.
 * The placeholder identifier and write() share baseName(), which settles the name at its first
 * call, so both use the same one. An image takes precedence over resources.
 */
#include "platform/photos/AssetChangeRequests.h"

#include "platform/foundation/Uuid.h"
#include "platform/media/Asset.h"
#include "platform/photos/PhotosError.h"
#include "platform/photos/UniformType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace platform::photos {

namespace {
// Returns false so that callers can report and leave in one statement; `error` may be null.
bool fail(foundation::Error* error, PhotosErrorCode code, const QString& description) {
  if (error) *error = photosError(code, description);
  return false;
}

// A name for a file of the folder: no separators, control characters or leading dots.
QString safeFileName(const QString& name) {
  // Unwanted characters become spaces, so words stay apart: "../a" turns into ".. a", and
  // stripping the leading dots and space leaves "a".
  QString safe;
  for (const QChar c : name)
    safe += c.isPrint() && c != QLatin1Char('/') && c != QLatin1Char('\\') ? c : QLatin1Char(' ');
  safe = safe.simplified();
  while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' '))) safe.remove(0, 1);
  // Trimmed again because the cut at 100 may fall just after a space.
  return safe.left(100).trimmed();
}

bool isReadableVideo(const QString& path) {
  foundation::Error ignored;
  const auto asset = media::Asset::open(path, &ignored);
  // Opening is not enough: a movie with sound alone has no video track and is turned down.
  return asset && asset->holdsAllItsSamples() && !asset->tracksWithMediaType(media::MediaType::Video).empty();
}

bool checkResource(AssetResourceType type, const QString& path, foundation::Error* error) {
  if (!QFileInfo(path).isFile())
    return fail(error, PhotosErrorCode::FileNotFound, QStringLiteral("No file at ") + path);
  // Every type but Photo is held to the video test, a live photo's movie included.
  const bool picture = type == AssetResourceType::Photo;
  const bool fits =
      picture ? isPictureFile(path) && QImageReader(path).canRead() : isVideoFile(path) && isReadableVideo(path);
  return fits || fail(error, PhotosErrorCode::Unsupported, QStringLiteral("Not a picture or video to save: ") + path);
}

// Copies or writes through a hidden file, then renames, so the library never reads half a file.
bool place(const QString& temporary, const QString& target, QStringList& written, foundation::Error* error) {
  // QFile::rename does not replace an existing file, so a target that appeared meanwhile is kept
  // and this write fails.
  if (!QFile::rename(temporary, target)) {
    QFile::remove(temporary);
    return fail(error, PhotosErrorCode::WriteFailed, QStringLiteral("Cannot write ") + target);
  }
  // Listed only once in its final place. When a later resource fails, the earlier files stay in
  // the folder, and this list tells the caller which they are.
  written << target;
  return true;
}
}  // namespace

// The token is the fallback base name and also names the temporary files, which keeps requests for
// one folder apart.
AssetCreationRequest::AssetCreationRequest(QString folderIdentifier, QString folder)
    : folderIdentifier_(std::move(folderIdentifier)), folder_(std::move(folder)), token_(foundation::uuidString()) {}

void AssetCreationRequest::addResource(AssetResourceType type, const QUrl& fileURL) {
  resources_.push_back({type, fileURL});
}

void AssetCreationRequest::setFileName(const QString& name) { fileName_ = safeFileName(name); }

QStringList AssetCreationRequest::extensions() const {
  if (image_) return {QStringLiteral("png")};
  QStringList found;
  for (const Resource& resource : resources_) found << QFileInfo(resource.fileURL.toLocalFile()).suffix().toLower();
  return found;
}

const QString& AssetCreationRequest::baseName() const {
  // Fixed by the first call, from placeholderLocalIdentifier() or write(), so the file name and
  // resources must be set before either; a later setFileName() has no effect.
  if (!baseName_.isEmpty()) return baseName_;
  if (fileName_.isEmpty()) return baseName_ = token_;
  const QStringList kinds = extensions();
  // A base is taken if any of the request's extensions exists with it, so a still and its movie
  // keep a common base. For jpg and mov, a lone "Trip.mov" in the folder makes both "Trip 2".
  const auto taken = [&](const QString& base) {
    return std::any_of(kinds.begin(), kinds.end(), [&](const QString& extension) {
      return QFileInfo::exists(folder_ + QLatin1Char('/') + base + QLatin1Char('.') + extension);
    });
  };
  baseName_ = fileName_;
  for (int number = 2; taken(baseName_); ++number) baseName_ = fileName_ + QLatin1Char(' ') + QString::number(number);
  return baseName_;
}

const AssetCreationRequest::Resource* AssetCreationRequest::primary() const {
  // The still is looked for first whatever the order of adding, so a live photo is identified by
  // its picture. A paired video or sound alone gives null.
  for (AssetResourceType type : {AssetResourceType::Photo, AssetResourceType::Video}) {
    for (const Resource& resource : resources_) {
      if (resource.type == type) return &resource;
    }
  }
  return nullptr;
}

QString AssetCreationRequest::placeholderLocalIdentifier() const {
  const Resource* main = primary();
  if (!image_ && !main) return {};
  // Lowercased as in write(), so the identifier matches the file's name.
  const QString suffix = image_ ? QStringLiteral("png") : QFileInfo(main->fileURL.toLocalFile()).suffix().toLower();
  return folderIdentifier_ + QLatin1Char('/') + baseName() + QLatin1Char('.') + suffix;
}

bool AssetCreationRequest::write(QStringList& written, foundation::Error* error) const {
  const Resource* main = primary();
  if (image_) {
    // A null image fails here even when resources were added.
    if (image_->isNull()) return fail(error, PhotosErrorCode::NoInput, QStringLiteral("No picture to save"));
    const QString target = folder_ + QLatin1Char('/') + baseName() + QStringLiteral(".png");
    const QString temporary = folder_ + QStringLiteral("/.") + token_ + QStringLiteral(".part");
    // The format is named because Qt cannot tell it from the ".part" extension.
    if (!image_->uprightBitmap().save(temporary, "PNG")) {
      QFile::remove(temporary);
      return fail(error, PhotosErrorCode::WriteFailed, QStringLiteral("Cannot write ") + target);
    }
    return place(temporary, target, written, error);
  }
  if (!main) return fail(error, PhotosErrorCode::NoInput, QStringLiteral("Nothing to save"));
  // Checked for all resources before the first copy, so this refusal leaves nothing in the folder.
  for (const Resource& resource : resources_) {
    if (resource.type == AssetResourceType::PairedVideo && main->type != AssetResourceType::Photo) {
      return fail(error, PhotosErrorCode::Unsupported, QStringLiteral("A paired video needs its still"));
    }
  }
  for (const Resource& resource : resources_) {
    const QString source = resource.fileURL.toLocalFile();
    if (!checkResource(resource.type, source, error)) return false;
    const QString target =
        folder_ + QLatin1Char('/') + baseName() + QLatin1Char('.') + QFileInfo(source).suffix().toLower();
    const QString temporary = folder_ + QStringLiteral("/.") + token_ + QLatin1Char('.') + QFileInfo(source).suffix() +
                              QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a leftover of the same name has to go first.
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
      return fail(error, PhotosErrorCode::WriteFailed, QStringLiteral("Cannot copy ") + source);
    }
    if (!place(temporary, target, written, error)) return false;
  }
  return true;
}

AssetCreationRequest& AssetChangeRequests::creationRequestForAssetFromImage(const image::Image& image) {
  AssetCreationRequest& request = creationRequestForAsset();
  request.setImage(image);
  return request;
}

AssetCreationRequest& AssetChangeRequests::creationRequestForAssetFromImageAtFileURL(const QUrl& fileURL) {
  AssetCreationRequest& request = creationRequestForAsset();
  request.addResource(AssetResourceType::Photo, fileURL);
  return request;
}

AssetCreationRequest& AssetChangeRequests::creationRequestForAssetFromVideoAtFileURL(const QUrl& fileURL) {
  AssetCreationRequest& request = creationRequestForAsset();
  request.addResource(AssetResourceType::Video, fileURL);
  return request;
}

AssetCreationRequest& AssetChangeRequests::creationRequestForAsset() {
  // Held by pointer so that references handed out earlier stay valid when the vector grows.
  requests_.push_back(std::make_unique<AssetCreationRequest>(folderIdentifier_, folder_));
  return *requests_.back();
}

}  // namespace platform::photos
