// What leads out of the editor: the share grid without an account, the editor's own
// video render into the share folder and the photo library, the help page; and the
// small services other editor concerns use (permission headers, spoken times, the
// guide video's player reactions).
#include "studio/editor/SBVocalyneEditorController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/editor/Logging.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/share/SBShareOptionProgressView.h"
#include "studio/share/SBShareOptionsScreenInput.h"
#include "studio/songs/SBMusicNavigationController.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// One constant serves the saved and the failed reports, so both count towards the same
// destination.
const QString editorOutputsCameraRollDestination = QStringLiteral("CAMERAROLL");

bool editorOutputsIsPad(const ViewController& controller) {
  return controller.traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

// Joins through QDir, so the result is right whether or not the folder's path ends in a slash.
QUrl editorOutputsShareFile(const QString& name) {
  const QUrl folder = SBAppShareConnect::URLForDocumentDirectoryForShare();
  return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

// Title and message are translation keys, looked up here at each call. The title is bold at 16
// points and the message follows on its own line at 14.
AttributedString editorOutputsPermissionHeader(const char* title, const char* message) {
  AttributedString header(localizedString(QString::fromLatin1(title)), sbAppBoldFontWithSize(16),
                          sbAppLightTextColor());
  // The message sits on the card's red header, where the medium grey text would be lost.
  header.append(QLatin1Char('\n') + localizedString(QString::fromLatin1(message)), sbAppMediumFontWithSize(14),
                sbAppLightTextColor());
  return header;
}

// The clip trim strip of the guide-video confirmation; null when the trim menu is not the editor's own.
SBVideoTimeControl* editorOutputsClipTrimStrip(SBVocalyneEditorView& host) {
  auto* menu = dynamic_cast<SBVocalyneEditorTrimMenu*>(host.trimMenuView());
  // A cast from a null view also gives null, so this one test covers both a missing menu and one
  // of another type.
  return menu ? &menu->trimClipTimeControl().timeControl() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------
// The share grid for a user without an account.

void SBVocalyneEditorController::showNonLoggedInShareOptionsMenu() {
  const auto factory = SBHostServices::hooks().shareOptionsScreen;
  const auto grid = factory ? factory() : nullptr;
  // Without a hook, or with a hook that returns nothing, the press on share ends here with a log
  // entry.
  if (!grid) {
    qCWarning(lcEditor) << "no share grid to open";
    return;
  }
  // Setup comes before the grid is shown. A grid without this interface still opens, but cannot
  // report back to the editor.
  if (auto* input = dynamic_cast<SBShareOptionsScreenInput*>(grid.get())) {
    input->setShareDelegate(weakSelfAs<SBAppPostOptionsShareControllerDelegate>());
    input->setHandleNonSignedInShare(true);
    input->setVocalyneVideoView(gridViewPointer());
  }
  // The two ways of showing the grid decide how it is left again: returnFromShareGrid makes the
  // same tablet test and dismisses the sheet there, but cuts back the stack on a phone. A change
  // here needs the matching change there.
  if (editorOutputsIsPad(*this)) {
    auto navigation = std::make_shared<SBMusicNavigationController>(grid);
    styleShareNavigationBar(*navigation);
    navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    present(navigation, true);
  } else if (NavigationController* stack = navigationController()) {
    stack->pushViewController(grid, true);
  }
}

void SBVocalyneEditorController::sbAppPostOptionsShareControllerDidLoginToSonbrix(ViewController& grid) {
  // The share waits until the grid has gone, so the post screen is not opened on top of a grid
  // that is on its way out.
  returnFromShareGrid(grid, [this] { showShare(); });
}

bool SBVocalyneEditorController::sbAppPostOptionsShareControllerOpensServiceSignIn(ViewController& grid) {
  // true is returned at once, before the sign-in screen has opened.
  returnFromShareGrid(grid, [this] { performSegue(showLoginShareSegue); });
  return true;
}

// On a phone the display follows once the editor shows again; on a tablet once the grid is gone.
void SBVocalyneEditorController::returnFromShareGrid(ViewController& grid, std::function<void()> display) {
  if (editorOutputsIsPad(*this)) {
    const auto editor = std::weak_ptr<ViewController>(shared_from_this());
    // The display closure captures the bare editor pointer, so it may run only after the weak
    // pointer shows that the editor still exists.
    return dismissPresentedScreen(grid, [editor, display = std::move(display)] {
      if (editor.lock()) display();
    });
  }
  NavigationController* stack = navigationController();
  if (!stack) return;
  // Stored before the stack changes, because changing it is what brings the editor back, and the
  // display must be waiting by then.
  displayOnReturn_ = std::move(display);
  auto screens = stack->viewControllers();
  // Everything above the editor is taken off in one step, however deep the user went: home,
  // editor, grid, detail becomes home, editor. An editor that is not in this stack leaves the
  // stack alone.
  const auto editor = std::find_if(screens.begin(), screens.end(), [this](const auto& c) { return c.get() == this; });
  if (editor == screens.end()) return;
  screens.erase(editor + 1, screens.end());
  stack->setViewControllers(std::move(screens), true);
}

// ---------------------------------------------------------------------------------
// The video render into the share folder and the photo library.

void SBVocalyneEditorController::presentRenderOptionsFromFrame(const QRectF& frame) {
  // The default for the path without a choice. With no project, or one that cannot give 1080p,
  // rendering starts at once without a sheet.
  renderType_ = hdRenderType;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project || !project->canOutput1080p()) return renderVideoHDSound();
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  // Builds one handler per size. The inner lambda copies type, since it runs when the user taps,
  // long after choose has returned.
  const auto choose = [this](int type) {
    return [this, type](AlertAction&) {
      renderType_ = type;
      renderVideoHDSound();
    };
  };
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("1080p Video")), AlertAction::Style::Default,
                                     choose(fullHDRenderType)));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("720p Video")), AlertAction::Style::Default,
                                     choose(hdRenderType)));
  // Cancel has no handler, so it starts nothing.
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  // A popover on a tablet has to point at something, so it gets the editor's view and the frame
  // the caller passed in.
  if (editorOutputsIsPad(*this)) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = {viewPointer(), frame};
  }
  present(sheet, true);
}

