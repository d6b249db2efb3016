/*
 * Hosts the sign-in page and, beside it, a way to save the project's video to the photo library
 * without an account. That path leads from the share button through photo access, a choice of
 * quality, the render and the library save to the audio file offer, the asynchronous steps going
 * on from callbacks. rendering_ and didPressCancel_ decide whether Cancel acts and how the last
 * render report ends. Signing in, giving up the sign-in and leaving the audio offer all dismiss
 * the screen, and the delegate is told afterwards.
 */
#include "studio/shareoptions/SBAppLoginWithShareController.h"

#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBSonbrixLoginResult.h"
#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/editor/SBAudioPreviewPlayer.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBSavedVideoName.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/shareoptions/SBAppLoginShareControl.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBAudioFileOffer.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "studio/shareoptions/SBShareOptionsText.h"

#include <QFileInfo>

using namespace platform::ui;
using SBShareOptionsText::localized;

namespace {
const QString cameraRollDestination = QStringLiteral("CAMERAROLL");
constexpr QSizeF shareControlSize{72, 92};
constexpr double shareControlMargin = 12;
constexpr double audioOfferMargin = 16;
constexpr double offerCornerRadius = 8;
constexpr double dimmedAlpha = 0.5;

}  // namespace

std::shared_ptr<SBAppLoginWithShareController> SBAppLoginWithShareController::create() {
  return std::shared_ptr<SBAppLoginWithShareController>(new SBAppLoginWithShareController());
}

// The connector takes its delegate per call and this screen passes none, so no
// connector news reaches it, nor an earlier screen while it is up.
SBAppLoginWithShareController::SBAppLoginWithShareController()
    : SBViewController(FromStoryboard{}),
      tracker_([] { return SBShareFunnelTracker::ShareContext::localDevice(); },
               [this]() -> const SBVocalyneVideoView* { return vocalyneVideoView_.lock().get(); }) {}

// Relies on the shared_ptr made in create(), so it cannot be called from the constructor.
std::weak_ptr<SBAppLoginWithShareController> SBAppLoginWithShareController::weakSelf() {
  return std::static_pointer_cast<SBAppLoginWithShareController>(shared_from_this());
}

QVariantMap SBAppLoginWithShareController::getHeaderDictionary() {
  const auto& bundle = platform::foundation::Bundle::main();
  // Turns the name of a PNG in the main bundle into a file URL, the form in which the header
  // dictionary carries its pictures.
  const auto fileURL = [&bundle](const char* name) {
    return QUrl::fromLocalFile(bundle.pathForResource(QString::fromLatin1(name), QStringLiteral("png")));
  };
  return {
      {QStringLiteral("headerIconURL"), fileURL("VocalyneMicrophone")},
      {QStringLiteral("headerTitleString"), QStringLiteral("Vocalyne")},
      {QStringLiteral("headerSubtitleString"),
       localized("Sign into Vocalyne to save, re-edit your projects, and connect with other musicians")},
      {QStringLiteral("backgroundImageURL"), fileURL("OnboardAppMov")},
  };
}

// May be called before the view exists: the value is kept, and loadView applies it when it makes
// the control.
void SBAppLoginWithShareController::setHideShareControl(bool hide) {
  hideShareControl_ = hide;
  if (loginShareControl_) loginShareControl_->setHidden(hide);
}

unsigned SBAppLoginWithShareController::supportedInterfaceOrientations() const { return OrientationPortrait; }

