#pragma once

#include <QJsonObject>
#include <QString>

namespace platform::services {

// Where the local service stand-ins write what they were asked: one JSON object a
// line, appended to a file of the application-support folder.
namespace JsonLinesFile {
QString path(const QString& fileName);
// Appends `line`; a file that cannot be written is logged and reported as false.
bool append(const QString& fileName, const QJsonObject& line);
}  // namespace JsonLinesFile

}  // namespace platform::services