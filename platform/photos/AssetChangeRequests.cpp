#include "platform/photos/AssetChangeRequests.h"

#include "platform/foundation/Uuid.h"
#include "platform/media/Asset.h"
#include "platform/photos/PhotosError.h"
#include "platform/photos/UniformType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace platform::photos {

namespace {
bool fail(foundation::Error* error, PhotosErrorCode code, const QString& description) {
  if (error) *error = photosError(code, description);
  return false;
}

bool isReadableVideo(const QString& path) {
  foundation::Error ignored;
  const auto asset = media::Asset::open(path, &ignored);
  return asset && !asset->tracksWithMediaType(media::MediaType::Video).empty();
}

bool checkResource(AssetResourceType type, const QString& path, foundation::Error* error) {
  if (!QFileInfo(path).isFile())
    return fail(error, PhotosErrorCode::FileNotFound, QStringLiteral("No file at ") + path);
  const bool picture = type == AssetResourceType::Photo;
  const bool fits =
      picture ? isPictureFile(path) && QImageReader(path).canRead() : isVideoFile(path) && isReadableVideo(path);
  return fits || fail(error, PhotosErrorCode::Unsupported, QStringLiteral("Not a picture or video to save: ") + path);
}

// Copies or writes through a hidden file, then renames, so the library never reads half a file.
bool place(const QString& temporary, const QString& target, QStringList& written, foundation::Error* error) {
  if (!QFile::rename(temporary, target)) {
    QFile::remove(temporary);
    return fail(error, PhotosErrorCode::WriteFailed, QStringLiteral("Cannot write ") + target);
  }
  written << target;
  return true;
}
}  // namespace

AssetCreationRequest::AssetCreationRequest(QString folderIdentifier)
    : folderIdentifier_(std::move(folderIdentifier)), token_(foundation::uuidString()) {}

void AssetCreationRequest::addResource(AssetResourceType type, const QUrl& fileURL) {
  resources_.push_back({type, fileURL});
}

const AssetCreationRequest::Resource* AssetCreationRequest::primary() const {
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
  const QString suffix = image_ ? QStringLiteral("png") : QFileInfo(main->fileURL.toLocalFile()).suffix().toLower();
  return folderIdentifier_ + QLatin1Char('/') + token_ + QLatin1Char('.') + suffix;
}

bool AssetCreationRequest::write(const QString& folder, QStringList& written, foundation::Error* error) const {
  const Resource* main = primary();
  if (image_) {
    if (image_->isNull()) return fail(error, PhotosErrorCode::NoInput, QStringLiteral("No picture to save"));
    const QString target = folder + QLatin1Char('/') + token_ + QStringLiteral(".png");
    const QString temporary = folder + QStringLiteral("/.") + token_ + QStringLiteral(".part");
    if (!image_->uprightBitmap().save(temporary, "PNG")) {
      QFile::remove(temporary);
      return fail(error, PhotosErrorCode::WriteFailed, QStringLiteral("Cannot write ") + target);
    }
    return place(temporary, target, written, error);
  }
  if (!main) return fail(error, PhotosErrorCode::NoInput, QStringLiteral("Nothing to save"));
  for (const Resource& resource : resources_) {
    if (resource.type == AssetResourceType::PairedVideo && main->type != AssetResourceType::Photo) {
      return fail(error, PhotosErrorCode::Unsupported, QStringLiteral("A paired video needs its still"));
    }
  }
  for (const Resource& resource : resources_) {
    const QString source = resource.fileURL.toLocalFile();
    if (!checkResource(resource.type, source, error)) return false;
    const QString target = folder + QLatin1Char('/') + token_ + QLatin1Char('.') + QFileInfo(source).suffix().toLower();
    const QString temporary = folder + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral(".part");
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
  requests_.push_back(std::make_unique<AssetCreationRequest>(folderIdentifier_));
  return *requests_.back();
}

}  // namespace platform::photos