SBShareOptionProgressView* SBVocalyneEditorController::renderProgressView() const {
  // Null when there is no editor view or its progress view is of another type. Callers test the
  // result, so a render can run without an overlay.
  return mainEditorView_ ? dynamic_cast<SBShareOptionProgressView*>(mainEditorView_->progressView()) : nullptr;
}

// Scroll view and toolbar are switched together, so neither can be used while a render is working
// on the grid. A path that passes false needs a matching true later.
void SBVocalyneEditorController::setGridTakesTouches(bool takesTouches) {
  mainEditorView().mainScrollView().setUserInteractionEnabled(takesTouches);
  mainEditorView().editorToolbar().setUserInteractionEnabled(takesTouches);
}

void SBVocalyneEditorController::renderVideoHDSound() {
  if (SBShareOptionProgressView* progress = renderProgressView()) {
    // The overlay is used again for later renders, and handleVideoRenderProgress leaves its title
    // at the saving text, so title and progress are put back at the start.
    progress->titleLabel().setText(localizedString(QStringLiteral("Rendering...")));
    progress->setProgress(0);
    // The action is added just once; without the test each further render would add another, and
    // one press would cancel several times.
    if (!progress->cancelButton().hasActions()) {
      progress->cancelButton().addAction(TouchUpInside, [this](Control&) { didPressCancelRender(); });
    }
  }
  const auto editor = std::weak_ptr<ViewController>(shared_from_this());
  mainEditorView().showShareProgressView(true, [editor, this](bool) {
    if (!editor.lock()) return;
    // A flag left over from an earlier render would make this one's result count as cancelled.
    didPressCancel_ = false;
    // The two sizes have separate file names, so rendering one does not replace the other.
    const QUrl video = editorOutputsShareFile(renderType_ == fullHDRenderType ? fullHDVideoFileName : hdVideoFileName);
    setGridTakesTouches(false);
    // The address is copied into the report, because the render goes on after this callback has
    // returned.
    auto report = [editor, this, video](const std::optional<Error>& error, double progress) {
      if (editor.lock()) handleVideoRenderProgress(video, error, progress);
    };
    if (renderType_ == fullHDRenderType) {
      gridView().render1080pVideoAtURL(video, std::move(report));
    } else {
      gridView().renderHDVideoAtURL(video, std::move(report));
    }
  });
}

