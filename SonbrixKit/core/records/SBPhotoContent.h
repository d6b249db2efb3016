#pragma once

#include "SonbrixKit/core/records/SBContent.h"

// A photo post to create: the posted photo and, optionally, the full-size original.
class SBPhotoContent : public SBContent {
 public:
  using SBContent::SBContent;

  QUrl orignalPhotoURL;
  QString originalPhotoContentType;
  QUrl photoURL;
  QString photoContentType;

  // The photo stands in for the thumbnail.
  const QUrl& thumbnailUrl() const { return photoURL; }
  const QString& thumbnailContentType() const { return photoContentType; }

  QString type() const override { return QStringLiteral("photo"); }
  bool isPhoto() const override { return true; }
  QUrl previewImage() const override { return photoURL; }
  std::shared_ptr<SBContent> copy() const override;

 protected:
  // `hasOriginalPhoto` says whether the original photo's file exists.
  void buildKind(SBMediaPost& post) const override;
};
