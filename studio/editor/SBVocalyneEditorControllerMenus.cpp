// The editor's menus and segues, the share entry and the camera hand-off.
#include "studio/editor/SBVocalyneEditorController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMediaPickerScreenInput.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/Logging.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraBlurImage.h"
#include "studio/recording/SBCameraController.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/share/SBLoginWithShareScreenInput.h"
#include "studio/share/SBPostShareScreenInput.h"
#include "studio/songs/SBBackgroundAudioScreenInput.h"

#include <QDir>
#include <QSaveFile>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
bool editorMenusIsPad(const ViewController& controller) {
  return controller.traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

// The first screen of a navigation controller, or the destination itself.
ViewController& editorMenusFirstScreen(ViewController& destination) {
  auto* navigation = dynamic_cast<NavigationController*>(&destination);
  // An empty navigation controller is returned as it is. The callers' casts to a screen interface
  // then give null and the setup is skipped, where front() on an empty list would be undefined.
  if (!navigation || navigation->viewControllers().empty()) return destination;
  return *navigation->viewControllers().front();
}

// An empty factory gives a null screen, where calling an empty std::function would throw.
std::shared_ptr<ViewController> editorMenusHookedScreen(const ViewController::DestinationFactory& factory) {
  return factory ? factory() : nullptr;
}

// The post and sign-in screens on a tablet and the background-song screen come in a
// navigation controller of their own.
ViewController::DestinationFactory editorMenusInNavigation(ViewController::DestinationFactory factory) {
  // The factory is copied into the closure because the segue runs it long after this function has
  // returned. A null screen is passed on as null and not wrapped, so no empty navigation
  // controller is presented.
  return [factory]() -> std::shared_ptr<ViewController> {
    auto screen = editorMenusHookedScreen(factory);
    return screen ? std::make_shared<NavigationController>(screen) : nullptr;
  };
}
}  // namespace

// Ties the segue identifiers to the screens they open; prepareForSegue then fills in a screen just
// before it shows. This has to run before the first performSegue with one of these identifiers.
void SBVocalyneEditorController::registerEditorSegues() {
  registerSegue(showCameraSegue, SegueKind::Present, [] {
    // The camera is given a way to make its preview view rather than the view itself, so the
    // preview is created with the frame the camera passes in.
    return SBCameraController::create([](const QRectF& frame) -> std::shared_ptr<SBCameraScreenPreview> {
      return std::make_shared<SBVideoPreviewView>(frame);
    });
  });
  // A copy taken at registration: hooks that the host sets after this point are not seen by these
  // segues.
  const SBHostServices::Hooks hooks = SBHostServices::hooks();
  // The last column says whether the screen is put in a navigation controller. prepareForSegue
  // depends on it: wrapped screens are reached through editorMenusFirstScreen, while the sign-in
  // screen comes bare and is cast directly.
  const std::tuple<QString, SegueKind, DestinationFactory, bool> hooked[] = {
      {showAppPostShareSegue, SegueKind::Show, hooks.postShareScreen, false},
      {showAppPostiPadSegue, SegueKind::Present, hooks.postShareScreen, true},
      {showLoginShareSegue, SegueKind::Present, hooks.loginWithShareScreen, false},
      {showPhotoPickerSegue, SegueKind::Present, hooks.mediaPickerScreen, true},
      {showAddBackgroundAudioSegue, SegueKind::Present, hooks.backgroundAudioScreen, true},
  };
  for (const auto& [identifier, kind, factory, wrapped] : hooked) {
    // A screen the host does not supply leaves its segue unregistered, instead of registering one
    // that would produce nothing.
    if (!factory) continue;
    // The loop's names are structured bindings, which a C++17 lambda cannot capture directly, so
    // the init capture makes a copy. That copy also outlives the table, which is gone when this
    // function returns.
    registerSegue(
        identifier, kind,
        wrapped ? editorMenusInNavigation(factory) : [factory = factory] { return editorMenusHookedScreen(factory); });
  }
}

// Gives the share, song and tablet share-grid screens the same black bar. The style fields are
// filled in first and then put into effect together by applyStyle, so a new field belongs above
// that call.
void SBVocalyneEditorController::styleShareNavigationBar(NavigationController& navigation) {
  NavigationBar& bar = navigation.navigationBar();
  bar.setTitleTextAttributes(sbAppBoldFontWithSize(17), sbAppLightTextColor());
  bar.style().kind = BarStyle::Kind::Black;
  bar.style().barTintColor = Qt::black;
  bar.style().tintColor = Qt::white;
  bar.style().translucent = false;
  bar.applyStyle();
  bar.setBackgroundImage(sbBundleImage(QStringLiteral("NavigationBarBack")));
  bar.setShadowImage(sbBundleImage(QStringLiteral("NavigationBarShadow")));
}