void SBVocalyneEditorController::handleVideoRenderProgress(const QUrl& video, const std::optional<Error>& error,
                                                           double progress) {
  SBShareOptionProgressView* overlay = renderProgressView();
  if (overlay) overlay->setProgress(progress);
  // Below 1 the report moves the bar and nothing else, so an error takes effect only when it
  // arrives with progress 1.
  if (progress < 1) return;
  const auto editor = std::weak_ptr<ViewController>(shared_from_this());
  // Tested before the error, so a render that ends with an error because it was cancelled closes
  // quietly, with no alert and no failed share in the tracking.
  if (didPressCancel_) {
    didPressCancel_ = false;
    return mainEditorView().showShareProgressView(false, [editor, this](bool) {
      if (editor.lock()) setGridTakesTouches(true);
    });
  }
  if (error) {
    qCWarning(lcEditor) << "the video render failed:" << error->description();
    // The text is copied because the error belongs to the caller and may be gone when the overlay
    // has finished hiding. The alert waits for that moment too.
    return mainEditorView().showShareProgressView(false, [editor, this, reason = error->description()](bool) {
      if (!editor.lock()) return;
      shareFunnelTracker_.trackShareFunnelWithDestination(editorOutputsCameraRollDestination, QStringLiteral("NO"),
                                                          reason);
      setGridTakesTouches(true);
      showAlertControllerOKWithTitle(localizedString(QStringLiteral("Share")),
                                     localizedString(QStringLiteral("Could not render video, please try again")));
    });
  }
  // The overlay stays up for the save. Its cancel button is hidden because it acts on the render,
  // which has ended.
  if (overlay) {
    overlay->titleLabel().setText(localizedString(QStringLiteral("Saving Video...")));
    overlay->startAnimating();
    overlay->cancelButton().setHidden(true);
  }
  renderedDocumentVideoURL_ = video;
  handleSaveToCameraRollWithURL(video);
}

void SBVocalyneEditorController::didPressCancelRender() {
  // The flag is set before the cancel call, so that a final report arriving during that call
  // already finds it. The overlay is not hidden here; handleVideoRenderProgress does that when the
  // final report comes.
  didPressCancel_ = true;
  gridView().cancelRenderVideo();
  setGridTakesTouches(true);
}

