// The grid itself: creation, its destinations and tiles, and what a choice runs
// first (app, network and photo-library checks, then a render when one is needed).
#include "studio/shareoptions/SBAppPostOptionsShareController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBHostServices.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBAppPostOptionsShareControllerDelegate.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/share/SBLoginWithShareScreenInput.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBAppShareCell.h"
#include "studio/shareoptions/SBAudioFileOffer.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/shareoptions/SBShareLinks.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "studio/shareoptions/SBShareOptionsText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;
using namespace SBShareOptionsText;
using namespace SBShareDestinations;

namespace {

// Translates first and changes case second, because the lookup needs the key exactly as stored.
// The case change goes through QLocale so that the rules of the default locale apply.
QString tileText(const QString& key, bool upperCased) {
  const QString text = localizedString(key);
  return upperCased ? QLocale().toUpper(text) : text;
}
}  // namespace

// The grid has to be owned by a shared_ptr from the start, since weakSelf() and viewDidLoad() both
// rely on shared_from_this().
std::shared_ptr<SBAppPostOptionsShareController> SBAppPostOptionsShareController::create() {
  return std::shared_ptr<SBAppPostOptionsShareController>(new SBAppPostOptionsShareController());
}

// The tracker receives two callbacks rather than values, so the context it gets reflects the mode,
// post and sign-in state at the moment it asks. They capture plain `this` because
// shared_from_this() does not work until construction is over.
SBAppPostOptionsShareController::SBAppPostOptionsShareController()
    : SBViewController(FromStoryboard{}),
      tracker_(
          [this] {
            auto context =
                SBShareFunnelTracker::ShareContext::shareGrid(inSendMode_, int(shareModeCheck_), renderedPostID_);
            context.loggedIn = !handleNonSignedInShare_;
            return context;
          },
          [this]() -> const SBVocalyneVideoView* { return vocalyneVideoView_.lock().get(); }) {
  setTitle(QLocale().toUpper(localized("Share")));
}

SBAppPostOptionsShareController::~SBAppPostOptionsShareController() = default;

// Callbacks that can outlive the current call hold this weak pointer and lock it when they run, so
// a pending render or a button action does not keep a closed grid alive. Must not be called from
// the constructor, where no shared_ptr owns the object yet.
std::weak_ptr<SBAppPostOptionsShareController> SBAppPostOptionsShareController::weakSelf() {
  return std::static_pointer_cast<SBAppPostOptionsShareController>(shared_from_this());
}

// Climbs to the outermost parent and asks that one what it presents, so the result is the same
// however many containers the grid sits in.
ViewController* SBAppPostOptionsShareController::sheetOverGrid() const {
  const ViewController* holder = this;
  while (holder->parentViewController()) holder = holder->parentViewController();
  return holder->presentedViewController();
}

void SBAppPostOptionsShareController::setShareDelegate(
    std::weak_ptr<SBAppPostOptionsShareControllerDelegate> delegate) {
  shareDelegate_ = std::move(delegate);
}

// Only stores the flag. The list of destinations and the signed-out layout follow it the next time
// setupSharingArray() runs, so it belongs before the view loads; checks made when a tile is chosen
// see the new value at once.
void SBAppPostOptionsShareController::setHandleNonSignedInShare(bool nonSignedIn) {
  handleNonSignedInShare_ = nonSignedIn;
}

void SBAppPostOptionsShareController::setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) {
  vocalyneVideoView_ = std::move(view);
}

// Asking for view() first makes sure loadView() has created mainShareView_ before it is
// dereferenced. Const methods and callbacks that use the member directly depend on the view having
// been loaded already.
SBAppPostOptionsShareView& SBAppPostOptionsShareController::mainShareView() {
  view();
  return *mainShareView_;
}

CollectionView& SBAppPostOptionsShareController::optionCollectionView() {
  return mainShareView().shareCollectionView();
}

// Gives an invalid QVariant when there is no working project, so callers have to allow for that as
// well as for a project without collaborators.
QVariant SBAppPostOptionsShareController::collaborativeMetaData() const {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->collaborationMeta().value(QStringLiteral("collaborators")) : QVariant();
}