// Dismissal goes through the presenter, and the follow-up runs when it completes. A screen that
// was not presented has nothing to wait for, so the follow-up runs at once and a hand-off is not
// lost.
void SBVocalyneEditorController::dismissPresentedScreen(ViewController& screen, Completion then) {
  if (ViewController* presenter = screen.presentingViewController()) return presenter->dismiss(true, std::move(then));
  if (then) then();
}

// Screens that outlive this call need a shared pointer to the grid, which gridView() gives as a
// reference. The grid must already be owned by a shared_ptr for shared_from_this to work.
std::shared_ptr<SBVocalyneVideoView> SBVocalyneEditorController::gridViewPointer() {
  return std::static_pointer_cast<SBVocalyneVideoView>(gridView().shared_from_this());
}

// Hands a new screen what it needs before it appears. The host's screens are known here by their
// input interfaces alone, so a screen that does not implement its interface is still shown, just
// without this setup.
void SBVocalyneEditorController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  const QString& identifier = segue.identifier();
  ViewController& destination = segue.destinationViewController();
  const bool pad = editorMenusIsPad(*this);
  if (identifier == showCameraSegue) {
    auto* camera = dynamic_cast<SBCameraController*>(&destination);
    if (!camera) return;
    // Full screen but over the editor, on a tablet as well, unlike the sign-in and song screens,
    // which become form sheets there.
    camera->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    // The cell chosen in the editor; it may be null. The camera reports a change of cell through
    // sbCameraControllerDidChangeRecordVideoView.
    camera->setRecordVideoView(selectedRecordView_);
    camera->setCameraPosterImage(sbCameraBlurLoadImage());
    camera->setVocalyneVideoView(gridViewPointer());
    // Delegates are handed over as weak pointers, so a presented screen does not keep the editor
    // alive.
    camera->setCameraDelegate(weakSelfAs<SBCameraControllerDelegate>());
    camera->setPhotoPickerFactory(photoPickerFactory());
  } else if (identifier == showAppPostShareSegue || identifier == showAppPostiPadSegue) {
    // The tablet variant alone is registered inside a navigation controller, so only there is a
    // bar to style; on a phone the screen is pushed onto the editor's own stack.
    if (identifier == showAppPostiPadSegue) {
      if (auto* navigation = dynamic_cast<NavigationController*>(&destination)) styleShareNavigationBar(*navigation);
    }
    if (auto* post = dynamic_cast<SBPostShareScreenInput*>(&editorMenusFirstScreen(destination))) {
      post->setVocalyneVideoView(gridViewPointer());
      // showShare sets this address right before it performs the segue. Performing the segue from
      // elsewhere would pass on an older address or an empty one.
      post->setThumbnailURL(renderedShareThumbURL_);
    }
  } else if (identifier == showLoginShareSegue) {
    destination.setModalPresentationStyle(pad ? ModalPresentationStyle::FormSheet
                                              : ModalPresentationStyle::OverFullScreen);
    if (auto* login = dynamic_cast<SBLoginWithShareScreenInput*>(&destination)) {
      login->setLoginDelegate(weakSelfAs<SBAppLoginWithShareControllerDelegate>());
      login->setVocalyneVideoView(gridViewPointer());
    }
  } else if (identifier == showPhotoPickerSegue) {
    if (auto* picker = dynamic_cast<SBMediaPickerScreenInput*>(&editorMenusFirstScreen(destination))) {
      picker->setImportMenuType(SBMediaPickerScreenInput::singleItemImport);
      // Picked media goes to the editor's first child controller, not to the editor. With no
      // child, or one of another type, the cast gives null and the picker has no delegate. Adding
      // a child in front of that one would change who receives the media.
      const auto panel = childViewControllers().empty() ? nullptr : childViewControllers().front();
      picker->setMediaItemDelegate(std::dynamic_pointer_cast<SBMediaPickerControllerDelegate>(panel));
    }
  } else if (identifier == showAddBackgroundAudioSegue) {
    if (auto* navigation = dynamic_cast<NavigationController*>(&destination)) styleShareNavigationBar(*navigation);
    destination.setModalPresentationStyle(pad ? ModalPresentationStyle::FormSheet
                                              : ModalPresentationStyle::OverFullScreen);
    if (auto* songs = dynamic_cast<SBBackgroundAudioScreenInput*>(&editorMenusFirstScreen(destination))) {
      songs->setAudioDelegate(weakSelfAs<SBVocalyneEditorBackgroundAudioControllerDelegate>());
    }
  } else {
    // The base class sees just the identifiers not handled above.
    SBViewController::prepareForSegue(segue, sender);
  }
}

