#include "studio/project/SBProjectFiles.h"
#include "studio/project/Logging.h"
#include "studio/project/SBMediaJournal.h"

#include "platform/foundation/FileNames.h"
#include "platform/foundation/FileSync.h"
#include "studio/project/SBAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SBProjectFiles {

using platform::foundation::isPlainFileName;

QUrl fileURL(const QUrl& folder, const QString& name) {
  if (folder.isEmpty() || !isPlainFileName(name)) return {};
  return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

QUrl newFileURL(const QUrl& folder, const QString& extension) {
  return fileURL(folder, SBAsset::getUniqueIdentifier() + QLatin1Char('.') + extension);
}

QString storedName(const QUrl& location) { return location.isEmpty() ? QString() : location.fileName(); }

void removeFile(const QUrl& location) {
  if (location.isLocalFile()) QFile::remove(location.toLocalFile());
}

platform::image::Image readImage(const QUrl& location) {
  if (location.isEmpty()) return {};
  return platform::image::Image::fromFile(location.toLocalFile());
}

QString replacePoster(const QUrl& folder, const QString& previousName, const platform::image::Image& image) {
  const QUrl location = newFileURL(folder, QStringLiteral("png"));
  if (location.isEmpty() || image.isNull()) return previousName;
  QDir().mkpath(folder.toLocalFile());
  SBMediaJournal::willWrite(location);
  // Written beside its name and moved there only once on disk whole, as the media
  // writers do: a store that names the poster never names a file a power cut emptied.
  const QString path = location.toLocalFile();
  const QString partialPath = path + QStringLiteral(".partial");
  QFile file(partialPath);
  // zlib's fastest level: a picture of the camera's is written in a quarter of the CPU time of the
  // default, in a file about a fifth larger. Qt maps a quality of 80 to that level.
  constexpr int fastestCompressionQuality = 80;
  const bool written = file.open(QIODevice::WriteOnly) &&
                       image.uprightBitmap().save(&file, "PNG", fastestCompressionQuality) && file.flush();
  const QString writeError = file.errorString();
  file.close();
  const std::error_code moved = written ? platform::foundation::renameDurably(partialPath, path) : std::error_code();
  if (!written || moved) {
    QFile::remove(partialPath);
    qCWarning(lcProject, "The poster %s could not be written: %s", qPrintable(path),
              qPrintable(written ? QString::fromStdString(moved.message()) : writeError));
    return previousName;
  }
  SBAsset::removeAfterSave(fileURL(folder, previousName));
  return location.fileName();
}

}  // namespace SBProjectFiles