bool SBAppLoginWithShareController::isTablet() const {
  return traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

void SBAppLoginWithShareController::loadView() {
  // A starting size for the frames worked out below; the autoresizing masks adapt them when the
  // view gets its real size.
  auto root = std::make_shared<View>(QRectF(0, 0, 320, 568));
  root->setBackgroundColor(Qt::black);
  containerView_ = std::make_shared<View>(root->bounds());
  containerView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  root->addSubview(containerView_);

  // The blocks below are kept by objects this screen owns or shares, so they hold it weakly.
  const auto self = weakSelf();
  loginController_ = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(
      getHeaderDictionary(), [self](const SBSonbrixLoginResult& result) {
        if (const auto screen = self.lock()) screen->loginDidEnd(result);
      });
  loginController_->setCompletedInitialSignUpBlock([self](bool) {
    // Uses alpha and not the hidden flag, so a later setHideShareControl(false) does not make the
    // control visible again.
    if (const auto screen = self.lock()) screen->loginShareControl_->setAlpha(0);
  });
  addChildViewController(loginController_);
  loginController_->view().setFrame(containerView_->bounds());
  loginController_->view().setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  containerView_->addSubview(loginController_->viewPointer());

  // In the 320 wide root this puts the control at x 236, 12 from the right edge. The flexible left
  // margin keeps that distance when the width changes.
  loginShareControl_ = std::make_shared<SBAppLoginShareControl>(
      QRectF(QPointF(root->bounds().width() - shareControlSize.width() - shareControlMargin, shareControlMargin),
             shareControlSize));
  loginShareControl_->setAutoresizingMask(FlexibleLeftMargin);
  loginShareControl_->setAccessibilityLabel(localized("Skip & Save"));
  loginShareControl_->setHidden(hideShareControl_);
  loginShareControl_->addAction(TouchUpInside, [this](Control&) { didPressShareButton(); });
  containerView_->addSubview(loginShareControl_);

  const QRectF area = root->bounds();
  // At first 288 wide and centred vertically. The equally flexible top and bottom margins keep it
  // centred, and the flexible width keeps 16 on each side.
  audioShareView_ = std::make_shared<SBAppPostShareAudioFileView>(
      QRectF(audioOfferMargin, (area.height() - SBAppPostShareAudioFileView::defaultHeight) / 2,
             area.width() - 2 * audioOfferMargin, SBAppPostShareAudioFileView::defaultHeight));
  audioShareView_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin | FlexibleBottomMargin);
  // Its own dark ground: the sign-in page's fields show through the dimming otherwise.
  audioShareView_->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.9));
  audioShareView_->layer().setCornerRadius(offerCornerRadius);
  audioShareView_->shareProgressAudioView()->layer().setCornerRadius(offerCornerRadius);
  audioShareView_->setHidden(true);
  // Added to the root and not to containerView_, because showGetAudioFileView dims and disables
  // the container while this view has to stay bright and take touches.
  root->addSubview(audioShareView_);

  progressView_ = std::make_shared<SBShareOptionProgressPanel>();
  progressView_->setCenter(root->bounds().center());
  progressView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin |
                                     FlexibleBottomMargin);
  progressView_->layer().setCornerRadius(0);
  // The alpha works out at 242 of 255, so the page behind is barely seen.
  progressView_->setBackgroundColor(QColor(0, 0, 0, int(0.95 * 255)));
  progressView_->setHidden(true);
  progressView_->cancelButton().addAction(TouchUpInside, [this](Control&) { didPressCancelRender(); });
  root->addSubview(progressView_);
  setView(root);
}

void SBAppLoginWithShareController::viewDidLoad() {
  SBViewController::viewDidLoad();
  const auto self = weakSelf();
  SBAudioFileOffer::Screen offer;
  offer.controller = std::static_pointer_cast<SBViewController>(shared_from_this());
  // The offer gets functions and not pointers, so each use looks the view up afresh and finds null
  // once the screen or the project's view has gone.
  offer.overlay = [self]() -> SBAudioShareOverlay* {
    const auto screen = self.lock();
    return screen ? screen->audioShareView_.get() : nullptr;
  };
  offer.compositionView = [self]() -> SBVocalyneVideoView* {
    const auto screen = self.lock();
    return screen ? screen->vocalyneVideoView_.lock().get() : nullptr;
  };
  offer.setTouchesEnabled = [self](bool enabled) {
    if (const auto screen = self.lock()) screen->setLoginPageEnabled(enabled);
  };
  // Made here and not in the constructor because it needs audioShareView_, which loadView creates.
  audioOffer_ = SBAudioFileOffer::create(std::move(offer), *audioShareView_, tracker_);
  audioShareView_->cancelButton().addAction(TouchUpInside, [self](Control&) {
    if (const auto screen = self.lock()) screen->didSelectGetAudioCancel();
  });
}

