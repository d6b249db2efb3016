/*
 * Carries out shares with the desktop's own means: the clipboard, a mail link opened through the
 * application, or copies in the documents folder. A request is first checked against its items,
 * then sent to the helper for its type. One rule sorts the items throughout: a variant holding a
 * local file URL is a file, and whatever converts to a string counts as text.
 */
#include "platform/ui/controllers/DesktopSharing.h"

#include "platform/foundation/UserFolders.h"
#include "platform/ui/Logging.h"
#include "platform/ui/controllers/ActivityItemSource.h"
#include "platform/ui/controllers/Application.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <optional>

namespace platform::ui {

namespace {

std::optional<QString> localFile(const QVariant& item) {
  if (item.typeId() != QMetaType::QUrl || !item.toUrl().isLocalFile()) return std::nullopt;
  return item.toUrl().toLocalFile();
}

bool hasLocalFile(const QVariantList& items) {
  return std::any_of(items.begin(), items.end(), [](const QVariant& item) { return localFile(item).has_value(); });
}

// Records meant for the application's own activities have no text and are left out.
QString joinedText(const QVariantList& items) {
  QStringList texts;
  for (const QVariant& item : items) {
    // A URL converts to a string too, so file links also appear in the joined text.
    if (item.canConvert<QString>()) texts << item.toString();
  }
  return texts.join(QLatin1Char('\n'));
}

void copyToClipboard(const QVariantList& items) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> files;
  for (const QVariant& item : items) {
    if (localFile(item)) files << item.toUrl();
  }
  // Files go as file links, which file managers paste as the files themselves.
  if (!files.isEmpty()) data->setUrls(files);
  data->setText(joinedText(items));
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(data.release());
}

void openMail(const QVariantList& items, const QString& subject) {
  QUrl mail(QStringLiteral("mailto:"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), subject);
  query.addQueryItem(QStringLiteral("body"), joinedText(items));
  mail.setQuery(query);
  Application::shared().openURL(mail);
}

// "name.ext", else "name 2.ext", "name 3.ext", ... : the first that `folder` does not hold.
QString unusedPath(const QDir& folder, const QFileInfo& file) {
  // Only the last suffix is split off: a taken "archive.tar.gz" becomes "archive.tar 2.gz", and a
  // taken "notes" becomes "notes 2".
  const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
  QString candidate = folder.filePath(file.fileName());
  for (int number = 2; QFileInfo::exists(candidate); ++number) {
    candidate = folder.filePath(QStringLiteral("%1 %2%3").arg(file.completeBaseName()).arg(number).arg(suffix));
  }
  return candidate;
}

}  // namespace

bool DesktopSharing::canPerform(const QString& activityType, const QVariantList& items) {
  if (activityType == ActivityType::copyToPasteboard) return !items.isEmpty();
  // A single local file among the items rules mail out, even when the rest is text.
  if (activityType == ActivityType::mail) return !items.isEmpty() && !hasLocalFile(items);
  if (activityType == ActivityType::saveToFiles) return hasLocalFile(items);
  return false;
}

bool DesktopSharing::perform(const QString& activityType, const QVariantList& items, const QString& subject) {
  if (!canPerform(activityType, items)) return false;
  if (activityType == ActivityType::copyToPasteboard) {
    copyToClipboard(items);
  } else if (activityType == ActivityType::mail) {
    openMail(items, subject);
  } else {
    // Only saving can be left here, since canPerform refused unknown types. It alone reports how
    // it went; copying and mail return true once handed over.
    return !saveFiles(items).isEmpty();
  }
  return true;
}

QString DesktopSharing::savedFilesFolder() { return foundation::UserFolders::documents(); }

QStringList DesktopSharing::saveFiles(const QVariantList& items) {
  const QDir folder(savedFilesFolder());
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    qCWarning(lcSharing) << "The documents folder could not be made:" << folder.path();
    return {};
  }
  QStringList saved;
  for (const QVariant& item : items) {
    const auto source = localFile(item);
    if (!source) continue;
    // The free name is looked up just before each copy, so two shared files called "a.txt" end up
    // as "a.txt" and "a 2.txt" in an empty folder.
    const QString destination = unusedPath(folder, QFileInfo(*source));
    if (!QFile::copy(*source, destination)) {
      qCWarning(lcSharing) << "A shared file could not be saved:" << *source << "to" << destination;
      // The first failure ends the save; copies made before it stay in the folder although the
      // result is empty.
      return {};
    }
    saved << destination;
  }
  return saved;
}

}  // namespace platform::ui
