/*
 * Runs the studio's start menu: it shows the working project on a card and sends each button on to
 * a segue or to a hook the host has set. The first appearance checks the project's audio behind a
 * loading overlay, then takes up a waiting collaboration or import, an unfinished recording or the
 * app ad, in that order; later ones refresh the card and look for waiting requests again. Waiting
 * ids and editor dictionaries are members that are emptied as they are handed on, so each is used
 * once. prepareForSegue gives the editor and login screens their input.
 */
#include "studio/start/SBVocalyneProjectMenuController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBLoginWithShareScreenInput.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "studio/start/SBVocalyneProjectLabel.h"
#include "studio/start/SBVocalyneProjectView.h"

#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double posterFadeSeconds = 0.32;
constexpr double projectMenuControllerDimmedAlpha = 0.5;

std::shared_ptr<ViewController> hookedScreen(const ViewController::DestinationFactory& factory) {
  // Calling an empty std::function throws, so an unset factory yields a null screen instead.
  return factory ? factory() : nullptr;
}
}  // namespace

std::shared_ptr<SBVocalyneProjectMenuController> SBVocalyneProjectMenuController::create() {
  auto menu = std::shared_ptr<SBVocalyneProjectMenuController>(new SBVocalyneProjectMenuController());
  // The hooks are read once, here, and each segue keeps its own copy of its factory; a hook set
  // later does not change the segues of a menu that already exists.
  const SBHostServices::Hooks hooks = SBHostServices::hooks();
  menu->registerSegue(showFrameMenuSegue, SegueKind::Show, [] { return SBVocalyneMainMenuController::create(); });
  const std::pair<QString, std::pair<SegueKind, DestinationFactory>> hooked[] = {
      {showSongSearchSegue, {SegueKind::Show, hooks.songSearchScreen}},
      {showEditorSegue, {SegueKind::Show, hooks.editorScreen}},
      {showSettingsSegue, {SegueKind::Present, hooks.settingsScreen}},
      {showLoginCollabSegue, {SegueKind::Present, hooks.loginWithShareScreen}},
  };
  for (const auto& [identifier, segue] : hooked) {
    // A screen the host does not supply gets no segue registered here, while the layout picker is
    // registered in any case.
    if (segue.second)
      menu->registerSegue(identifier, segue.first, [factory = segue.second] { return hookedScreen(factory); });
  }
  return menu;
}

SBVocalyneProjectMenuController::SBVocalyneProjectMenuController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Vocalyne"))));
  isFirstLoad = true;
  auto& settings = SBVocalyneSettings::sharedSettings();
  const QString version = QXDevice::applicationVersion();
  // Runs once for each change of application version: the count starts again from 0, and storing
  // the new version makes the comparison equal the next time a menu is made.
  if (version != settings.previousAppRateVersion()) {
    settings.setRateCount(0);
    settings.setPreviousAppRateVersion(version);
    if (const auto postToFeed = SBHostServices::hooks().setPostToFeed) postToFeed(false);
  }
  setBarButtons();
}

void SBVocalyneProjectMenuController::setBarButtons() {
  leftCancelBarButtonItem_ =
      BarButtonItem::withTitle(QLocale().toUpper(localizedString(QStringLiteral("Cancel"))), BarButtonItem::Style::Done,
                               [this](BarButtonItem&) { didPressDoneButton(); });
  leftCancelBarButtonItem_->setAccessibilityLabel(localizedString(QStringLiteral("Close Menu")));
  leftCancelBarButtonItem_->setTitleTextAttributes(sbAppMediumFontWithSize(14), sbAppLightTextColor());
  // The disabled title keeps the font and colour of the normal one at half its opacity, the same
  // dimming the create buttons get.
  QColor disabled = sbAppLightTextColor();
  disabled.setAlphaF(projectMenuControllerDimmedAlpha);
  leftCancelBarButtonItem_->setTitleTextAttributes(sbAppMediumFontWithSize(14), disabled, StateDisabled);
  navigationItem().setLeftBarButtonItem(leftCancelBarButtonItem_);

  rightBarButtonSettingsItem_ = BarButtonItem::withTitle(QStringLiteral("\u24D8"), BarButtonItem::Style::Plain,
                                                         [this](BarButtonItem&) { performSegue(showSettingsSegue); });
  rightBarButtonSettingsItem_->setTitleTextAttributes(sbAppMediumFontWithSize(20), sbAppLightTextColor());
  rightBarButtonSettingsItem_->setAccessibilityLabel(localizedString(QStringLiteral("Information")));
  navigationItem().setRightBarButtonItem(rightBarButtonSettingsItem_);
}