void SBVocalyneEditorController::didSelectPreview() {
  mainEditorView().hideTip();
  showPreviewMenu(true);
}

// ---------------------------------------------------------------------------------
// Sharing.

void SBVocalyneEditorController::didSelectShare() {
  // While the audio-file view is showing, which follows a finished video save, a press on share is
  // ignored, before any tip is hidden or event tracked.
  if (const View* audioFiles = mainEditorView().audioShareView(); audioFiles && !audioFiles->isHidden()) return;
  mainEditorView().hideTip();
  const bool loggedIn = !SBHostServices::signedInUser().isEmpty();
  SBAppAnalytics::sharedInstance().track(
      QStringLiteral("ClickedShare"),
      {{QStringLiteral("WasLoggedIn"), loggedIn ? QStringLiteral("YES") : QStringLiteral("NO")}});
  // A signed-in user goes straight to the post screen. Others first need photo library access and
  // then get the share grid.
  if (loggedIn) return showShare();
  handleNonLoggedInUserShare();
}

void SBVocalyneEditorController::showShare() {
  const QUrl folder = SBAppShareConnect::URLForDocumentDirectoryForShare();
  // Stored in the member before the segue, because prepareForSegue reads it from there.
  renderedShareThumbURL_ = QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(shareThumbnailFileName));
  // The post screen gets the address either way; it shows no thumbnail when this failed.
  if (const auto project = SBVocalyneAsset::workingVocalyneAsset()) {
    // QSaveFile writes to a temporary file and renames it on commit, so a half-written PNG does
    // not appear at the address.
    QSaveFile thumbnail(renderedShareThumbURL_.toLocalFile());
    const QImage poster = project->filteredPosterImageForExport().bitmap();
    // The order matters: each step runs if the one before it succeeded, so a failed encode is not
    // committed and the temporary file is discarded.
    if (!thumbnail.open(QIODevice::WriteOnly) || !poster.save(&thumbnail, "PNG") || !thumbnail.commit()) {
      qCWarning(lcEditor) << "could not write the share thumbnail" << renderedShareThumbURL_;
    }
  }
  performSegue(editorMenusIsPad(*this) ? showAppPostiPadSegue : showAppPostShareSegue);
}

void SBVocalyneEditorController::handleNonLoggedInUserShare() {
  // With access granted the share grid opens at once; otherwise the permission card is shown and
  // this call ends there.
  if (SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) return showNonLoggedInShareOptionsMenu();
  // Set before the card appears, to record that this request is for photos.
  permissionsIsPhoto_ = true;
  SBVocalyneEditorView& host = mainEditorView();
  // The texts are replaced on each request, since the editor also has a camera header for the same
  // kind of card. Without a card the texts are skipped.
  if (SBAppPermissionView* card = host.permissionView()) {
    card->setPermissionViewWithTitle(getPhotoLibraryHeaderString());
    card->setPermissionViewWithButtons(
        {QVariantMap{{SBAppPermissionView::buttonTitleKey, localizedString(QStringLiteral("Enable Photo Library"))},
                     {SBAppPermissionView::buttonImageKey, QStringLiteral("EnablePhotosDevice")}}});
  }
  host.showPermissionView(true, true);
}

QVariantMap SBVocalyneEditorController::getHeaderDictionary() const {
  const auto& bundle = platform::foundation::Bundle::main();
  // Takes plain Latin-1 names and yields file addresses. The lambda refers to the local bundle
  // variable and so must stay inside this function.
  const auto fileURL = [&bundle](const char* name, const char* type) {
    return QUrl::fromLocalFile(bundle.pathForResource(QString::fromLatin1(name), QString::fromLatin1(type)));
  };
  return {
      {QStringLiteral("headerIconURL"), fileURL("VocalyneMicrophone", "png")},
      {QStringLiteral("headerTitleString"), QStringLiteral("Vocalyne")},
      {QStringLiteral("headerSubtitleString"),
       localizedString(
           QStringLiteral("Sign into Vocalyne to save, re-edit your projects, and connect with other musicians"))},
      {QStringLiteral("backgroundImageURL"), fileURL("OnboardAppMov", "png")},
      {QStringLiteral("backgroundMovieURL"),
       bundle.urlForResource(QStringLiteral("OnboardAppMovie"), QStringLiteral("m4v"))},
  };
}