// Only a save the photo library carried out counts as a share; a failed one is
// reported as failed, says so, and gives the grid back.
void SBVocalyneEditorController::handleSaveToCameraRollWithURL(const QUrl& video) {
  // Input is ignored for the whole save, as there is no button left to stop it.
  Application::shared().beginIgnoringInteractionEvents();
  const auto editor = std::weak_ptr<ViewController>(shared_from_this());
  SBAppShareConnect::sharedSocialManager().sharePhotosLibrarySaveVideoWithType(
      SBAppShareConnect::cameraRollShareType, video, [editor, this](bool saved, const QString&, const QUrl&) {
        // Comes before the test for the editor, so touches return to the application even when the
        // editor was closed during the save.
        Application::shared().endIgnoringInteractionEvents();
        if (!editor.lock()) return;
        if (saved) {
          shareFunnelTracker_.trackShareFunnelWithDestination(editorOutputsCameraRollDestination, QStringLiteral("YES"),
                                                              {});
          SBShareFunnelTracker::trackShareCount();
        } else {
          shareFunnelTracker_.trackShareFunnelWithDestination(
              editorOutputsCameraRollDestination, QStringLiteral("NO"),
              QStringLiteral("The video could not be saved to the photo library"));
        }
        if (SBShareOptionProgressView* overlay = renderProgressView()) overlay->stopAnimating();
        mainEditorView().showShareProgressView(false, [editor, this, saved](bool) {
          if (!editor.lock()) return;
          // Shown again after the overlay has gone, ready for the next render and without flashing
          // up during the animation.
          if (SBShareOptionProgressView* overlay = renderProgressView()) overlay->cancelButton().setHidden(false);
          // After a successful save the audio-file view takes over, and this path does not hand
          // the touches back to the grid. didSelectShare ignores presses while that view is
          // visible.
          if (saved) return mainEditorView().showGetAudioFileView(true, true);
          setGridTakesTouches(true);
          showAlertControllerOKWithTitle(
              localizedString(QStringLiteral("Share")),
              localizedString(QStringLiteral("Your video could not be saved, please try again")));
        });
      });
}

// ---------------------------------------------------------------------------------
// The guide video's player: it plays when ready, stops at its end and never runs
// past the end of its trim.

void SBVocalyneEditorController::playerReady() {
  // The work is queued on the main queue, as it touches views. The placement may be closed before
  // its turn comes, so it is looked up and tested inside the block.
  DispatchQueue::main().async([editor = std::weak_ptr<ViewController>(shared_from_this()), this] {
    if (editor.lock() && guideVideoPlayView_) guideVideoPlayView_->playPlayer();
  });
}

void SBVocalyneEditorController::playerDidReachEnd() {
  DispatchQueue::main().async([editor = std::weak_ptr<ViewController>(shared_from_this()), this] {
    // Pauses without moving the marker; a later tap decides in handleGuideVideoGesture where
    // playback goes on.
    if (editor.lock() && guideVideoPlayView_) guideVideoPlayView_->pausePlayer();
  });
}

void SBVocalyneEditorController::playerDidChangeProgress(double seconds) {
  DispatchQueue::main().async([editor = std::weak_ptr<ViewController>(shared_from_this()), this, seconds] {
    if (!editor.lock()) return;
    SBVideoTimeControl* strip = editorOutputsClipTrimStrip(mainEditorView());
    if (!strip) return;
    double time = seconds;
    // Reports come at intervals and can overshoot. With a stop at 5.0 and a report of 5.03, the
    // player is paused and the marker set to exactly 5.0. That value lies outside the range
    // handleGuideVideoGesture plays on from, so the next tap starts again at the trim's start.
    if (time > strip->stopTimeValue()) {
      if (guideVideoPlayView_) guideVideoPlayView_->pausePlayer();
      time = strip->stopTimeValue();
    }
    strip->updateSeekMarkerForTime(time);
    updateSeekClipTrimTimeLabel();
  });
}

// ---------------------------------------------------------------------------------
// Texts.

AttributedString SBVocalyneEditorController::getCameraHeaderString() {
  return editorOutputsPermissionHeader("Start Recording",
                                       "Please grant access to the device camera and microphone to record video:");
}

AttributedString SBVocalyneEditorController::getPhotoLibraryHeaderString() {
  return editorOutputsPermissionHeader("Camera Roll", "Please allow access to your photo library:");
}

QString SBVocalyneEditorController::accessibilityLabelForTimeString(const QString& time) {
  // "1:05" is read out as "1 Minutes, 05 Seconds" in English. Text without exactly one colon, such
  // as "1:02:03", comes back unchanged.
  const QStringList parts = time.split(QLatin1Char(':'));
  if (parts.size() != 2) return time;
  // The four texts go into a single arg call, which replaces all markers in one pass, so a percent
  // sign in a translation is not taken for a marker.
  return QStringLiteral("%1 %2, %3 %4")
      .arg(parts[0], localizedString(QStringLiteral("Minutes")), parts[1], localizedString(QStringLiteral("Seconds")));
}

