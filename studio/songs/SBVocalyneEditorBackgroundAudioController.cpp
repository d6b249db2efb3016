/*
 * Runs the choice of a background song from its source to an imported record. An action sheet
 * leads to the music picker or the shared-folder list, and a song taken in a preview comes back as
 * a notification rather than a delegate call. That notice is matched against the screens presented
 * above this one, given its metadata and handed to the importer once the progress overlay has been
 * shown. The outcome either replaces the kept record or raises an alert. Delete, once confirmed,
 * clears the record and removes the files.
 */
#include "studio/songs/SBVocalyneEditorBackgroundAudioController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/songs/Logging.h"
#include "studio/songs/SBMusicPreviewPresentation.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;
namespace Keys = SBMusicSongKeys;

namespace {

bool backgroundAudioIsPad(const ViewController& controller) {
  return controller.traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

// The screen that presents for `controller`: its outermost container.
const ViewController& backgroundAudioPresentationContext(const ViewController& controller) {
  const ViewController* context = &controller;
  while (context->parentViewController()) context = context->parentViewController();
  return *context;
}

// `controller` or one of the screens it contains, as the notice's sender pointer.
bool backgroundAudioContains(const ViewController& controller, const void* sender) {
  // With several base classes, the address of the whole object and that of its ViewController part
  // can differ, and a sender may have been stored as either, so both are compared. A null sender
  // matches nothing.
  if (dynamic_cast<const void*>(&controller) == sender || static_cast<const void*>(&controller) == sender) return true;
  const auto& children = controller.childViewControllers();
  return std::any_of(children.begin(), children.end(),
                     [sender](const auto& child) { return backgroundAudioContains(*child, sender); });
}

}  // namespace

// Gives the names both to the importer and to `removeImportedFiles`, so that Delete looks for the
// same files an import was told to write.
SBSongImporter::FileNames SBVocalyneEditorBackgroundAudioController::backgroundAudioFiles() {
  return {QStringLiteral("SBBackgroundAudio.m4a"), QString(), QStringLiteral("SBBackgroundAudioThumb.png")};
}

bool SBVocalyneEditorBackgroundAudioController::handleImportAudioURL(const QUrl& url) {
  // `suffix` takes what follows the last dot, without the dot, so "Take.1.MP3" is looked up as
  // "mp3". The list must therefore hold lower-case extensions without dots. Only the name is
  // judged; the file is not opened.
  const QString extension = QFileInfo(url.path()).suffix().toLower();
  return SBVocalyneiTunesFileSharingController::audioFileExtensions().contains(extension);
}

std::shared_ptr<SBVocalyneEditorBackgroundAudioController> SBVocalyneEditorBackgroundAudioController::create(
    QXiTunesMusic* catalogue) {
  // The constructor is private, which rules out `make_shared`. Going through here puts each screen
  // under a shared pointer, as `shared_from_this` and `weak_from_this` below require.
  return std::shared_ptr<SBVocalyneEditorBackgroundAudioController>(
      new SBVocalyneEditorBackgroundAudioController(catalogue));
}

SBVocalyneEditorBackgroundAudioController::SBVocalyneEditorBackgroundAudioController(QXiTunesMusic* catalogue)
    : SBViewController(FromStoryboard{}), importer_(backgroundAudioFiles(), catalogue) {
  // Upper-cased after translation, so the locale's casing rules apply to the translated text.
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Background Audio"))));
  navigationItem().setLeftBarButtonItem(BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")),
                                                                 BarButtonItem::Style::Plain,
                                                                 [this](BarButtonItem&) { didPressDoneButton(); }));
  // The factory only builds the list inside its navigation controller; `prepareForSegue` styles
  // the bars and sets the list's delegate.
  registerSegue(showiTunesFileShareSegue, SegueKind::Present,
                [] { return std::make_shared<NavigationController>(SBVocalyneiTunesFileSharingController::create()); });
  // Not tied to one preview, since previews are also opened from the shared-folder list;
  // `didPickSongForUse` sorts out by sender which notices belong to this screen.
  songUseObserver_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBMusicDidRequestUseNotification, nullptr, nullptr,
      [this](const platform::foundation::Notification& notification) { didPickSongForUse(notification); });
  isFirstLoad = true;
}

SBVocalyneEditorBackgroundAudioController::~SBVocalyneEditorBackgroundAudioController() = default;

SBVocalyneEditorBackgroundAudioView& SBVocalyneEditorBackgroundAudioController::backgroundAudioView() {
  // Asking for the view first makes `loadView` run, which is what fills `backgroundAudioView_`. An
  // import can be requested through this accessor without relying on the screen having been shown.
  view();
  return *backgroundAudioView_;
}

void SBVocalyneEditorBackgroundAudioController::loadView() {
  backgroundAudioView_ = std::make_shared<SBVocalyneEditorBackgroundAudioView>();
  // The view is made in code, so its styling step is called by hand, before `viewDidLoad` attaches
  // the button actions.
  backgroundAudioView_->awakeFromNib();
  setView(backgroundAudioView_);
}

