/*
 * Renders the working project to share files, uploads them as a post and, once that succeeds,
 * clears the project for a new one. Each step starts the next from a callback: overlay shown,
 * render ended, upload answered, overlay hidden. The menu is held weakly and looked up again at
 * each of these points, so a menu that has gone away ends the chain quietly. Its rendering and
 * uploading flags bar a second start, and each failed or cancelled road must hide the overlay and
 * give the create buttons back.
 */
#include "studio/start/SBVocalyneEditLaterSave.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/share/SBShareSonbrixModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/Localization.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/NavigationController.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBProgressOverlayView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/start/SBVocalyneEditLaterReport.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "studio/start/SBVocalyneProjectView.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSaveFile>

using platform::foundation::Error;
using platform::foundation::Localization::localizedString;
using namespace platform::reactive;

namespace {

QString text(const char* key) { return localizedString(QString::fromLatin1(key)); }
QString serviceText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

const QString videoFileName = QStringLiteral("SBVocalyneVideo.mp4");
const QString posterFileName = QStringLiteral("SBVocalyneVideoImage.jpg");
const QString audioDataFileName = QStringLiteral("SBVocalyneVideoAudio.dat");
// Counted from zero, so this is the third row of the privacy list.
constexpr int privateRow = 2;
constexpr qint64 projectCategory = 8;
constexpr int posterQuality = 90;
// How often the card follows the upload's progress, which the upload sets from its own threads.

QUrl shareFile(const QString& name) {
  return SBAppShareConnect::URLForDocumentDirectoryForShare().resolved(QUrl(name));
}

void setProgress(SBVocalyneProjectMenuController& menu, const QString& label, double progress) {
  if (SBProgressOverlayView* overlay = menu.projectView().progressView()) {
    overlay->setProgress(progress);
    // The view model's label may still be empty early in an upload; the bar then says
    // "Preparing...".
    overlay->setProgressText(label.isEmpty() ? serviceText("Preparing...") : label);
  }
}

void hideOverlay(SBVocalyneProjectMenuController& menu, std::function<void()> whenHidden = {}) {
  menu.projectView().showProgressView(false, [whenHidden] {
    // Calling an empty std::function throws, and endRoad() passes none.
    if (whenHidden) whenHidden();
  });
}

}  // namespace

std::shared_ptr<SBVocalyneEditLaterSave> SBVocalyneEditLaterSave::create(SessionModelSource sessionModel,
                                                                         const SBSettings& settings) {
  // The constructor is private, so make_shared cannot reach it. A shared_ptr must own the object,
  // because shared_from_this() and weak_from_this() are used throughout.
  return std::shared_ptr<SBVocalyneEditLaterSave>(new SBVocalyneEditLaterSave(std::move(sessionModel), settings));
}

SBVocalyneEditLaterSave::SBVocalyneEditLaterSave(SessionModelSource sessionModel, const SBSettings& settings)
    : sessionModel_(std::move(sessionModel)), settings_(settings) {}

void SBVocalyneEditLaterSave::installInto(SBHostServices::Hooks& hooks) {
  // The hooks hold a shared pointer and so keep this object alive for as long as they are
  // installed.
  const auto save = shared_from_this();
  hooks.saveForLater = [save](platform::ui::ViewController& menu) {
    // Any other kind of controller is ignored.
    if (auto* startMenu = dynamic_cast<SBVocalyneProjectMenuController*>(&menu)) save->start(*startMenu);
  };
  hooks.cancelSaveForLater = [save](platform::ui::ViewController&) { save->cancelRender(); };
}

void SBVocalyneEditLaterSave::start(SBVocalyneProjectMenuController& menu) {
  if (menu.isRendering() || menu.isUploadingSonbrixPost()) return;
  menu_ = std::static_pointer_cast<SBVocalyneProjectMenuController>(menu.shared_from_this());
  // Must come before the render starts: fillContent() writes into content_, and startUpload() runs
  // the viewModel_ made here.
  setupDefaultSBContent(menu);
  setProgress(menu, text("Rendering..."), 0);
  menu.projectView().showProgressView(true, [self = shared_from_this()] {
    if (const auto alive = self->menu_.lock()) self->startRender(*alive);
  });
}

