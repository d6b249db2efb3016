#include "studio/project/SBTakeRecovery.h"

#include "platform/foundation/FileSync.h"
#include "platform/foundation/UserFolders.h"
#include "platform/media/Asset.h"
#include "studio/project/Logging.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBPendingTake.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <system_error>

using SBMediaJournal::Kind;

namespace {

bool isPicture(const SBTakeRecovery::TakeFile& file) {
  return file.kind == Kind::TakePicture ||
         (file.kind == Kind::Unknown && QFileInfo(file.path).suffix() == QLatin1String("mov"));
}

// Seconds of picture or of sound each file holds, by path; 0 when it holds none that
// reads. Read once: each look opens the file's container.
QHash<QString, double> heldSeconds(const QList<SBTakeRecovery::TakeFile>& files) {
  QHash<QString, double> seconds;
  for (const SBTakeRecovery::TakeFile& file : files) {
    const auto asset = platform::media::Asset::open(file.path, nullptr);
    const auto type = isPicture(file) ? platform::media::MediaType::Video : platform::media::MediaType::Audio;
    seconds.insert(file.path,
                   asset && !asset->tracksWithMediaType(type).empty() ? std::max(0.0, asset->duration().seconds()) : 0);
  }
  return seconds;
}

// "Cell 2 picture 2026-12-18 07.40.12.mov": which cell and what, and when it was recorded.
QString keptName(const SBTakeRecovery::TakeFile& file) {
  const QFileInfo info(file.path);
  const QString when = info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
  const QString what = isPicture(file) ? QStringLiteral("picture") : QStringLiteral("sound");
  bool numbered = false;
  const int spot = file.spotID.toInt(&numbered);
  const QString whose = numbered ? QStringLiteral("Cell %1 %2").arg(spot + 1).arg(what) : QStringLiteral("Recording");
  return QStringLiteral("%1 %2").arg(whose, when);
}

// Renamed where `to` is on the same disk; else copied, and the original goes only once
// the copy and its name are on disk. Either way the recording and its new name are put
// on disk: the run that wrote it may have ended before it could.
bool moveDurably(const QString& from, const QString& to) {
  const std::error_code renamed = platform::foundation::renameDurably(from, to);
  if (!renamed) return true;
  if (renamed != std::errc::cross_device_link || !QFile::copy(from, to)) return false;
  if (platform::foundation::syncFileData(to) || platform::foundation::syncFolderEntry(to)) {
    QFile::remove(to);
    return false;
  }
  return QFile::remove(from);
}

bool keepAside(const SBTakeRecovery::TakeFile& file) {
  const QDir folder(SBTakeRecovery::keptAsideFolder());
  if (!QDir().mkpath(folder.path())) {
    qCWarning(lcProject, "%s stays where it is: %s cannot be made", qPrintable(file.path), qPrintable(folder.path()));
    return false;
  }
  const QString base = keptName(file), suffix = QFileInfo(file.path).suffix();
  QString target = folder.filePath(base + QLatin1Char('.') + suffix);
  for (int copy = 2; QFileInfo::exists(target); ++copy)
    target = folder.filePath(QStringLiteral("%1 (%2).%3").arg(base).arg(copy).arg(suffix));
  if (!moveDurably(file.path, target)) {
    qCWarning(lcProject, "%s stays where it is: it cannot be moved to %s", qPrintable(file.path), qPrintable(target));
    return false;
  }
  qCInfo(lcProject, "Moved the unsaved recording %s to %s", qPrintable(file.path), qPrintable(target));
  return true;
}

struct Take {
  SBTakeRecovery::TakeFile picture, sound;
  double pictureSeconds = 0;
};

// The last take on the faster path whose camera file holds a picture, with the
// microphone file written down right after it for the same cell.
std::optional<Take> lastWholeFasterTake(const QList<SBTakeRecovery::TakeFile>& files,
                                        const QHash<QString, double>& held) {
  for (qsizetype i = files.size() - 1; i >= 0; --i) {
    const SBTakeRecovery::TakeFile& picture = files.at(i);
    if (picture.kind != Kind::TakePicture || !picture.fasterRecordPath) continue;
    Take take{picture, {}, held.value(picture.path)};
    if (take.pictureSeconds <= 0) continue;
    if (i + 1 < files.size() && files.at(i + 1).kind == Kind::TakeSound && files.at(i + 1).spotID == picture.spotID &&
        held.value(files.at(i + 1).path) > 0) {
      take.sound = files.at(i + 1);
    }
    return take;
  }
  return std::nullopt;
}

// The offered take's files may never have been synced by the run that wrote them.
void putOnDisk(const QString& path) {
  if (path.isEmpty()) return;
  std::error_code error = platform::foundation::syncFileData(path);
  if (!error) error = platform::foundation::syncFolderEntry(path);
  if (error)
    qCWarning(lcProject, "The unsaved recording %s may not survive a power cut, it cannot be synced: %s",
              qPrintable(path), error.message().c_str());
}

// Offered as the camera view would have stored it, from what the journal kept of it; a
// take whose run ended before both its files began has only its cell, files and length.
void offer(SBVocalyneAsset& project, const Take& take) {
  QVariantMap recorded = take.picture.recorded;
  recorded.insert(SBPendingTake::spotIDKey, take.picture.spotID);
  recorded.insert(SBPendingTake::useFasterRecordPathKey, true);
  const QUrl sound = take.sound.path.isEmpty() ? QUrl() : QUrl::fromLocalFile(take.sound.path);
  putOnDisk(take.picture.path);
  putOnDisk(take.sound.path);
  project.setRecordingMetadata(
      SBPendingTake::metadata(recorded, QUrl::fromLocalFile(take.picture.path), sound, take.pictureSeconds));
  qCInfo(lcProject, "The unsaved take of cell %s in %s waits to be accepted again", qPrintable(take.picture.spotID),
         qPrintable(project.identifier()));
}

}  // namespace