QString SBAppPostOptionsShareController::metaCollabPostID() const {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->collaborationMeta().value(QStringLiteral("originalPostId")).toString() : QString();
}

// An empty folder address is passed on as an empty URL. Without that check QDir would take the
// empty path as the current directory and the result would point there.
QUrl SBAppPostOptionsShareController::shareFolderFile(const QString& name) {
  const QUrl folder = SBAppShareConnect::URLForDocumentDirectoryForShare();
  return folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

QString SBAppPostOptionsShareController::getMenuDisplayStringForDestination(int64_t shareType) {
  return menuDisplayString(shareType);
}

// The comparison is strict, so a file of exactly mailAttachmentLimit bytes still counts as small
// enough. A missing file also gives false, which means false does not prove that there is a file
// to attach.
bool SBAppPostOptionsShareController::isLargeSizeVideoForMailAttachmentAtPath(const QString& path) {
  const QFileInfo file(path);
  return file.exists() && file.size() > mailAttachmentLimit;
}

// ---------------------------------------------------------------------------------
// The view.

void SBAppPostOptionsShareController::loadView() {
  // The same object is kept twice: as the base class's view and, with its own type, as the member
  // through which the grid reaches its parts.
  mainShareView_ = std::make_shared<SBAppPostOptionsShareView>(QRectF(0, 0, 375, 667));
  setView(mainShareView_);
}

void SBAppPostOptionsShareController::viewDidLoad() {
  SBViewController::viewDidLoad();
  SBAppPostOptionsShareView& shareView = *mainShareView_;
  // The button belongs to the view and the view to this controller, so a strong pointer in these
  // callbacks could form a cycle that keeps the whole screen alive.
  const auto self = weakSelf();
  shareView.shareProgressView().cancelButton().addAction(TouchUpInside, [self](Control&) {
    if (const auto grid = self.lock()) grid->didPressCancelRender();
  });
  SBAudioFileOffer::Screen offer;
  offer.controller = std::static_pointer_cast<SBViewController>(shared_from_this());
  // Looked up on every call instead of being stored. The raw pointer is owned by the share view,
  // so it is to be used at once and not kept; null means the grid has gone.
  offer.overlay = [self]() -> SBAudioShareOverlay* {
    const auto grid = self.lock();
    return grid ? &grid->mainShareView_->audioShareView() : nullptr;
  };
  // Null is possible even while the grid exists, because the grid itself holds the video view only
  // weakly.
  offer.compositionView = [self]() -> SBVocalyneVideoView* {
    const auto grid = self.lock();
    return grid ? grid->vocalyneVideoView_.lock().get() : nullptr;
  };
  // Switches off just the collection of tiles, not the whole share view, which also holds the
  // audio overlay.
  offer.setTouchesEnabled = [self](bool enabled) {
    if (const auto grid = self.lock()) grid->optionCollectionView().setUserInteractionEnabled(enabled);
  };
  audioOffer_ = SBAudioFileOffer::create(std::move(offer), shareView.audioShareView(), tracker_);

  optionCollectionView().setDataSource(this);
  optionCollectionView().setDelegate(this);
  // Fills the array from which the data source methods answer. Any later change to it has to be
  // followed by a reload, as in setShareOptionMode().
  setupSharingArray();
}

// Paired with viewWillDisappear(), which stops the network check again, so it is tied to the time
// the grid is on screen.
void SBAppPostOptionsShareController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  appCheckNetworkAvailability();
}

void SBAppPostOptionsShareController::viewWillDisappear(bool animated) {
  SBViewController::viewWillDisappear(animated);
  appStopCheckNetworkAvailability();
}