void SBVocalyneEditLaterSave::setupDefaultSBContent(SBVocalyneProjectMenuController& menu) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QVariantMap meta = project ? project->collaborationMeta() : QVariantMap{};
  const QVariant collaborators = meta.value(QStringLiteral("collaborators"));
  const QVariant originalPostID = meta.value(QStringLiteral("originalPostId"));
  // Both keys must be there for a collaboration post; with only one of them the content is made as
  // an ordinary post.
  content_ = collaborators.isValid() && originalPostID.isValid()
                 ? std::make_shared<SBVideoContent>(settings_, collaborators.toStringList(), originalPostID.toString())
                 : std::make_shared<SBVideoContent>(settings_);
  auto navigation = menu.navigationController() ? std::static_pointer_cast<platform::ui::NavigationController>(
                                                      menu.navigationController()->shared_from_this())
                                                : nullptr;
  auto viewManager = std::make_shared<SBViewManager>(navigation, false);
  // The source is called for each save, so a session model is not carried over from an earlier
  // one.
  auto model = std::make_shared<SBShareSonbrixModel>(sessionModel_(), content_);
  viewModel_ = std::make_shared<SBShareSonbrixViewModel>(model, viewManager);
  // Chosen before the share command can run, so the post does not go out under another privacy
  // row. The list must hold at least three rows.
  viewModel_->privacyViewModels().at(privateRow)->select();
}

void SBVocalyneEditLaterSave::startRender(SBVocalyneProjectMenuController& menu) {
  // Clears a cancel left from an earlier save; otherwise the end of this render would be taken for
  // a cancelled one.
  menu.setDidPressCancel(false);
  menu.setIsRendering(true);
  menu.disableCreateButtons();
  // render_ keeps the render within reach of cancelRender(). The callback holds this object
  // weakly, so a running render does not keep the save alive.
  render_ = SBVocalyneVideoView::renderVideoToURL(
      shareFile(videoFileName), shareFile(audioDataFileName),
      [weak = weak_from_this()](const QImage& poster, const std::optional<QVariantMap>& metadata,
                                const std::optional<QVariantMap>& replayGain, const std::optional<Error>& error,
                                double progress) {
        const auto self = weak.lock();
        const auto menu = self ? self->menu_.lock() : nullptr;
        if (!menu) return;
        if (SBProgressOverlayView* overlay = menu->projectView().progressView()) overlay->setProgress(progress);
        // Calls below 1.0 only move the bar, 0.4 for example. The poster, metadata and error are
        // looked at in the call that reaches 1.0, which counts as the end.
        if (progress < 1.0) return;
        menu->setIsRendering(false);
        // Tested before the error, so a cancelled render that also reports an error shows no alert
        // and is not counted as a failure.
        if (menu->didPressCancel()) {
          SBAppAnalytics::sharedInstance().track(QStringLiteral("EditLaterRenderCancel"), {});
          self->endRoad(*menu);
          self->dropRender();
          return;
        }
        if (poster.isNull() || error) {
          SBVocalyneEditLaterReport::trackEditFunnel(QStringLiteral("NO"), error ? error->description() : QString(),
                                                     self->renderedPostID_);
          menu->enableCreateButtons();
          self->dropRender();
          // The alert waits until the overlay is hidden, and the captured pointer keeps the menu
          // alive until then.
          hideOverlay(*menu, [menu] {
            menu->showAlertControllerOKWithTitle(text("Share"), text("Could not render video, please try again"));
          });
          return;
        }
        self->renderEnded(*menu, poster, metadata.value_or(QVariantMap{}), replayGain.value_or(QVariantMap{}));
      });
}

void SBVocalyneEditLaterSave::cancelRender() {
  // Only asks the render to stop. The menu is tidied up when the render reports its end, and that
  // takes the cancelled road only if didPressCancel() is true by then.
  if (render_) render_->cancelRenderVideo();
}

void SBVocalyneEditLaterSave::renderEnded(SBVocalyneProjectMenuController& menu, const QImage& poster,
                                          const QVariantMap& metadata, const QVariantMap& replayGain) {
  // A half-written poster from an interrupted save never replaces the last good one.
  QSaveFile file(shareFile(posterFileName).toLocalFile());
  // commit() moves the finished file into place. If opening or encoding fails it is not reached,
  // and QSaveFile throws its temporary file away.
  if (file.open(QIODevice::WriteOnly) && poster.save(&file, "JPG", posterQuality)) file.commit();
  // The content must be complete before startUpload() runs the share command on it.
  fillContent(metadata, replayGain);
  startUpload(menu);
}

void SBVocalyneEditLaterSave::fillContent(const QVariantMap& metadata, const QVariantMap& replayGain) {
  // The file names must match those given to the render and the poster writer. They are fixed, so
  // each save writes over the files of the one before.
  content_->videoUrl = shareFile(videoFileName);
  content_->videoContentType = QStringLiteral("video/mp4");
  content_->thumbnailUrl = shareFile(posterFileName);
  content_->thumbnailContentType = QStringLiteral("image/jpeg");
  content_->appData = SBVocalyneEditLaterReport::dictionaryForUpload(metadata).value_or(QVariantMap{});
  content_->replayGain = replayGain;
  content_->setCategoryID(projectCategory);
  content_->hideSonbrixChannels = true;
  content_->appdataContent =
      SBUploadContent::from(shareFile(audioDataFileName), QStringLiteral("application/octet-stream"));
}