void SBVocalyneEditorBackgroundAudioController::viewDidLoad() {
  backgroundAudioView_->musicChangeButton().addAction(TouchUpInside,
                                                      [this](Control& sender) { didPressSelectSong(sender); });
  backgroundAudioView_->deleteButton().addAction(TouchUpInside, [this](Control&) { didRequestDeleteAudio(); });
}

void SBVocalyneEditorBackgroundAudioController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  // The placeholders are set only until the first appearance has completed; coming back from a
  // picker or preview later leaves the labels alone.
  if (isFirstLoad) setupAudioDisplayWithDictionary();
}

void SBVocalyneEditorBackgroundAudioController::viewDidAppear(bool animated) {
  SBViewController::viewDidAppear(animated);
  isFirstLoad = false;
}

void SBVocalyneEditorBackgroundAudioController::setupAudioDisplayWithDictionary() {
  backgroundAudioView_->musicImageView().setImage(sbBundleImage(QStringLiteral("NoSongFill")));
  backgroundAudioView_->artistLabel().setText(QStringLiteral(" "));
  backgroundAudioView_->songLabel().setText(localizedString(QStringLiteral("Please select an audio file")));
  backgroundAudioView_->startLabel().setText(convertTimeInterval(0));
}

void SBVocalyneEditorBackgroundAudioController::didPressDoneButton() {
  // The delegate is held weakly: if it has gone, the press does nothing, as the screen does not
  // close itself here.
  if (const auto delegate = audioDelegate_.lock()) {
    delegate->sbVocalyneEditorBackgroundAudioControllerDidFinish(*this);
  }
}

// Choosing a source

void SBVocalyneEditorBackgroundAudioController::didPressSelectSong(View& sender) {
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("My Music")), AlertAction::Style::Default,
                                     [this](AlertAction&) { presentMusicPicker(); }));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("iTunes File Sharing")),
                                     AlertAction::Style::Default,
                                     [this](AlertAction&) { performSegue(showiTunesFileShareSegue); }));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  if (backgroundAudioIsPad(*this)) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    // The button's frame is in its superview's coordinates, while the popover is anchored in this
    // screen's view, so it is converted. A sender without a superview has its frame used as it is.
    const QRectF frame = sender.superview() ? sender.superview()->convertRect(sender.frame(), &view()) : sender.frame();
    sheet->popoverAnchor() = {viewPointer(), frame};
  }
  present(sheet, true);
}

void SBVocalyneEditorBackgroundAudioController::presentMusicPicker() {
  auto picker = std::make_shared<platform::photos::MediaPickerController>();
  picker->setDelegate(this);
  // `mediaPickerDidPickMediaItems` uses just the first item, so the picker must not offer to take
  // more.
  picker->setAllowsPickingMultipleItems(false);
  if (backgroundAudioIsPad(*this)) picker->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  present(picker, true);
}

void SBVocalyneEditorBackgroundAudioController::mediaPickerDidPickMediaItems(
    platform::photos::MediaPickerController& picker, const std::vector<platform::photos::MusicItem>& items) {
  // An empty pick leaves the picker open. Otherwise the picker is handed over together with this
  // screen as the preview's delegate; nothing is imported until the preview posts its notice.
  if (items.empty()) return;
  sbPreviewLibraryItem(picker, items.front(),
                       std::dynamic_pointer_cast<SBMusicPreviewSongControllerDelegate>(shared_from_this()));
}

void SBVocalyneEditorBackgroundAudioController::mediaPickerDidCancel(platform::photos::MediaPickerController&) {
  dismissPresented();
}

void SBVocalyneEditorBackgroundAudioController::sbMusicPreviewSongControllerDidCancel(
    SBMusicPreviewSongController& preview) {
  // Dismisses from the preview's own presenter, so that only the preview closes and the picker or
  // list beneath it stays for another choice. `dismissPresented` is the one that clears everything
  // above this screen.
  if (ViewController* presenter = preview.presentingViewController()) presenter->dismiss(true);
}

void SBVocalyneEditorBackgroundAudioController::sbVocalyneiTunesFileSharingControllerDidCancel(
    SBVocalyneiTunesFileSharingController&) {
  dismissPresented();
}

void SBVocalyneEditorBackgroundAudioController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  if (segue.identifier() != showiTunesFileShareSegue) return;
  auto* navigation = dynamic_cast<NavigationController*>(&segue.destinationViewController());
  if (!navigation || navigation->viewControllers().empty()) return;
  sbStyleMusicNavigationBar(navigation->navigationBar());
  navigation->toolbar().style().tintColor = Qt::white;
  navigation->toolbar().style().barTintColor = Qt::black;
  navigation->toolbar().style().translucent = false;
  navigation->toolbar().applyStyle();
  // The list is the navigation controller's root, so it has to be reached through it. Without this
  // delegate its Cancel would not get back to this screen.
  if (auto* list = dynamic_cast<SBVocalyneiTunesFileSharingController*>(navigation->viewControllers().front().get())) {
    list->setITunesFileSharingDelegate(
        std::dynamic_pointer_cast<SBVocalyneiTunesFileSharingControllerDelegate>(shared_from_this()));
  }
}