namespace SBTakeRecovery {

QString keptAsideFolder() {
  return QDir(platform::foundation::UserFolders::documents()).filePath(QStringLiteral("Vocalyne recovered takes"));
}

Outcome recover(SBVocalyneAsset& project, const QList<TakeFile>& files) {
  Outcome outcome;
  const QHash<QString, double> held = heldSeconds(files);
  std::optional<Take> offered;
  if (!project.hasUnfinishedRecording()) offered = lastWholeFasterTake(files, held);
  if (offered && !offered->picture.spotID.isEmpty() && project.clipAssetAtIndex(offered->picture.spotID.toInt())) {
    offer(project, *offered);
    project.commit();
    outcome.offered = 1;
    outcome.offeredNames << QFileInfo(offered->picture.path).fileName();
    if (!offered->sound.path.isEmpty()) outcome.offeredNames << QFileInfo(offered->sound.path).fileName();
  }
  // A cut is made again from its take's own sound, where that is kept.
  QSet<QString> cellsWithSound;
  for (const TakeFile& file : files) {
    if (file.kind == Kind::TakeSound && held.value(file.path) > 0) cellsWithSound << file.spotID;
  }
  for (const TakeFile& file : files) {
    if (outcome.offeredNames.contains(QFileInfo(file.path).fileName())) continue;
    if (file.kind == Kind::TakeSoundCut && cellsWithSound.contains(file.spotID)) {
      if (QFile::remove(file.path)) qCInfo(lcProject, "Removed the unsaved %s", qPrintable(file.path));
      continue;
    }
    // Another program may still make something of it.
    if (held.value(file.path) <= 0) {
      qCWarning(lcProject, "The unsaved recording %s holds no picture or sound that reads; it is kept where it is",
                qPrintable(file.path));
    } else if (keepAside(file)) {
      ++outcome.keptAside;
    } else {
      outcome.stayed << file;
    }
  }
  return outcome;
}

}  // namespace SBTakeRecovery
