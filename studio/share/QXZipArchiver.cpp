/*
 * Passes each archive step to the zip writer it owns and returns the writer's answer, keeping only
 * the file URL, which is set before the create is tried and so stays set when that fails.
 */
#include "studio/share/QXZipArchiver.h"

#include <QDateTime>

bool QXZipArchiver::createZipFile(const QString& path) {
  zipFileURL_ = QUrl::fromLocalFile(path);
  return writer_.create(path, nullptr);
}

bool QXZipArchiver::addDataToZip(const QByteArray& data, const QString& name) {
  return writer_.addData(data, name, QDateTime::currentDateTime(), nullptr);
}

bool QXZipArchiver::addFileToZip(const QString& path, const QString& name) {
  return writer_.addFile(path, name, nullptr);
}

bool QXZipArchiver::closeZipFile() { return writer_.close(nullptr); }