bool SBAppPostOptionsShareController::isTablet() const {
  return traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

// ---------------------------------------------------------------------------------
// Destinations and tiles.

void SBAppPostOptionsShareController::setupSharingArray() {
  // The list depends on the sign-in flag, the send mode and whether an upload link exists. It is a
  // snapshot: when one of these changes, the tiles stay as they were until this method runs again.
  shareTypeArray_ = destinations(handleNonSignedInShare_, inSendMode_, !renderedUploadLinkURL_.isEmpty());
  // Text messages have no desktop equivalent: without a messages service there is no tile.
  if (!SBAppShareConnect::canSendSMS()) std::erase(shareTypeArray_, int64_t(SMS));
  // What follows applies to the signed-out grid alone: no link mode, a vertical layout and, on a
  // tablet, a close button.
  if (!handleNonSignedInShare_) return;
  linkMode_ = false;
  mainShareView().computeLayoutForShareViewVertical();
  if (isTablet()) setCloseButton();
}

// Mode 2 is the send mode and every other value is not. The raw mode is stored even when nothing
// else changes, because the tracker reports it: going from 0 to 1 only updates shareModeCheck_,
// while going from 1 to 2 also rebuilds the tiles.
void SBAppPostOptionsShareController::setShareOptionMode(int64_t mode) {
  shareModeCheck_ = mode;
  const bool sendMode = mode == 2;
  if (sendMode == inSendMode_) return;
  inSendMode_ = sendMode;
  setupSharingArray();
  // Comes after the rebuild, since the reload takes its item count and destinations from
  // shareTypeArray_. If the view is not loaded yet, this call loads it.
  optionCollectionView().reloadData();
}

int SBAppPostOptionsShareController::numberOfItems(CollectionView&, int) { return int(shareTypeArray_.size()); }

// Worked out afresh on each call, as the working project can change. It decides both whether a
// tile gets its badge and whether YouTube and CameraRoll ask for a size first; without a project
// the answer is false.
bool SBAppPostOptionsShareController::canOutput1080p() const {
  // The project is not asked on a device that could not render 1080p anyway.
  if (!deviceCanRender1080p(QXDevice::deviceSingleton().physicalMem())) return false;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project && project->canOutput1080p();
}

std::shared_ptr<CollectionViewCell> SBAppPostOptionsShareController::cellForItem(CollectionView& collectionView,
                                                                                 const IndexPath& indexPath) {
  auto cell =
      std::static_pointer_cast<SBAppShareCell>(collectionView.dequeueReusableCell(SBAppShareCell::reuseIdentifier));
  // Cells are reused, so a badge shown for an earlier tile has to be hidden before this one
  // decides whether it needs it.
  cell->tenEightyBadge().setHidden(true);
  const auto shown = tile(shareTypeArray_.at(size_t(indexPath.row)));
  if (!shown) return cell;
  // The tile's own flag is tested first, so the device and project are consulted only for
  // destinations that offer 1080p.
  if (shown->offers1080p && canOutput1080p()) cell->tenEightyBadge().setHidden(false);
  cell->setOptionCircleColor(shown->circleColor);
  cell->optionImageView().setImage(sbBundleImage(shown->icon));
  QString text = tileText(shown->labelKey, shown->upperCased);
  // The second line keeps its translated case even when the first is upper-cased, so a label
  // "Save" with the second line "to Photos" would read "SAVE" above "to Photos".
  if (!shown->secondLineKey.isEmpty()) text += QLatin1Char('\n') + tileText(shown->secondLineKey, false);
  cell->optionLabel().setAttributedText(
      AttributedString(text, Font(QStringLiteral("Avenir-Medium"), 10), cell->optionLabel().textColor()));
  cell->applyAccessibilityOptions();
  return cell;
}

std::optional<QMarginsF> SBAppPostOptionsShareController::insetForSection(CollectionView&, int) {
  // QMarginsF takes left, top, right, bottom, so this is 42 points at each side and nothing above
  // or below. Elsewhere the margins are explicitly zero, not an empty optional.
  if (isTablet() && inSendMode_) return QMarginsF(42, 0, 42, 0);
  return QMarginsF();
}

// Finds the tile by its position in the list: a destination at index 2 is item 2 of section 0. A
// destination that is not listed gives an empty rectangle. The view must be loaded.
QRectF SBAppPostOptionsShareController::frameOfDestination(int64_t shareType) const {
  const auto found = std::find(shareTypeArray_.begin(), shareTypeArray_.end(), shareType);
  if (found == shareTypeArray_.end()) return {};
  return mainShareView_->shareCollectionView().frameForItem({0, int(found - shareTypeArray_.begin())});
}

// ---------------------------------------------------------------------------------
// Choosing a destination.

void SBAppPostOptionsShareController::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  selectDestination(shareTypeArray_.at(size_t(indexPath.row)), collectionView.frameForItem(indexPath));
  collectionView.deselectItem(indexPath, true);
}