void SBVocalyneEditLaterSave::startUpload(SBVocalyneProjectMenuController& menu) {
  // Set before the first follow(), which does nothing while the flag is off.
  menu.setUploadingSonbrixPost(true);
  const auto follow = [this] {
    const auto menu = menu_.lock();
    if (menu && menu->isUploadingSonbrixPost()) setProgress(*menu, viewModel_->progressLabel(), viewModel_->progress());
  };
  // Shows the current label and progress at once instead of waiting for the first change.
  follow();
  progressObservation_ = viewModel_->observeProgress(follow);
  // Shared ending for result and error. It stops following the progress even if the menu is gone,
  // then clears the uploading flag before the outcome runs, so late progress cannot overwrite the
  // outcome's label.
  const auto finished = [weak = weak_from_this()](auto outcome) {
    const auto self = weak.lock();
    if (self) self->progressObservation_.reset();
    const auto menu = self ? self->menu_.lock() : nullptr;
    if (!menu) return;
    menu->setUploadingSonbrixPost(false);
    outcome(*self, *menu);
  };
  viewModel_->shareCommand()
      .execute()
      .deliverOn(Scheduler::main())
      .subscribe(Observer{[finished](const QVariant& value) {
                            const auto result = value.value<std::shared_ptr<SBSharedResult>>();
                            finished([result](SBVocalyneEditLaterSave& self, SBVocalyneProjectMenuController& menu) {
                              setProgress(menu, serviceText("Uploading..."), 1.0);
                              // A variant holding another type also gives a null pointer here, and
                              // that is treated as a cancel.
                              if (!result || result->wasCanceled) {
                                self.endRoad(menu);
                                return;
                              }
                              self.uploadSucceeded(menu, result->pageUrl, result->postId);
                            });
                          },
                          [finished](const Error& error) {
                            finished([error](SBVocalyneEditLaterSave& self, SBVocalyneProjectMenuController& menu) {
                              setProgress(menu, serviceText("Error..."), 1.0);
                              // A cancel reported as an error ends without an alert; other errors
                              // show their description.
                              if (!SBErrorDomain::wasCanceled(error))
                                menu.showAlertControllerOKWithTitle(text("Share"), error.description());
                              self.endRoad(menu);
                            });
                          },
                          {}});
}

void SBVocalyneEditLaterSave::uploadSucceeded(SBVocalyneProjectMenuController& menu, const QUrl& pageUrl,
                                              const QString& postID) {
  if (const auto project = SBVocalyneAsset::workingVocalyneAsset()) project->setSonbrixURL(pageUrl);
  renderedUploadLinkURL_ = pageUrl;
  renderedPostID_ = postID;
  // Reported before the overlay is hidden, because the report reads the working project and
  // beginNewProject() discards it.
  SBVocalyneEditLaterReport::trackEditFunnel(QStringLiteral("YES"), QString(), renderedPostID_);
  hideOverlay(menu, [self = shared_from_this()] {
    // If the menu has gone by the time the overlay is hidden, the working project is not discarded
    // here.
    if (const auto alive = self->menu_.lock()) self->beginNewProject(*alive);
  });
}

void SBVocalyneEditLaterSave::beginNewProject(SBVocalyneProjectMenuController& menu) {
  if (SBProgressOverlayView* overlay = menu.projectView().progressView()) {
    overlay->setProgress(0);
    overlay->setProgressText(QString());
  }
  menu.enableCreateButtons();
  // The old project and its music go before the segue, so the layout picker opens without them.
  SBVocalyneAsset::discardExistingProject();
  menu.resetMusicAttributes();
  // The host may leave this hook unset.
  if (const auto reset = SBHostServices::hooks().resetWatermarkForNewProject) reset();
  menu.performSegue(SBVocalyneProjectMenuController::showFrameMenuSegue);
  dropRender();
}

void SBVocalyneEditLaterSave::dropRender() {
  // The render object may still be on the stack that reported its end.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [self = shared_from_this()] { self->render_.reset(); }, Qt::QueuedConnection);
}

void SBVocalyneEditLaterSave::endRoad(SBVocalyneProjectMenuController& menu) {
  // Leaves the working project untouched, so the user can go on editing or save again.
  hideOverlay(menu);
  menu.enableCreateButtons();
}
