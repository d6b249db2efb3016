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
  // New assets are named "<folderIdentifier>/<fresh UUID>.<extension>".
  explicit AssetCreationRequest(QString folderIdentifier);

  void addResource(AssetResourceType type, const QUrl& fileURL);
  void setImage(const image::Image& image) { image_ = image; }
  // The identifier the new asset has once the change is carried out; empty while
  // the request holds nothing to save.
  QString placeholderLocalIdentifier() const;

  // Writes the new files into `folder`, appending their paths to `written`.
  bool write(const QString& folder, QStringList& written, foundation::Error* error) const;

 private:
  struct Resource {
    AssetResourceType type;
    QUrl fileURL;
  };
  const Resource* primary() const;

  QString folderIdentifier_;
  QString token_;
  std::optional<image::Image> image_;
  std::vector<Resource> resources_;
};

// What a change block asks the library to do.
class AssetChangeRequests {
 public:
  // `folderIdentifier` prefixes the identifiers of new assets ("Pictures/<application>").
  explicit AssetChangeRequests(QString folderIdentifier) : folderIdentifier_(std::move(folderIdentifier)) {}

  AssetCreationRequest& creationRequestForAssetFromImage(const image::Image& image);
  AssetCreationRequest& creationRequestForAssetFromImageAtFileURL(const QUrl& fileURL);
  AssetCreationRequest& creationRequestForAssetFromVideoAtFileURL(const QUrl& fileURL);
  AssetCreationRequest& creationRequestForAsset();

  const std::vector<std::unique_ptr<AssetCreationRequest>>& creationRequests() const { return requests_; }

 private:
  QString folderIdentifier_;
  std::vector<std::unique_ptr<AssetCreationRequest>> requests_;
};

}  // namespace platform::photos