// Any status other than NotReachable counts as connected, whatever the kind of network.
bool SBAppPostOptionsShareController::internetIsConnected() const {
  return currentNetworkStatus() != SBNetworkStatus::NotReachable;
}

bool SBAppPostOptionsShareController::canOpen(const QString& url) const {
  return Application::shared().canOpenURL(QUrl(url));
}

void SBAppPostOptionsShareController::openURL(const QString& url) { Application::shared().openURL(QUrl(url)); }

// Facebook and FacebookReels are served by the same app and so share a scheme. Destinations
// outside the table, such as Email or SMS, yield an empty string and give false without asking the
// system.
bool SBAppPostOptionsShareController::hasAppFor(int64_t shareType) const {
  static const QHash<int64_t, QString> apps{
      {Instagram, QStringLiteral("instagram://app")}, {Facebook, QStringLiteral("fbauth2://")},
      {FacebookReels, QStringLiteral("fbauth2://")},  {Messenger, QStringLiteral("fb-messenger://share")},
      {Twitter, QStringLiteral("twitter://app")},     {YouTube, QStringLiteral("youtube://")},
      {Tumblr, QStringLiteral("tumblr://")},          {WhatsApp, QStringLiteral("whatsapp://app")},
      {Line, QStringLiteral("line://app")},           {TikTok, QStringLiteral("musically://")},
  };
  const QString app = apps.value(shareType);
  return !app.isEmpty() && canOpen(app);
}

// Only passes the request on. The choice that needed access ends here, and completeSaveToDevice()
// is the way to carry on once access has been granted.
void SBAppPostOptionsShareController::requestPhotoAccess() {
  if (const auto delegate = shareDelegate()) delegate->sbAppPostOptionsShareControllerDidRequestCameraRollAccess(*this);
}

// An upload link satisfies every destination. A direct link counts only in the signed-out grid and
// only where the caller accepts it: with just a direct link there, Instagram goes on at once while
// WhatsApp renders first. The handler therefore runs either before this method returns or later,
// when the render calls it.
void SBAppPostOptionsShareController::whenReady(int64_t shareType, bool acceptsDirectFile, Completion handler) {
  const bool directReady = acceptsDirectFile && handleNonSignedInShare_ && !renderedDirectUploadLinkURL_.isEmpty();
  if (!renderedUploadLinkURL_.isEmpty() || directReady) return handler();
  renderVideoForDestination(shareType, std::move(handler));
}

