#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>

// What an upload render hands back: the MPEG-4 file, its aspect-ratio code
// (SBCoreKitConstants' codes) and, when one could be made, a thumbnail.
struct SBVideoRendererResult {
  QUrl result;
  QImage image;  // null when no still could be taken
  QString contentType = QStringLiteral("video/mp4");
  int64_t contentRatio = 0;
  QUrl thumbnail;  // the JPEG of `image`, when it could be written
  QString thumbnailContentType;
};

Q_DECLARE_METATYPE(std::shared_ptr<SBVideoRendererResult>)