bool SBVocalyneEditorBackgroundAudioController::isPresentedAbove(const void* sender) const {
  // Climbs the chain of presentations from the outermost container. With a picker up and a preview
  // over it, the first step tests the picker and the second the preview's container, whose
  // children are searched too. A preview belonging to some other part of the app is not on this
  // chain and gives false.
  for (const ViewController* shown = backgroundAudioPresentationContext(*this).presentedViewController(); shown;
       shown = shown->presentedViewController()) {
    if (backgroundAudioContains(*shown, sender)) return true;
  }
  return false;
}

void SBVocalyneEditorBackgroundAudioController::dismissPresented() {
  // The test makes a late call harmless: when the user has already closed the screens above,
  // nothing is dismissed.
  if (backgroundAudioPresentationContext(*this).presentedViewController()) dismiss(true);
}

// Importing

void SBVocalyneEditorBackgroundAudioController::didPickSongForUse(
    const platform::foundation::Notification& notification) {
  if (!isPresentedAbove(notification.sender)) return;
  QVariantMap song = notification.userInfo;
  // Returning here leaves the preview open, because the dismissal is queued further down.
  if (song.value(Keys::fileURL).toUrl().isEmpty()) return;
  // `importNewSongWithInfo` expects the metadata in its argument, so it goes into this local copy
  // first; the notice itself is unchanged.
  SBMusicSongDictionary::insertValue(song, Keys::metadata, SBSongImporter::metadataForRequest(song));
  importNewSongWithInfo(song);
  // The preview is still inside its own Use when it posts: close it once that returns.
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  platform::foundation::DispatchQueue::main().async([this, weakSelf] {
    if (!weakSelf.expired()) dismissPresented();
  });
}

void SBVocalyneEditorBackgroundAudioController::importNewSongWithInfo(const QVariantMap& info) {
  // A request made while an import runs is dropped, not queued; `didPickSongForUse` still closes
  // the preview in that case.
  if (importer_.isImporting()) return;
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  // The import waits for the overlay's completion, so the user sees progress before the work
  // begins. The screen may have gone by then, hence the weak pointer, and `info` is captured by
  // value because the caller's map will not last that long.
  backgroundAudioView().showProgressView(true, [this, weakSelf, info] {
    if (weakSelf.expired()) return;
    importer_.importSong(info, [this](const std::optional<QVariantMap>& record,
                                      const std::optional<platform::foundation::Error>& error) {
      if (error) qCWarning(lcSongs) << "Background audio import failed:" << error->description();
      finishImport(record);
    });
  });
}

void SBVocalyneEditorBackgroundAudioController::finishImport(const std::optional<QVariantMap>& record) {
  // No record means the import failed. `musicDictionary_` keeps the record it had, and the overlay
  // is taken down here because `handleNewMusic` is not reached.
  if (!record) {
    showAlertControllerOKWithTitle(
        localizedString(QStringLiteral("Error")),
        localizedString(QStringLiteral("There was an error importing the song, please try again")));
    backgroundAudioView_->showProgressView(false);
    return;
  }
  musicDictionary_ = *record;
  handleNewMusic();
}

void SBVocalyneEditorBackgroundAudioController::handleNewMusic() {
  setupAudioDisplayWithDictionary();
  backgroundAudioView_->showProgressView(false);
}

// Deleting

void SBVocalyneEditorBackgroundAudioController::didRequestDeleteAudio() {
  auto alert =
      AlertController::make(localizedString(QStringLiteral("Delete")),
                            localizedString(QStringLiteral("Are you sure you want to remove this background audio?")),
                            AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("Delete")), AlertAction::Style::Destructive,
                                     [this](AlertAction&) {
                                       // The record goes first and does not depend on the files:
                                       // one that cannot be removed is logged, and the record
                                       // stays empty.
                                       musicDictionary_.clear();
                                       removeImportedFiles();
                                     }));
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  present(alert, true);
}

void SBVocalyneEditorBackgroundAudioController::removeImportedFiles() const {
  const QDir share(SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile());
  const SBSongImporter::FileNames names = backgroundAudioFiles();
  for (const QString& name : {names.audio, names.artwork}) {
    // A missing file is normal, for instance when Delete is pressed before an import, and is
    // passed over without a warning. A failed removal does not stop the loop from trying the other
    // name.
    if (QFile::exists(share.filePath(name)) && !QFile::remove(share.filePath(name))) {
      qCWarning(lcSongs) << "Could not remove the background audio file" << name;
    }
  }
}