void SBAppLoginWithShareController::viewWillDisappear(bool animated) {
  SBViewController::viewWillDisappear(animated);
  // The same call serves for play and pause, so the check keeps a silent preview from being
  // started on the way out. audioOffer_ is null if the view was never loaded.
  if (audioOffer_ && audioOffer_->audioPreview().isPlaying()) audioOffer_->audioPreview().handlePlayPause();
}

// Every ending closes the screen and is passed on, once the screen has gone.
void SBAppLoginWithShareController::loginDidEnd(const SBSonbrixLoginResult& result) {
  const bool signedIn = result.loginSuccess;
  if (signedIn) {
    auto& analytics = SBAppAnalytics::sharedInstance();
    analytics.track(
        QStringLiteral("OnboardAccount"),
        {{QStringLiteral("Login"), result.wasNewSignIn ? QStringLiteral("NEWUSER") : QStringLiteral("CURRENTUSER")},
         {QStringLiteral("ScreenSignUp"), QStringLiteral("ShareLogin")}});
    analytics.setSonbrixID(result.userProfileID);
    // A new account meets the recommended artists the next time it opens Discover.
    if (result.wasNewSignIn) {
      const platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
      // Without a key window, or with another kind of root controller, social is null and the step
      // is skipped.
      if (auto* social = window ? dynamic_cast<SBSonbrixTabBarController*>(window->rootViewController()) : nullptr)
        social->setDisplayTopUsersIntro(false);
    }
  }
  // A sign-in that failed or was given up ends as a plain close, so the delegate gets DidClose and
  // not DidLogin.
  if (!signedIn) return close();
  const auto self = weakSelf();
  dismiss(true, [self] {
    const auto screen = self.lock();
    if (!screen) return;
    if (const auto delegate = screen->loginDelegate_.lock()) delegate->sbAppLoginWithShareControllerDidLogin(*screen);
  });
}

void SBAppLoginWithShareController::close() {
  const auto self = weakSelf();
  // The delegate is called from the completion, so it can present something else without meeting
  // this screen's dismissal.
  dismiss(true, [self] {
    const auto screen = self.lock();
    if (!screen) return;
    if (const auto delegate = screen->loginDelegate_.lock()) delegate->sbAppLoginWithShareControllerDidClose(*screen);
  });
}

void SBAppLoginWithShareController::didPressShareButton() {
  // With access already granted the options come up at once; otherwise the user is asked first and
  // the same step follows from the callback.
  if (SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) {
    return presentRenderOptionsFromFrame(loginShareControl_->frame());
  }
  const auto self = weakSelf();
  SBAppShareConnect::requestAuthorizationAccessPHPhoto([self](int64_t) {
    const auto screen = self.lock();
    if (!screen) return;
    // The status is read afresh, and the value handed to the callback is not used, so both ways in
    // rest on the same test.
    if (SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) {
      return screen->presentRenderOptionsFromFrame(screen->loginShareControl_->frame());
    }
    screen->showAlertControllerOKWithTitle(
        localized("Camera Roll"),
        localized("You need to allow access to your photos for this app, please go to\nSETTINGS > PRIVACY > "
                  "PHOTOS\nto allow access to them"));
  });
}

// Both the device's memory and the working project have to allow 1080p; with no working project
// the answer is no.
bool SBAppLoginWithShareController::canOutput1080p() const {
  if (!SBShareDestinations::deviceCanRender1080p(QXDevice::deviceSingleton().physicalMem())) return false;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project && project->canOutput1080p();
}