SBVocalyneProjectView& SBVocalyneProjectMenuController::projectView() {
  // loadView is what fills projectView_, so the view is asked for first; without this call a use
  // before the screen is shown would dereference a null pointer.
  view();
  return *projectView_;
}

void SBVocalyneProjectMenuController::loadView() {
  projectView_ = std::make_shared<SBVocalyneProjectView>();
  setView(projectView_);
  auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& recognizer) {
    // The recognizer can report other states too; acting on Ended alone opens the editor once for
    // each tap.
    if (recognizer.state() == GestureRecognizer::State::Ended) didTapProjectView();
  });
  projectView_->projectViewContainer().addGestureRecognizer(tap);

  projectView_->createButton().addAction(TouchUpInside, [this](Control&) { didSelectNewVideo(); });
  projectView_->searchForSongButton().addAction(TouchUpInside, [this](Control&) { didSelectSearchForSongVideo(); });
  projectView_->joinCollabButton().addAction(TouchUpInside, [this](Control&) { didSelectJoinCollaboration(); });
  projectView_->getQuadlumeButton().addAction(TouchUpInside, [this](Control&) { didPressShowQuadlume(); });
  projectView_->videoAppAdView().downloadButton().addAction(TouchUpInside,
                                                            [this](Control&) { didPressDownloadVideoAppAd(); });
  projectView_->videoAppAdView().closeButton().addAction(TouchUpInside,
                                                         [this](Control&) { didPressVideoAppAdFinish(); });
  projectView_->projectInfoView().setStitchInfoDelegate(this);
}

void SBVocalyneProjectMenuController::viewWillAppear(bool) {
  appCheckNetworkAvailability();
  // The buttons are already dimmed while the screen comes in, because the waiting collaboration is
  // not handed on until it has appeared.
  if (!waitingCollabString_.isEmpty()) disableCreateButtons();
}

void SBVocalyneProjectMenuController::viewWillDisappear(bool) {
  projectView_->hideTip();
  projectView_->showVideoAppAd(false, {});
  // Pairs with the check started in viewWillAppear, so the network is watched just while the menu
  // is on screen.
  appStopCheckNetworkAvailability();
}

void SBVocalyneProjectMenuController::showLoadingOverlay(const std::function<void()>& whenShown) {
  // Text and progress are reset before the overlay fades in, so it does not show what an earlier
  // use left there; there may be no overlay, hence the null check.
  if (SBProgressOverlayView* overlay = projectView_->progressView()) {
    overlay->setProgressText(localizedString(QStringLiteral("Loading...")));
    overlay->setProgress(0);
  }
  // The fade may outlast the menu (the studio closed meanwhile).
  projectView_->showProgressView(true, [menu = weak_from_this(), whenShown] {
    const auto alive = std::static_pointer_cast<SBVocalyneProjectMenuController>(menu.lock());
    if (!alive) return;
    if (SBProgressOverlayView* overlay = alive->projectView_->progressView()) overlay->startAnimating();
    // The callers pass lambdas that capture a bare this. That holds because whenShown runs only
    // after the lock above succeeded, and alive keeps the menu in existence for the length of the
    // call.
    whenShown();
  });
}

