#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The files a share hands to a destination's web page. The render lands in the share
// folder under a fixed name that the next render overwrites; the person uploads a copy
// in the exports folder named after the destination and the moment, which stays.
namespace SBShareExports {
// A copy of `rendered` named "Vocalyne <destination> <date and time>.mp4" (a number
// added when that name is taken); empty when the copy could not be made.
QUrl exportCopy(const QUrl& rendered, const QString& destination, const QDateTime& now = QDateTime::currentDateTime());
// Where a person finds an exported file, as the notices name it: "Documents/<name>".
QString shownLocation(const QUrl& exported);
}  // namespace SBShareExports
