#include "platform/ui/controllers/DocumentPickerViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"

#include <QDir>
#include <QFileInfo>

namespace platform::ui {

namespace {
constexpr double documentPickerBarHeight = 48;
const QStringList documentPickerAudioSuffixes = {"aac", "aif", "aifc", "aiff", "caf", "flac", "m4a",
                                                 "m4p", "mp2", "mp3",  "oga",  "ogg", "opus", "wav"};
const QString documentPickerAudioType = QStringLiteral("public.audio");
const QStringList documentPickerAnyFileTypes = {QStringLiteral("public.item"), QStringLiteral("public.data")};
}  // namespace

DocumentPickerViewController::DocumentPickerViewController(QStringList documentTypes)
    : documentTypes_(std::move(documentTypes)), currentFolder_(QDir::homePath()) {}

DocumentPickerViewController::~DocumentPickerViewController() = default;

void DocumentPickerViewController::pickDocuments(const std::vector<QUrl>& urls) {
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
  if (const auto table = table_.lock()) table->reloadData();
}

void DocumentPickerViewController::chooseEntry(int row) {
  const QFileInfo entry(entries_.value(row));
  if (entry.isDir()) return showFolder(entry.absoluteFilePath());
  if (entry.isFile()) pickDocuments({QUrl::fromLocalFile(entry.absoluteFilePath())});
}

void DocumentPickerViewController::loadView() {
  auto root = std::make_shared<View>(QRectF(0, 0, 375, 667));
  root->setBackgroundColor(Qt::black);
  auto cancelButton = std::make_shared<Button>(Button::Type::System, QRectF(8, 8, 96, 32));
  cancelButton->setTitle(foundation::Localization::localizedString(QStringLiteral("Cancel")));
  cancelButton->setTitleColor(Qt::white);
  cancelButton->addAction(TouchUpInside, [this](Control&) { cancel(); });
  root->addSubview(cancelButton);
  rows_.setOnSelect([this](int row) { chooseEntry(row); });
  auto table = rows_.makeTable(root->bounds(), documentPickerBarHeight);
  table_ = table;
  root->addSubview(table);
  showFolder(currentFolder_);
  setView(std::move(root));
}

}  // namespace platform::ui