void SBAppLoginWithShareController::presentRenderOptionsFromFrame(const QRectF& frame) {
  // Reset on each press, so a 1080p choice made earlier does not carry over when no sheet is
  // shown.
  renderType_ = HDRender;
  if (!canOutput1080p()) return renderVideoHDSound();
  auto sheet = AlertController::make({}, localized("MP4 File"), AlertController::Style::ActionSheet);
  const auto self = weakSelf();
  // Builds the handler for one quality: choose(FullHDRender) stores that type and starts the
  // render. Cancel has no handler, so nothing starts.
  const auto choose = [self](int type) {
    return [self, type](AlertAction&) {
      const auto screen = self.lock();
      if (!screen) return;
      screen->renderType_ = type;
      screen->renderVideoHDSound();
    };
  };
  sheet->addAction(AlertAction::make(localized("1080p Video"), AlertAction::Style::Default, choose(FullHDRender)));
  sheet->addAction(AlertAction::make(localized("720p Video"), AlertAction::Style::Default, choose(HDRender)));
  sheet->addAction(AlertAction::make(localized("Cancel"), AlertAction::Style::Cancel));
  // A popover needs an anchor. The frame is in the container's coordinates, which match those of
  // the view because the container fills it.
  if (isTablet()) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = {view().shared_from_this(), frame};
  }
  present(sheet, true);
}

void SBAppLoginWithShareController::renderVideoHDSound() {
  progressView_->titleLabel().setText(localized("Rendering..."));
  // The panel is reused, so the bar goes back to zero before it is shown again.
  progressView_->setProgress(0);
  const auto self = weakSelf();
  // The work starts in the completion, once the panel has come up, so its later hiding does not
  // run into the showing.
  showShareProgressView(true, [self] {
    const auto screen = self.lock();
    if (!screen) return;
    // Each quality has its own file name, so comparing the target with the last rendered URL also
    // compares the quality.
    const QUrl target = SBAppPostOptionsShareController::shareFolderFile(
        screen->renderType_ == FullHDRender ? fullHDVideoFileName : hdVideoFileName);
    // The same quality again: the file of the last render is saved once more, while it is there.
    if (screen->renderedDocumentVideoURL_ == target && QFileInfo::exists(target.toLocalFile())) {
      return screen->handleSaveToCameraRollWithURL(target);
    }
    const auto video = screen->vocalyneVideoView_.lock();
    // A missing project view is reported like a failed render. The progress of 1 marks the report
    // as final, so the panel is taken down and the alert shown.
    if (!video) {
      return screen->renderDidReport(
          target,
          platform::foundation::Error::make(QStringLiteral("SBAppLoginWithShare"), 0, QStringLiteral("no project")), 1);
    }
    screen->setLoginPageEnabled(false);
    // Set before the render starts, since didPressCancelRender ignores presses while it is false.
    screen->rendering_ = true;
    const auto report = [self, target](const std::optional<platform::foundation::Error>& error, double progress) {
      if (const auto screen = self.lock()) screen->renderDidReport(target, error, progress);
    };
    if (screen->renderType_ == FullHDRender) {
      video->render1080pVideoAtURL(target, report);
    } else {
      video->renderHDVideoAtURL(target, report);
    }
  });
}

void SBAppLoginWithShareController::renderDidReport(const QUrl& target,
                                                    const std::optional<platform::foundation::Error>& error,
                                                    double progress) {
  progressView_->setProgress(progress);
  // A report of 0.4 moves the bar and ends here. Errors and cancellation are looked at in the
  // final report alone.
  if (progress < 1) return;
  rendering_ = false;
  const auto self = weakSelf();
  // Checked before the error, so an error reported by a cancelled render raises no alert and is
  // not tracked as a failure. The flag is cleared for the next render.
  if (didPressCancel_) {
    didPressCancel_ = false;
    return showShareProgressView(false, [self] {
      if (const auto screen = self.lock()) screen->setLoginPageEnabled(true);
    });
  }
  if (error) {
    // The alert waits until the panel has gone, so the two are not shown together.
    return showShareProgressView(false, [self] {
      const auto screen = self.lock();
      if (!screen) return;
      screen->tracker_.trackShareFunnelWithDestination(cameraRollDestination, SBShareOptionsText::no, {});
      screen->setLoginPageEnabled(true);
      screen->showAlertControllerOKWithTitle(localized("Share"), localized("Could not render video, please try again"));
    });
  }
  progressView_->titleLabel().setText(localized("Saving Video..."));
  progressView_->startAnimating();
  // The render is over, so Cancel would have no effect during the save. The button returns once
  // the panel is hidden.
  progressView_->cancelButton().setHidden(true);
  // Remembered after a render that ended without error or cancellation, so a file left by a broken
  // one is not taken for finished.
  renderedDocumentVideoURL_ = target;
  // Touches stay blocked all the same, as the save that follows makes the whole application ignore
  // them.
  setLoginPageEnabled(true);
  handleSaveToCameraRollWithURL(target);
}

