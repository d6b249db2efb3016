/*
 * Lists the audio files found in the shared documents folder and opens a song preview for the one
 * tapped. The folder is walked when the controller is built, and the resulting relative paths are
 * joined to the folder again whenever a file's date or address is needed. The table stays empty
 * until the first appearance clears isFirstLoad and reloads it. Closing goes through the delegate,
 * and the help page opens through a segue that is filled in just before it is shown.
 */
#include "studio/songs/SBVocalyneiTunesFileSharingController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBVocalyneiTunesFileSharingView.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/songs/SBMusicPreviewPresentation.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBVocalyneiTunesSharingFileCell.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

QString fileSharingTitle() { return QLocale().toUpper(localizedString(QStringLiteral("iTunes File Sharing"))); }

// A regular file, or a link that ends at one inside `canonicalRoot`: nothing that
// leads out of the shared folder, and no folder, pipe or device with an audio name.
bool fileSharingIsRegularFileInside(const QFileInfo& entry, const QString& canonicalRoot) {
  // isFile() follows links, so a broken link or a link to a folder fails here. For other links the
  // resolved target must start with the root and a slash; the slash keeps a root of /a/Docs from
  // accepting /a/Docs2/x.mp3.
  if (!entry.isFile()) return false;
  return !entry.isSymLink() || entry.canonicalFilePath().startsWith(canonicalRoot + QLatin1Char('/'));
}

}  // namespace

// Written without the dot and compared without regard to case, so "Song.MP3" is listed while
// "Song.flac" is not.
const QStringList& SBVocalyneiTunesFileSharingController::audioFileExtensions() {
  static const QStringList extensions{QStringLiteral("m4a"),  QStringLiteral("mp4"), QStringLiteral("m4p"),
                                      QStringLiteral("aac"),  QStringLiteral("mp3"), QStringLiteral("caf"),
                                      QStringLiteral("aiff"), QStringLiteral("wav")};
  return extensions;
}

// The controller must live in a shared_ptr, since presentMusicPreviewForFileURL() calls
// shared_from_this().
std::shared_ptr<SBVocalyneiTunesFileSharingController> SBVocalyneiTunesFileSharingController::create() {
  return std::shared_ptr<SBVocalyneiTunesFileSharingController>(new SBVocalyneiTunesFileSharingController());
}

SBVocalyneiTunesFileSharingController::SBVocalyneiTunesFileSharingController() : SBViewController(FromStoryboard{}) {
  setTitle(fileSharingTitle());
  navigationItem().setLeftBarButtonItem(BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")),
                                                                 BarButtonItem::Style::Plain,
                                                                 [this](BarButtonItem&) { didPressDoneButton(); }));
  registerSegue(showiTunesFileShareInfoSegue, SegueKind::Show, [] { return SBWebBrowserController::create(); });
  isFirstLoad = true;
  // Filled before the view exists, so the first appearance already knows whether to show the info
  // label.
  fileArray_ = getAudioFilesForDirectoryAtPath(sharedFolderPath());
}

QString SBVocalyneiTunesFileSharingController::sharedFolderPath() const {
  return SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile();
}

SBVocalyneiTunesFileSharingView& SBVocalyneiTunesFileSharingController::iTunesView() {
  view();
  return *iTunesView_;
}

void SBVocalyneiTunesFileSharingController::loadView() {
  iTunesView_ = std::make_shared<SBVocalyneiTunesFileSharingView>();
  // Called by hand, because this view is built in code and no nib loader would do it.
  iTunesView_->awakeFromNib();
  setView(iTunesView_);
}

void SBVocalyneiTunesFileSharingController::viewDidLoad() {
  TableView& table = iTunesView_->iTunesFileTableView();
  table.setSeparatorStyle(TableView::SeparatorStyle::None);
  // Registered before the table asks for rows, as cellForRow() takes its cells from the table's
  // reuse queue.
  table.registerCellClass<SBVocalyneiTunesSharingFileCell>();
  table.setDataSource(this);
  table.setDelegate(this);
  iTunesView_->learnMoreButton().addAction(TouchUpInside, [this](Control&) { didSelectLearnMore(); });
}

void SBVocalyneiTunesFileSharingController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  if (!isFirstLoad) return;
  // The info label stands in for the list and is visible only when no file was found.
  iTunesView_->infoLabel().setHidden(!fileArray_.isEmpty());
  // Must come before reloadData(): numberOfRows() answers 0 while the flag is true, and the table
  // would stay empty.
  isFirstLoad = false;
  iTunesView_->iTunesFileTableView().reloadData();
}

int SBVocalyneiTunesFileSharingController::numberOfRows(TableView&, int) {
  return isFirstLoad ? 0 : int(fileArray_.size());
}

double SBVocalyneiTunesFileSharingController::heightForRow(TableView&, const IndexPath&) { return rowHeight; }