void SBAppPostOptionsShareController::selectDestination(int64_t shareType, const QRectF& cellFrame) {
  // Each choice starts from the plain render type, so that one set for an earlier destination does
  // not carry over.
  renderType_ = OneStageRender;
  const auto self = weakSelf();
  // Turns a member function into a completion that does nothing if the grid has gone by the time
  // the render ends.
  const auto then = [self](void (SBAppPostOptionsShareController::*handler)()) -> Completion {
    return [self, handler] {
      if (const auto grid = self.lock()) (grid.get()->*handler)();
    };
  };
  // True means the alert has been shown and the caller must stop. This helper and the next one
  // capture plain `this` because they are used only during this call.
  const auto offline = [this](const char* message) {
    if (internetIsConnected()) return false;
    showAlertControllerOKWithTitle(localized("Share"), localized(message));
    return true;
  };
  // Only a destination whose app loads the video from the photo library needs access to it.
  const auto noPhotoAccess = [this](int64_t shareType) {
    // When the app is not installed the choice goes on without asking for access, and the
    // destination's handler deals with it.
    if (!hasAppFor(shareType) || SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) return false;
    requestPhotoAccess();
    return true;
  };
  switch (shareType) {
    case Sonbrix:
      if (handleNonSignedInShare_) {
        // The delegate gets the first chance to open its own sign-in; true means it has taken over
        // and no screen is presented here.
        if (const auto delegate = shareDelegate();
            delegate && delegate->sbAppPostOptionsShareControllerOpensServiceSignIn(*this))
          return;
        const auto factory = SBHostServices::hooks().loginWithShareScreen;
        const auto login = factory ? factory() : nullptr;
        if (!login) return;
        // The factory returns a general controller, so the interface is looked up at run time. A
        // screen without it is still presented, but the grid then hears nothing of the sign-in.
        // Both settings are made before presenting.
        if (auto* input = dynamic_cast<SBLoginWithShareScreenInput*>(login.get())) {
          input->setLoginDelegate(std::static_pointer_cast<SBAppLoginWithShareControllerDelegate>(self.lock()));
          input->setHideShareControl(true);
        }
        login->setModalPresentationStyle(isTablet() ? ModalPresentationStyle::FormSheet
                                                    : ModalPresentationStyle::OverFullScreen);
        present(login, true);
        return;
      }
      currentSharingType_ = Sonbrix;
      // Goes straight to the render instead of through whenReady(), so an existing upload link
      // does not skip it. The completion only has the check mark left to show.
      return renderVideoForDestination(Sonbrix, [self] {
        if (const auto grid = self.lock()) grid->mainShareView_->showShareCheckMarkView(localized("Shared"));
      });
    case Instagram:
      if (noPhotoAccess(Instagram)) return;
      currentSharingType_ = Instagram;
      return whenReady(Instagram, true, then(&SBAppPostOptionsShareController::handleInstagramShare));
    case Facebook:
      // Checked before anything is recorded or rendered, so an offline choice costs no render.
      if (offline("Posting to Facebook requires an internet connection")) return;
      currentSharingType_ = Facebook;
      return whenReady(Facebook, true, then(&SBAppPostOptionsShareController::handleFacebookShare));
    case Messenger:
      currentSharingType_ = Messenger;
      return whenReady(Messenger, true, then(&SBAppPostOptionsShareController::handleFacebookMessengerShare));
    case Twitter:
      if (offline("Posting to Twitter requires an internet connection")) return;
      currentSharingType_ = Twitter;
      return whenReady(Twitter, true, then(&SBAppPostOptionsShareController::handleTwitterShare));
    case YouTube: {
      if (offline("Publishing to YouTube requires an internet connection")) return;
      // Recorded before the photo check, because a request for access ends this call and
      // completeSaveToDevice() picks up the destination from currentSharingType_.
      currentSharingType_ = YouTube;
      if (noPhotoAccess(YouTube)) return;
      // Comes before the test for a finished video, so the size is asked for even when one has
      // already been rendered.
      if (canOutput1080p()) return presentRenderOptionsFromFrame(cellFrame);
      const auto shareVideo = [self] {
        if (const auto grid = self.lock()) grid->handleYouTubeShare();
      };
      // whenReady() does not fit here: signed out, what counts is the rendered file in
      // renderedDocumentVideoURL_, not the direct upload link.
      const bool ready =
          !renderedUploadLinkURL_.isEmpty() || (handleNonSignedInShare_ && !renderedDocumentVideoURL_.isEmpty());
      if (ready) return shareVideo();
      return renderVideoForDestination(YouTube, shareVideo);
    }
    case Tumblr:
      currentSharingType_ = Tumblr;
      if (noPhotoAccess(Tumblr)) return;
      return whenReady(Tumblr, false, then(&SBAppPostOptionsShareController::handleDirectVideoToSocialShare));
    case WhatsApp:
      currentSharingType_ = WhatsApp;
      return whenReady(WhatsApp, false, then(&SBAppPostOptionsShareController::handleWhatsAppShare));
    case Line:
      currentSharingType_ = Line;
      return whenReady(Line, false, then(&SBAppPostOptionsShareController::handleLineShare));
    case Email:
      currentSharingType_ = Email;
      if (SBAppShareConnect::canSendMail()) {
        return whenReady(Email, true, then(&SBAppPostOptionsShareController::handleEmailShare));
      }
      // Without a mail service the choice falls back to other handlers. With an upload link, the
      // signed-out grid uses handleMoreEmailShare() and the signed-in one handleMoreShare(); a
      // direct link alone is enough only when signed out. With neither, a render comes first.
      if (!renderedUploadLinkURL_.isEmpty()) {
        return handleNonSignedInShare_ ? handleMoreEmailShare() : handleMoreShare();
      }
      if (!renderedDirectUploadLinkURL_.isEmpty() && handleNonSignedInShare_) return handleMoreEmailShare();
      return renderVideoForDestination(
          Email, then(handleNonSignedInShare_ ? &SBAppPostOptionsShareController::handleDirectVideoToSocialShare
                                              : &SBAppPostOptionsShareController::handleMoreShare));
    case SMS:
      // setupSharingArray() already leaves this tile out when messages are unavailable, but that
      // was decided when the list was built, so it is asked again here.
      if (!SBAppShareConnect::canSendSMS()) {
        return showAlertControllerOKWithTitle(localized("SMS"), localized("Please configure your SMS application"));
      }
      currentSharingType_ = SMS;
      return whenReady(SMS, true, then(&SBAppPostOptionsShareController::handleSMSShare));
    case CameraRoll:
      currentSharingType_ = CameraRoll;
      // Unlike noPhotoAccess(), this does not depend on an installed app: the library itself is
      // the destination, so access is always required.
      if (!SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) {
        requestPhotoAccess();
        return;
      }
      if (canOutput1080p()) return presentRenderOptionsFromFrame(cellFrame);
      return whenReady(CameraRoll, false, then(&SBAppPostOptionsShareController::handleSaveToCameraRoll));
    case MoreActivity:
      currentSharingType_ = MoreActivity;
      return whenReady(MoreActivity, false, then(&SBAppPostOptionsShareController::handleMoreShare));
    case TikTok:
      if (noPhotoAccess(TikTok)) return;
      currentSharingType_ = TikTok;
      return whenReady(TikTok, true, then(&SBAppPostOptionsShareController::handleDirectVideoToSocialShare));
    case FacebookReels:
      if (offline("Posting to Facebook requires an internet connection")) return;
      currentSharingType_ = FacebookReels;
      return whenReady(FacebookReels, true, then(&SBAppPostOptionsShareController::handleFacebookReelsShare));
    default:
      return;
  }
}

