/*
 * Lets the user walk through folders and pick a file of an accepted type, or cancel. Showing a
 * folder rebuilds two parallel lists, the paths and the rows on screen, and a chosen row's index
 * leads back to its path. A folder opens in place; a file dismisses the picker, and the delegate
 * gets its URL once dismissal completes.
 */
#include "platform/ui/controllers/DocumentPickerViewController.h"

#include <QDir>
#include <QFileInfo>

namespace platform::ui {

namespace {
// Lower case and without the dot, the form acceptsFile compares against.
const QStringList documentPickerAudioSuffixes = {"aac", "aif", "aifc", "aiff", "caf", "flac", "m4a",
                                                 "m4p", "mp2", "mp3",  "oga",  "ogg", "opus", "wav"};
const QString documentPickerAudioType = QStringLiteral("public.audio");
const QStringList documentPickerAnyFileTypes = {QStringLiteral("public.item"), QStringLiteral("public.data")};
}  // namespace

DocumentPickerViewController::DocumentPickerViewController(QStringList documentTypes)
    : documentTypes_(std::move(documentTypes)), currentFolder_(QDir::homePath()) {}

DocumentPickerViewController::~DocumentPickerViewController() = default;

void DocumentPickerViewController::pickDocuments(const std::vector<QUrl>& urls) {
  // The closure keeps the picker alive until the delegate has been told, as dismissal may drop its
  // last other owner.
  auto keepAlive = shared_from_this();
  dismiss(true, [this, keepAlive, urls] {
    if (delegate_) delegate_->documentPickerDidPickDocumentsAtURLs(*this, urls);
  });
}

void DocumentPickerViewController::cancel() {
  auto keepAlive = shared_from_this();
  dismiss(true, [this, keepAlive] {
    if (delegate_) delegate_->documentPickerWasCancelled(*this);
  });
}

bool DocumentPickerViewController::acceptsFile(const QString& path) const {
  // With no document types no file is accepted and only folders are listed. With "public.audio",
  // "Song.MP3" passes because its suffix is lowered to "mp3".
  for (const QString& type : documentTypes_) {
    if (documentPickerAnyFileTypes.contains(type)) return true;
    if (type == documentPickerAudioType && documentPickerAudioSuffixes.contains(QFileInfo(path).suffix().toLower()))
      return true;
  }
  return false;
}

void DocumentPickerViewController::showFolder(const QString& path) {
  const QDir folder(path);
  currentFolder_ = folder.absolutePath();
  // Paths and rows must be filled in the same order, as chooseEntry looks a path up by row. Index
  // 0 is the parent folder: "/home" when "/home/u" is shown.
  entries_ = {QFileInfo(currentFolder_).absolutePath()};
  std::vector<PickerListSource::Row> rows{{QStringLiteral(".."), {}}};
  for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    entries_ << entry.absoluteFilePath();
    rows.push_back({entry.fileName() + QLatin1Char('/'), {}});
  }
  for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name)) {
    if (!acceptsFile(entry.fileName())) continue;
    entries_ << entry.absoluteFilePath();
    rows.push_back({entry.fileName(), {}});
  }
  rows_.setRows(std::move(rows));
  if (const auto table = rows_.table()) table->reloadData();
}

void DocumentPickerViewController::chooseEntry(int row) {
  // A row out of range, or an entry deleted since the listing, is neither folder nor file, so
  // choosing it does nothing.
  const QFileInfo entry(entries_.value(row));
  if (entry.isDir()) return showFolder(entry.absoluteFilePath());
  if (entry.isFile()) pickDocuments({QUrl::fromLocalFile(entry.absoluteFilePath())});
}

void DocumentPickerViewController::loadView() {
  rows_.setOnSelect([this](int row) { chooseEntry(row); });
  setView(rows_.makePickerView([this] { cancel(); }));
  showFolder(currentFolder_);
}

}  // namespace platform::ui
