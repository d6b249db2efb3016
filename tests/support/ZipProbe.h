#pragma once

// What the `unzip` program finds in an archive, so that tests judge our zip
// files by a reader that is not our own.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProbedZip {
  bool passesTest = false;  // `unzip -t` read every entry and found its checksum right
  QStringList entryNames;   // in the archive's order
};

ProbedZip probeZipFile(const QString& path);
// The bytes of one entry as `unzip` extracts them; empty when it cannot.
QByteArray zipEntryContents(const QString& path, const QString& entryName);

}  // namespace testsupport
