/*
 * Holds what a video post adds to the common content: two files, each as a URL paired with its
 * MIME type, which buildKind() hands to the media post.
 */
#pragma once

#include "SonbrixKit/core/records/SBContent.h"

#include <QMetaType>

#include <memory>

// A video post to create: the rendered video and its thumbnail.
class SBVideoContent : public SBContent {
 public:
  using SBContent::SBContent;

  QUrl videoUrl;
  QString videoContentType;
  QUrl thumbnailUrl;
  QString thumbnailContentType;

  QString type() const override { return QStringLiteral("video"); }
  bool isPhoto() const override { return false; }
  QUrl previewImage() const override { return thumbnailUrl; }
  std::shared_ptr<SBContent> copy() const override;

 protected:
  void buildKind(SBMediaPost& post) const override;
};

// Lets the shared pointer travel in a QVariant, and so through queued signals.
Q_DECLARE_METATYPE(std::shared_ptr<SBVideoContent>)
