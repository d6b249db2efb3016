/*
 * Adds one JSON object as a line to the named file, opening and closing the file on each call so
 * that no handle stays open between records.
 */
#include "platform/services/JsonLinesFile.h"
#include "platform/services/Logging.h"

#include "platform/foundation/StandardPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>

namespace platform::services::JsonLinesFile {

namespace {}

QString path(const QString& fileName) {
  return foundation::StandardPaths::applicationSupport() + QLatin1Char('/') + fileName;
}

bool append(const QString& fileName, const QJsonObject& line) {
  QFile file(path(fileName));
  // The compact form contains no line breaks, which keeps each object on a single line.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
      file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n') < 0) {
    qCWarning(lcServices) << "cannot record in" << file.fileName() << file.errorString();
    return false;
  }
  return true;
}

}  // namespace platform::services::JsonLinesFile
