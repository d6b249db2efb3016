#pragma once

#include <QString>
#include <QUrl>

// Instagram opened on a photo-library item, or on its camera when there is no item.
inline QUrl sbInstagramLibraryURL(const QString& localIdentifier) {
  if (localIdentifier.isEmpty()) return QUrl(QStringLiteral("instagram://camera"));
  return QUrl(
      QStringLiteral("instagram://library?AssetPath=") + QString::fromLatin1(QUrl::toPercentEncoding(localIdentifier)),
      QUrl::StrictMode);
}