// Signing in continues the interrupted share directly, while closing the sign-in screen goes back
// to the share grid for users without an account.
void SBVocalyneEditorController::sbAppLoginWithShareControllerDidLogin(ViewController&) { showShare(); }

void SBVocalyneEditorController::sbAppLoginWithShareControllerDidClose(ViewController&) {
  showNonLoggedInShareOptionsMenu();
}

void SBVocalyneEditorController::sbVocalyneEditorBackgroundAudioControllerDidFinish(ViewController& screen) {
  dismissPresentedScreen(screen, {});
}

// ---------------------------------------------------------------------------------
// The camera hand-off.

void SBVocalyneEditorController::showGridPlaceholder(const QImage& image) {
  // The camera can hand over more than once, and without this the earlier image would stay in the
  // grid with no member left to remove it through.
  if (loadingImageView_) loadingImageView_->removeFromSuperview();
  SBVocalyneVideoView& grid = gridView();
  // Covers the video area from the grid's own origin, so the frame uses the size alone.
  const QSizeF size = grid.videoSize();
  loadingImageView_ = std::make_shared<ImageView>(image);
  loadingImageView_->setFrame(QRectF(0, 0, size.width(), size.height()));
  // Touches pass through the image to the grid beneath it.
  loadingImageView_->setUserInteractionEnabled(false);
  grid.addSubview(loadingImageView_);
}

void SBVocalyneEditorController::sbCameraControllerDidFinishRecording(SBCameraController& camera,
                                                                      const QVariantMap& metadata) {
  // A copy is stored for later tracking; the image is read from the parameter and then removed
  // from the copy, so the bitmap is neither held in memory nor passed along with the funnel data.
  metaRecordingData_ = metadata;
  // The bar and the placeholder are set while the camera still covers the editor, so both are in
  // place when it goes away.
  setTopBarForMode(RecordConfirmationMode);
  showGridPlaceholder(metadata.value(SBCameraController::blurLoadImageKey).value<QImage>());
  metaRecordingData_->remove(SBCameraController::blurLoadImageKey);
  const auto editor = std::weak_ptr<ViewController>(shared_from_this());
  // The confirmation opens once the camera has been dismissed. The weak pointer is tested before
  // this is touched, because the editor may be gone by then.
  dismissPresentedScreen(camera, [editor, this] {
    if (editor.lock()) showConfirmRecordMenu(true);
  });
}

void SBVocalyneEditorController::sbCameraControllerDidFinishSelectingGuideVideo(
    SBCameraController& camera, const QString& videoID,
    std::shared_ptr<platform::photos::AssetExportSession> exportSession) {
  // Both members must be set before the confirmation opens:
  // preparePreviewForGuideVideoConfirmation takes the asset from the session and the ID from
  // guideVideoID_.
  guideVideoExportSession_ = std::move(exportSession);
  guideVideoID_ = videoID;
  setTopBarForMode(GuideVideoConfirmationMode);
  // No metadata arrives with a picked video, so the image comes from sbCameraBlurLoadImage, which
  // also supplied the camera's poster.
  showGridPlaceholder(sbCameraBlurLoadImage());
  const auto editor = std::weak_ptr<ViewController>(shared_from_this());
  dismissPresentedScreen(camera, [editor, this] {
    if (editor.lock()) showConfirmGuideVideoMenu(true);
  });
}

void SBVocalyneEditorController::sbCameraControllerDidCancel(SBCameraController& camera) {
  dismissPresentedScreen(camera, {});
}

void SBVocalyneEditorController::sbCameraControllerDidChangeRecordVideoView(
    const std::shared_ptr<SBCameraRecordCell>& cell) {
  // A cell of another type becomes null and clears the selection. A guide video confirmed after
  // that reports failure, as it has no cell to go into.
  selectedRecordView_ = std::dynamic_pointer_cast<SBRecordedVideoView>(cell);
}

std::vector<std::shared_ptr<SBCameraRecordCell>> SBVocalyneEditorController::recordingVideoViews() const {
  // Uses the member directly and returns an empty list when there is no editor view yet.
  if (!mainEditorView_) return {};
  const auto cells = mainEditorView_->videoView().spotGrids();
  // Vectors of different pointer types do not convert into one another, so the range constructor
  // converts the cells one by one to their base type.
  return {cells.begin(), cells.end()};
}