// Resumes a choice that stopped for photo access, going by currentSharingType_. If access is still
// missing it ends silently. The app and network checks of selectDestination() are not repeated.
void SBAppPostOptionsShareController::completeSaveToDevice() {
  if (!SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) return;
  const auto self = weakSelf();
  // Stricter than whenReady(): only an upload link counts as ready, so a signed-out grid with just
  // a direct link renders again.
  const auto readyOrRender = [this](int64_t renderFor, Completion handler) {
    if (!renderedUploadLinkURL_.isEmpty()) return handler();
    renderVideoForDestination(renderFor, std::move(handler));
  };
  switch (currentSharingType_) {
    case YouTube:
    case CameraRoll: {
      // The frame of the tapped cell was not kept, so the sheet's anchor is found again from the
      // destination.
      if (canOutput1080p()) return presentRenderOptionsFromFrame(frameOfDestination(currentSharingType_));
      // Copied so that the completion acts on the destination chosen now, even if
      // currentSharingType_ changes during the render. Both cases render as CameraRoll and differ
      // only in the handler that follows.
      const int64_t type = currentSharingType_;
      return readyOrRender(CameraRoll, [self, type] {
        const auto grid = self.lock();
        if (!grid) return;
        if (type == YouTube) return grid->handleYouTubeShare();
        grid->handleSaveToCameraRoll();
      });
    }
    case Tumblr:
    case TikTok:
      return readyOrRender(currentSharingType_, [self] {
        if (const auto grid = self.lock()) grid->handleDirectVideoToSocialShare();
      });
    default:
      return readyOrRender(Instagram, [self] {
        if (const auto grid = self.lock()) grid->handleInstagramShare();
      });
  }
}

// The grid only passes the news on and leaves its own signed-out flag and tiles as they are;
// reacting to the sign-in is up to the delegate.
void SBAppPostOptionsShareController::sbAppLoginWithShareControllerDidLogin(ViewController&) {
  if (const auto delegate = shareDelegate()) delegate->sbAppPostOptionsShareControllerDidLoginToSonbrix(*this);
}