void SBVocalyneProjectMenuController::viewDidAppear(bool) {
  // The flag is cleared before any waiting work starts, so an appearance that comes while the
  // audio check is still going takes the later path below.
  if (isFirstLoad) {
    isFirstLoad = false;
    showLoadingOverlay([this] {
      // Without a project there is nothing to check, and the start goes on at once.
      const auto project = SBVocalyneAsset::workingVocalyneAsset();
      if (!project) {
        continueFirstAppearance();
        return;
      }
      // The check may outlast the screen (the studio closed meanwhile).
      auto continued = std::make_shared<bool>(false);
      // Progress comes in as a fraction: 0.4 is ignored and the first 1.0 goes on. The flag sits
      // behind a shared pointer so that all copies of this lambda see the same value, and a second
      // report of 1.0 does not repeat the start.
      project->validateAudioClips([menu = weak_from_this(), continued](double progress) {
        const auto alive = std::static_pointer_cast<SBVocalyneProjectMenuController>(menu.lock());
        if (!alive || progress < 1.0 || *continued) return;
        *continued = true;
        alive->continueFirstAppearance();
      });
    });
    // Waiting requests are left to continueFirstAppearance, which looks at them after the check.
    return;
  }
  // Coming back from the settings leaves the project as it was, so the overlay and the refresh are
  // skipped once; the waiting requests below are still looked at.
  if (showedModal_) {
    showedModal_ = false;
  } else {
    showLoadingOverlay([this] { handleProjectImageDisplay(); });
  }
  const SBHostServices::Hooks hooks = SBHostServices::hooks();
  if (!waitingCollabString_.isEmpty()) {
    // The id is emptied before the hook is called, so a screen change made by the hook cannot lead
    // to the same request being handed on twice.
    const QString postID = std::exchange(waitingCollabString_, QString());
    if (hooks.collaborateRequest) hooks.collaborateRequest(*this, postID);
  } else if (!waitingImportString_.isEmpty()) {
    // An import that waited behind a collaboration is taken up once that is done.
    const QString postID = std::exchange(waitingImportString_, QString());
    if (hooks.importRequest) hooks.importRequest(*this, postID);
  }
}

void SBVocalyneProjectMenuController::continueFirstAppearance() {
  // The card comes first: it also takes down the loading overlay that viewDidAppear put up.
  handleProjectImageDisplay();
  const SBHostServices::Hooks hooks = SBHostServices::hooks();
  bool handledLink = false;
  if (!waitingCollabString_.isEmpty()) {
    const QString postID = std::exchange(waitingCollabString_, QString());
    if (hooks.collaborateRequest) hooks.collaborateRequest(*this, postID);
    handledLink = true;
  } else if (!waitingImportString_.isEmpty()) {
    const QString postID = std::exchange(waitingImportString_, QString());
    if (hooks.importRequest) hooks.importRequest(*this, postID);
    handledLink = true;
  }
  // Links are dealt with above this line and so work before onboarding is complete; the recovery
  // of a recording and the ad wait until it is.
  if (!SBVocalyneSettings::sharedSettings().didCompleteOnboard()) return;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (project && project->hasUnfinishedRecording()) {
    // The order matters: the overlay is up before the metadata is asked for and down again before
    // the editor opens, and the dictionary is stored before performSegue because prepareForSegue
    // reads it from the member.
    projectView_->showProgressView(true, [this, project] {
      project->getUnfinishedRecordingMetadata([this](const std::optional<QVariantMap>& metadata) {
        projectView_->showProgressView(false, [this, metadata] {
          unfinishedRecordingDictionary_ = metadata;
          performSegue(showEditorSegue);
        });
      });
    });
    return;
  }
  // The first check either found this id empty or emptied it, so it has a value here only if it
  // was set again since.
  if (!waitingCollabString_.isEmpty()) {
    const QString postID = std::exchange(waitingCollabString_, QString());
    if (hooks.collaborateRequest) hooks.collaborateRequest(*this, postID);
    return;
  }
  // The ad is held back when a link was taken up, so it does not compete with the screen the link
  // leads to.
  if (!handledLink) checkShowAppAd();
}

