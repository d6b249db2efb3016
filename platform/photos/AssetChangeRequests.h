#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/Image.h"
#include "platform/photos/AssetResource.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace platform::photos {

// One new asset asked for in a change: made from a picture, a picture file, a
// video file, or from resources added to an empty request (a live photo is its
// still plus its paired video).
class AssetCreationRequest {
 public:
  // New assets are named "<folderIdentifier>/<fresh UUID>.<extension>" unless given a
  // file name; `folder` is where their files go.
  AssetCreationRequest(QString folderIdentifier, QString folder);

  void addResource(AssetResourceType type, const QUrl& fileURL);
  // Names the new files `name` (its characters a file name cannot hold replaced, at
  // most 100 characters) in place of a fresh UUID; when a file of that name is there
  // already, " 2", " 3"... follow the name, so nothing is overwritten. An empty or
  // unusable name keeps the UUID.
  void setFileName(const QString& name);
  void setImage(const image::Image& image) { image_ = image; }
  // The identifier the new asset has once the change is carried out; empty while
  // the request holds nothing to save.
  QString placeholderLocalIdentifier() const;

  // Writes the new files into the folder, appending their paths to `written`.
  bool write(QStringList& written, foundation::Error* error) const;

 private:
  struct Resource {
    AssetResourceType type;
    QUrl fileURL;
  };
  const Resource* primary() const;
  // The extensions of the files the request writes.
  QStringList extensions() const;
  // The base name of the new files: the UUID, or the given name with the first
  // number that no file of the folder has taken, fixed once asked.
  const QString& baseName() const;

  QString folderIdentifier_;
  QString folder_;
  QString token_;
  QString fileName_;
  mutable QString baseName_;
  std::optional<image::Image> image_;
  std::vector<Resource> resources_;
};

// What a change block asks the library to do.
class AssetChangeRequests {
 public:
  // `folderIdentifier` prefixes the identifiers of new assets ("Pictures/<application>");
  // `folder` is where their files go.
  AssetChangeRequests(QString folderIdentifier, QString folder)
      : folderIdentifier_(std::move(folderIdentifier)), folder_(std::move(folder)) {}

  AssetCreationRequest& creationRequestForAssetFromImage(const image::Image& image);
  AssetCreationRequest& creationRequestForAssetFromImageAtFileURL(const QUrl& fileURL);
  AssetCreationRequest& creationRequestForAssetFromVideoAtFileURL(const QUrl& fileURL);
  AssetCreationRequest& creationRequestForAsset();

  const std::vector<std::unique_ptr<AssetCreationRequest>>& creationRequests() const { return requests_; }

 private:
  QString folderIdentifier_;
  QString folder_;
  std::vector<std::unique_ptr<AssetCreationRequest>> requests_;
};

}  // namespace platform::photos