std::shared_ptr<TableViewCell> SBVocalyneiTunesFileSharingController::cellForRow(TableView& tableView,
                                                                                 const IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(SBVocalyneiTunesSharingFileCell::cellReuseIdentifier);
  // Entries are relative to the shared folder. "Demos/take1.wav" is shown as "take1.wav", so files
  // in different subfolders can look alike, while the full path is used for the date.
  const QString& entry = fileArray_.at(indexPath.row);
  cell->textLabel().setText(QFileInfo(entry).fileName());
  const QString path = QDir(sharedFolderPath()).filePath(entry);
  QDateTime date = modificationDateForFileAtPath(path);
  // The creation date is the fallback when no modification date is known; with neither, the detail
  // text is left empty.
  if (date.isNull()) date = creationDateForFileAtPath(path);
  cell->detailTextLabel().setText(date.isNull() ? QString()
                                                : QLocale().toString(date.toLocalTime(), QLocale::ShortFormat));
  return cell;
}

void SBVocalyneiTunesFileSharingController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  presentMusicPreviewForFileURL(QUrl::fromLocalFile(QDir(sharedFolderPath()).filePath(fileArray_.at(indexPath.row))));
  // Clears the highlight, so the row does not look selected when the user comes back from the
  // preview.
  tableView.deselectRow(indexPath, true);
}

void SBVocalyneiTunesFileSharingController::presentMusicPreviewForFileURL(const QUrl& fileURL) {
  namespace Keys = SBMusicSongKeys;
  // Describes the file in the form the preview takes. The asset date is the moment of the request,
  // in UTC, not the file's own date.
  QVariantMap request{{Keys::infoDictionaryType, Keys::mediaAssetInfo},
                      {Keys::assetDate, QDateTime::currentDateTimeUtc()}};
  SBMusicSongDictionary::insertValue(request, Keys::fileURL, fileURL);
  SBMusicSongDictionary::insertValue(request, Keys::fileName, QFileInfo(fileURL.path()).fileName());
  // The cast shares ownership with this controller and gives the preview its delegate, whose
  // cancel callback below dismisses the preview.
  sbPresentMusicPreview(*this, request, true,
                        std::dynamic_pointer_cast<SBMusicPreviewSongControllerDelegate>(shared_from_this()));
}

void SBVocalyneiTunesFileSharingController::sbMusicPreviewSongControllerDidCancel(
    SBMusicPreviewSongController& preview) {
  if (ViewController* presenter = preview.presentingViewController()) presenter->dismiss(true);
}

void SBVocalyneiTunesFileSharingController::didPressDoneButton() {
  // The delegate is held weakly: if it is gone, nothing happens. Otherwise it is told of the
  // cancel and decides how to close this screen.
  if (const auto delegate = iTunesFileSharingDelegate_.lock()) {
    delegate->sbVocalyneiTunesFileSharingControllerDidCancel(*this);
  }
}

void SBVocalyneiTunesFileSharingController::didSelectLearnMore() {
  performSegue(showiTunesFileShareInfoSegue, QVariant::fromValue(static_cast<void*>(this)));
}

void SBVocalyneiTunesFileSharingController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  if (segue.identifier() != showiTunesFileShareInfoSegue) return;
  auto* page = dynamic_cast<SBWebBrowserController*>(&segue.destinationViewController());
  // A destination of another type is left as it is.
  if (!page) return;
  page->setTitle(fileSharingTitle());
  page->setUrlString(SBVocalyneSettings::sharedSettings().fileSharingHelpURL().toString());
}

// The folder walk.

QStringList SBVocalyneiTunesFileSharingController::getAudioFilesForDirectoryAtPath(const QString& path) {
  return getFilesForDirectoryAndSubdirectoriesAtPath(path, audioFileExtensions());
}

QStringList SBVocalyneiTunesFileSharingController::getFilesForDirectoryAndSubdirectoriesAtPath(
    const QString& path, const QStringList& extensions) {
  // Resolves links in the path, so the root can be compared with resolved link targets. It is
  // empty for a folder that does not exist, and the result is then an empty list.
  const QString root = QFileInfo(path).canonicalFilePath();
  if (root.isEmpty()) return {};
  const QDir folder(root);
  QStringList found;
  // Hidden entries are included. Subfolders are entered but links to folders are not followed, so
  // a link back to a parent cannot make the walk endless.
  QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    walk.next();
    const QFileInfo entry = walk.fileInfo();
    // The suffix is what follows the last dot, "wav" for "take.1.wav". A folder named "old.wav"
    // passes this test and is rejected by the next one, though its contents are still walked.
    if (!extensions.contains(entry.suffix(), Qt::CaseInsensitive)) continue;
    // Stored relative to the resolved root: /docs/a/b.mp3 under /docs becomes "a/b.mp3". The order
    // is that of the walk, with no sorting.
    if (fileSharingIsRegularFileInside(entry, root)) found << folder.relativeFilePath(entry.filePath());
  }
  return found;
}

QDateTime SBVocalyneiTunesFileSharingController::modificationDateForFileAtPath(const QString& path) {
  const QFileInfo file(path);
  // A file removed since the walk gives a null date, which cellForRow() takes as unknown.
  return file.exists() ? file.lastModified() : QDateTime();
}

QDateTime SBVocalyneiTunesFileSharingController::creationDateForFileAtPath(const QString& path) {
  const QFileInfo file(path);
  // Can be null for an existing file too, as not every file system records a creation time.
  return file.exists() ? file.birthTime() : QDateTime();
}