void SBAppLoginWithShareController::handleSaveToCameraRollWithURL(const QUrl& video) {
  // The checks here and in the callback pair one begin with one end.
  if (!Application::shared().isIgnoringInteractionEvents()) Application::shared().beginIgnoringInteractionEvents();
  const auto self = weakSelf();
  SBAppShareConnect::sharedSocialManager().sharePhotosLibrarySaveVideoWithType(
      SBAppShareConnect::cameraRollShareType, video,
      [self](bool, const QString& identifier, const QUrl&) {
        // Comes before the screen is looked up, so the application takes touches again even if the
        // screen has gone.
        if (Application::shared().isIgnoringInteractionEvents()) Application::shared().endIgnoringInteractionEvents();
        const auto screen = self.lock();
        if (!screen) return;
        // The success flag passed in is not used: an empty identifier is what counts as a failed
        // save.
        const bool saved = !identifier.isEmpty();
        if (saved) {
          screen->tracker_.trackShareFunnelWithDestination(cameraRollDestination, SBShareOptionsText::yes, {});
          SBShareFunnelTracker::trackShareCount();
        }
        screen->progressView_->stopAnimating();
        screen->showShareProgressView(false, [self, saved, identifier] {
          const auto screen = self.lock();
          if (!screen) return;
          // Restored after the panel has faded out, so the button does not reappear in it during
          // the save.
          screen->progressView_->cancelButton().setHidden(false);
          if (saved) {
            // Gives the folder part: an identifier of /a/b/c.mp4 would show /a/b.
            screen->audioShareView_->showSavedTo(QFileInfo(identifier).path());
            return screen->showGetAudioFileView(true);
          }
          screen->showAlertControllerOKWithTitle(localized("Share"),
                                                 localized("Your video could not be saved, please try again"));
        });
      },
      {}, SBSavedVideoName::forWorkingProject());
}

void SBAppLoginWithShareController::didPressCancelRender() {
  // Ignores presses made before the render starts or after its final report, and a second press
  // while the first is being carried out.
  if (!rendering_ || didPressCancel_) return;
  // Set before the cancel call, so a final report that comes from within it already finds the
  // flag. The panel stays up until that report arrives.
  didPressCancel_ = true;
  if (const auto video = vocalyneVideoView_.lock()) video->cancelRenderVideo();
  setLoginPageEnabled(true);
}

void SBAppLoginWithShareController::showShareProgressView(bool show, std::function<void()> completion) {
  // The animation's own flag is dropped and the completion runs either way, because the render and
  // save steps hang on it.
  SBAppPostOptionsShareView::animateOverlay(*progressView_, show, [completion = std::move(completion)](bool) {
    if (completion) completion();
  });
}

void SBAppLoginWithShareController::showGetAudioFileView(bool show) {
  // Affects the page and the share control together, since both lie in the container, and gives
  // both back when the offer is hidden.
  containerView_->setAlpha(show ? dimmedAlpha : 1);
  containerView_->setUserInteractionEnabled(!show);
  SBAppPostOptionsShareView::animateOverlay(*audioShareView_, show, {});
}

void SBAppLoginWithShareController::didSelectGetAudioCancel() {
  // The offer is closed before the screen that holds it is dismissed.
  audioOffer_->close();
  close();
}

void SBAppLoginWithShareController::setLoginPageEnabled(bool enabled) {
  // Reaches the sign-in page alone, so the progress panel's Cancel goes on working during a
  // render.
  loginController_->view().setUserInteractionEnabled(enabled);
}
