#pragma once

#include <QString>
#include <QUrl>

#include <memory>

// One local file of an upload and its MIME type.
struct SBUploadContent {
  QUrl contentUrl;
  QString contentType;

  static std::shared_ptr<SBUploadContent> from(const QUrl& contentUrl, const QString& contentType);
};