void SBVocalyneProjectMenuController::handleProjectImageDisplay() {
  SBVocalyneProjectView& card = projectView();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // A project without a layout is shown like no project: the placeholder picture, no label over it
  // and no metronome line. As on the other paths through this method, the progress overlay is
  // taken down.
  if (!project || project->frameID().isEmpty()) {
    const QImage empty = sbBundleImage(QStringLiteral("EmptyProject"));
    card.projectImageView().setImage(empty);
    card.setBackdrop(empty);
    card.currentProjectLabelView().setHidden(true);
    card.showProgressView(false, {});
    updateCurrentProjectLabel();
    return;
  }
  const QDateTime modified = project->lastModified();
  // currentDate_ holds the modification time of the project last handled here. An equal time means
  // the poster needs no new rendering, and the overlay simply goes down.
  if (currentDate_ == modified) {
    card.showProgressView(false, {});
  } else {
    currentDate_ = modified;
    const QImage poster = project->filteredPosterImage().bitmap();
    if (poster.isNull()) {
      card.showProgressView(false, {});
    } else {
      card.currentProjectLabelView().setHidden(false);
      // The old picture fades out over 0.32 s, the new one is put in while nothing can be seen,
      // and it fades in over another 0.32 s; the overlay goes down after that, about 0.64 s in.
      // The lambdas hold the view and not the menu, so they can finish after the menu is gone.
      View::animate(
          posterFadeSeconds, [view = projectView_] { view->projectImageView().setAlpha(0); },
          [view = projectView_, poster](bool) {
            view->projectImageView().setImage(poster);
            view->setBackdrop(poster);
            View::animate(
                posterFadeSeconds, [view] { view->projectImageView().setAlpha(1); },
                [view](bool) { view->showProgressView(false, {}); });
          });
    }
  }
  updateCurrentProjectLabel();
}

void SBVocalyneProjectMenuController::updateCurrentProjectLabel() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // No project and a project without a usable metronome both give no line, and the label then
  // takes its larger two-line form.
  const auto metronome = project ? SBVocalyneProjectLabel::metronomeLine(project->frameID(), project->metronomeBPM(),
                                                                         project->metronomeSignature())
                                 : std::nullopt;
  projectView().currentProjectLabel().setAttributedText(SBVocalyneProjectLabel::attributedText(metronome));
}

void SBVocalyneProjectMenuController::disableCreateButtons() {
  SBVocalyneProjectView& card = projectView();
  // The card and the information button stop responding, while the two buttons are just dimmed
  // here and keep their own enabled state. enableCreateButtons reverses these same four settings,
  // so a change to one method needs the matching change in the other.
  card.projectViewContainer().setUserInteractionEnabled(false);
  rightBarButtonSettingsItem_->setEnabled(false);
  card.joinCollabButton().setAlpha(projectMenuControllerDimmedAlpha);
  card.createButton().setAlpha(projectMenuControllerDimmedAlpha);
}

void SBVocalyneProjectMenuController::enableCreateButtons() {
  SBVocalyneProjectView& card = projectView();
  card.projectViewContainer().setUserInteractionEnabled(true);
  rightBarButtonSettingsItem_->setEnabled(true);
  card.joinCollabButton().setAlpha(1);
  card.createButton().setAlpha(1);
}

// One clip with a valid audio address is enough to make the project count as not empty: with four
// clips and one recorded this gives false. No project, or a project without clips, counts as
// empty.
bool SBVocalyneProjectMenuController::projectEmpty() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return true;
  for (const auto& clip : project->sortedClips()) {
    if (clip->audioURL().isValid()) return false;
  }
  return true;
}

// Not the opposite of projectEmpty: with four clips and three recorded both are false, and with no
// project or no clips both are true. A caller that needs a real, complete project has to check for
// one separately.
bool SBVocalyneProjectMenuController::assetHasAllGridsFilled() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return true;
  for (const auto& clip : project->sortedClips()) {
    if (!clip->audioURL().isValid()) return false;
  }
  return true;
}

std::optional<QVariantMap> SBVocalyneProjectMenuController::workingFrameDictionary() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? SBFrameFactory::frameWithIdentifier(project->frameID()) : std::nullopt;
}

void SBVocalyneProjectMenuController::didTapProjectView() {
  // The ad goes away on any tap of the card, even when there is no project and the editor stays
  // closed.
  projectView().showVideoAppAd(false, {});
  if (SBVocalyneAsset::workingVocalyneAsset()) performSegue(showEditorSegue);
}