QUrl SBVocalyneEditorController::forceResetHelpURL(const QString& language) {
  // The app's language code and the help site's folder are separate because they differ for some
  // languages: "zh-Hant" is found under "zh-TW", "pt" under "pt-BR" and "pt-pt" under "pt".
  struct Article {
    const char* language;
    const char* path;
    const char* slug;
  };
  static const Article articles[] = {
      {"es", "es", "4001029-forzar-el-reinicio-del-iphone"},
      {"zh-Hant", "zh-TW", "4001029-強制重新啟動-iphone"},
      {"zh-Hans", "zh-CN", "4001029-强制重新启动-iphone"},
      {"ja", "ja", "4001029-iphoneを強制的に再起動する"},
      {"de", "de", "4001029-neustart-des-iphone-erzwingen"},
      {"fr", "fr", "4001029-forcer-le-redemarrage-de-l-iphone"},
      {"it", "it", "4001029-forzare-il-riavvio-di-iphone"},
      {"ko", "ko", "4001029-강제로-iphone-재시동하기"},
      {"pt", "pt-BR", "4001029-force-a-reinicializacao-do-iphone"},
      {"pt-pt", "pt", "4001029-forcar-o-iphone-a-reiniciar"},
      {"ru", "ru", "4001029-принудительный-перезапуск-iphone"},
  };
  // English stands unless a row matches. The comparison takes the whole code, so "es" finds the
  // Spanish article while "es-MX" stays with English.
  Article chosen{"en", "en", "4001029-perform-a-force-restart-of-your-device"};
  for (const Article& article : articles) {
    if (language == QString::fromUtf8(article.language)) chosen = article;
  }
  // All slashes at the end of the base are cut, so exactly one joins it to the path however the
  // setting was written.
  QString base = SBVocalyneSettings::sharedSettings().helpCenterBaseURL().toString();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // Characters outside ASCII become the percent codes of their UTF-8 bytes, so 强 turns into
  // %E5%BC%BA, while hyphens stay readable. This is needed because the strict parsing below does
  // not repair an address.
  const QByteArray slug = QUrl::toPercentEncoding(QString::fromUtf8(chosen.slug), "-");
  return QUrl(base + QLatin1Char('/') + QString::fromUtf8(chosen.path) + QStringLiteral("/articles/") +
                  QString::fromLatin1(slug),
              QUrl::StrictMode);
}

void SBVocalyneEditorController::handleWebkitDisplayForForceReset() {
  auto page = SBWebBrowserController::create();
  // Without a browser page nothing is presented.
  if (!page) return;
  // Uppercased by the rules of the user's locale, which matter in languages such as Turkish, where
  // i becomes a dotted capital.
  page->setTitle(QLocale().toUpper(localizedString(QStringLiteral("Help Center"))));
  // The fully encoded form keeps the percent codes; the default conversion to text would turn many
  // of them back into plain characters.
  page->setUrlString(
      forceResetHelpURL(platform::foundation::Localization::currentLanguage()).toString(QUrl::FullyEncoded));
  page->setShowDismissButton(true);
  auto navigation = std::make_shared<NavigationController>(page);
  NavigationBar& bar = navigation->navigationBar();
  bar.setTitleTextAttributes(sbAppBoldFontWithSize(17), sbAppLightTextColor());
  bar.style().kind = BarStyle::Kind::Black;
  bar.style().translucent = false;
  bar.style().barTintColor = Qt::black;
  bar.style().tintColor = Qt::white;
  // Bar and toolbar have separate styles, and each needs its own applyStyle after its fields are
  // set.
  bar.applyStyle();
  navigation->toolbar().style().barTintColor = Qt::black;
  navigation->toolbar().style().tintColor = Qt::white;
  navigation->toolbar().applyStyle();
  if (editorOutputsIsPad(*this)) navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  present(navigation, true);
}