void SBVocalyneProjectMenuController::didSelectJoinCollaboration() {
  projectView().showVideoAppAd(false, {});
  const bool signedIn = !SBHostServices::signedInUser().isNull();
  SBAppAnalytics::sharedInstance().track(
      QStringLiteral("StartProjectJoinCollab"),
      {{QStringLiteral("WasLoggedIn"), signedIn ? QStringLiteral("YES") : QStringLiteral("NO")}});
  if (!signedIn) {
    // Records what the login is for: sbAppLoginWithShareControllerDidLogin reads this flag and
    // goes on to joining when it is false, to saving for later when it is true.
    requestSaveLogin_ = false;
    performSegue(showLoginCollabSegue);
    return;
  }
  if (const auto join = SBHostServices::hooks().joinCollaboration) join(*this);
}

void SBVocalyneProjectMenuController::sbAppLoginWithShareControllerDidLogin(ViewController&) {
  const SBHostServices::Hooks hooks = SBHostServices::hooks();
  const auto& flow = requestSaveLogin_ ? hooks.saveForLater : hooks.joinCollaboration;
  if (flow) flow(*this);
}

void SBVocalyneProjectMenuController::sbAppSettingsControllerDidCancel() { dismiss(true); }

void SBVocalyneProjectMenuController::didPressDoneButton() {
  // While a save is rendering the button cancels it and the menu stays open. The first press
  // changes the overlay text and calls the cancel hook; didPressCancel_ makes further presses do
  // nothing.
  if (isRendering_) {
    if (didPressCancel_) return;
    didPressCancel_ = true;
    if (SBProgressOverlayView* overlay = projectView().progressView()) {
      overlay->setProgressText(localizedString(QStringLiteral("Canceling...")));
    }
    if (const auto cancel = SBHostServices::hooks().cancelSaveForLater) cancel(*this);
    return;
  }
  // During an upload the press is ignored, so the menu cannot be closed from here until that ends.
  if (uploadingSonbrixPost_) return;
  ViewController* stack = navigationController();
  // A stack that was presented is dismissed by its presenter. One that was not has no presenter to
  // ask, so the host's closeStudio hook ends the studio instead.
  if (ViewController* presenting = stack ? stack->presentingViewController() : nullptr) {
    presenting->dismiss(true);
  } else if (const auto close = SBHostServices::hooks().closeStudio) {
    close();
  }
}

void SBVocalyneProjectMenuController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  ViewController& destination = segue.destinationViewController();
  const bool pad = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
  if (segue.identifier() == showSettingsSegue) {
    // Tells the next viewDidAppear that the settings were on top, so that it skips the project
    // refresh.
    showedModal_ = true;
    destination.setModalPresentationStyle(pad ? ModalPresentationStyle::FormSheet : ModalPresentationStyle::FullScreen);
  } else if (segue.identifier() == showLoginCollabSegue) {
    destination.setModalPresentationStyle(pad ? ModalPresentationStyle::FormSheet
                                              : ModalPresentationStyle::OverFullScreen);
    // Signing in here only leads on to saving for later or joining.
    if (auto* login = dynamic_cast<SBLoginWithShareScreenInput*>(&destination)) {
      // The menu is handed over as its own delegate type, and a successful login comes back
      // through sbAppLoginWithShareControllerDidLogin. A destination that does not take this input
      // is shown as it is.
      login->setLoginDelegate(std::static_pointer_cast<SBVocalyneProjectMenuController>(shared_from_this()));
      login->setHideShareControl(true);
    }
  } else if (segue.identifier() == showEditorSegue) {
    auto* editor = dynamic_cast<SBEditorScreenInput*>(&destination);
    if (!editor) return;
    // An unfinished recording goes before a newly made layout, and that before the project's own
    // layout. The first two are emptied as they are passed on, so the next opening of the editor
    // does not receive them again.
    if (unfinishedRecordingDictionary_) {
      editor->setFrameDictionary(workingFrameDictionary().value_or(QVariantMap()));
      editor->setUnfinishedRecordingDictionary(std::exchange(unfinishedRecordingDictionary_, std::nullopt));
    } else if (frameMakeDictionary_) {
      editor->setFrameDictionary(*std::exchange(frameMakeDictionary_, std::nullopt));
    } else {
      // Without a project, or with a layout identifier that yields no dictionary, the editor is
      // given an empty map.
      editor->setFrameDictionary(workingFrameDictionary().value_or(QVariantMap()));
    }
  }
}
