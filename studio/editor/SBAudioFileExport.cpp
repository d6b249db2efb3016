/*
 * Turns the working project's audio into one of three files and hands it to the share sheet or the
 * screen's player. A request enters at renderAudioForListen, which shares a kept file at once or
 * brings in the progress; startRender then sets the view rendering, renderDidReport takes its
 * reports, and renderDidEnd presents the result after the progress has gone. rendering_ is set
 * from the request to the last report, and didPressCancel_ is read at both ends of the render. A
 * finished file is kept with a snapshot of the project's sound, which decides whether it can be
 * shared again.
 */
#include "studio/editor/SBAudioFileExport.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/Logging.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBSavedVideoName.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/render/SBRenderError.h"
#include "studio/share/SBAppShareConnect.h"

#include <QDir>
#include <QFile>

using platform::foundation::Error;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

const QString audioExportDestination = QStringLiteral("iOSMoreActivity");

// The event's reason for a failed render: the error's description, else its domain and code.
QString audioExportFailureReason(const Error& error) {
  if (!error.description().isEmpty()) return error.description();
  // For example, domain "Render" and code 3 without a description give "Render error 3".
  return QStringLiteral("%1 error %2").arg(error.domain).arg(error.code);
}

}  // namespace

// The constructor is private, so std::make_shared cannot reach it. The object must live in a
// shared_ptr, because the render callbacks call shared_from_this.
std::shared_ptr<SBAudioFileExport> SBAudioFileExport::create(Screen screen, SBShareFunnelTracker tracker) {
  return std::shared_ptr<SBAudioFileExport>(new SBAudioFileExport(std::move(screen), std::move(tracker)));
}

SBAudioFileExport::SBAudioFileExport(Screen screen, SBShareFunnelTracker tracker)
    : screen_(std::move(screen)), tracker_(std::move(tracker)) {}

QString SBAudioFileExport::fileName(int fileType) {
  switch (fileType) {
    case MultitrackFileType:
      return QStringLiteral("SBVocalyneAudioMutitrack.zip");
    case LosslessFileType:
      return QStringLiteral("SBVocalyneAudioLossless.m4a");
    default:
      return QStringLiteral("SBVocalyneAudioFile.m4a");
  }
}

QString SBAudioFileExport::audioTypeName(int fileType) {
  switch (fileType) {
    case MultitrackFileType:
      return QStringLiteral("LosslessMulti");
    case LosslessFileType:
      return QStringLiteral("Lossless");
    default:
      return QStringLiteral("Normal");
  }
}

// The path is fixed for each type, so a new render uses the same place as the last one of its
// type.
QUrl SBAudioFileExport::destinationURL(int fileType) {
  const QUrl folder = SBAppShareConnect::URLForDocumentDirectoryForShare();
  if (folder.isEmpty()) return {};
  return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(fileName(fileType)));
}

void SBAudioFileExport::showAudioFileOptions() {
  const auto controller = screen_.controller.lock();
  if (!controller) return;
  auto sheet =
      AlertController::make(localizedString(QStringLiteral("Choose Format")), {}, AlertController::Style::ActionSheet);
  const std::pair<int, QString> formats[] = {{MultitrackFileType, QStringLiteral("Apple Lossless (ALAC) Multitrack")},
                                             {LosslessFileType, QStringLiteral("Apple Lossless (ALAC)")},
                                             {NormalFileType, QStringLiteral("Normal .m4a")}};
  for (const auto& [fileType, title] : formats) {
    // The type is copied because the action outlives the loop. The weak pointer keeps the sheet
    // from holding the export alive: a choice made after it has gone does nothing.
    sheet->addAction(AlertAction::make(localizedString(title), AlertAction::Style::Default,
                                       [weak = weak_from_this(), fileType = fileType](AlertAction&) {
                                         if (const auto self = weak.lock()) self->renderAudioForListen(false, fileType);
                                       }));
  }
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  if (isTablet()) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = screen_.formatSheetAnchor();
  }
  controller->present(sheet, true);
}

void SBAudioFileExport::renderAudioForListen(bool listen, int fileType) {
  if (fileType < 0 || fileType >= fileTypeCount) return;
  // This comes before the check for a running render, so a current file of one type can be shared
  // while another type renders.
  if (!listen && isKeptFileCurrent(fileType)) {
    shareAudioWithLink(kept_[fileType].file);
    trackAudioShare(fileType, true, {});
    return;
  }
  // One render at a time: the renders share the composition view's renderer and this cancel flag.
  if (rendering_) {
    qCWarning(lcEditor) << "An audio export is already running; the request for type" << fileType << "is dropped";
    return;
  }
  // The new render writes to the path of the kept file, so the entry goes first; if the render is
  // cancelled or fails, nothing is left to share again.
  kept_[fileType] = {};
  // cancel sets this flag even when nothing runs, so a leftover press must be cleared or it would
  // stop this render.
  didPressCancel_ = false;
  rendering_ = true;
  const QUrl destination = destinationURL(fileType);
  screen_.showProgress(
      [self = shared_from_this(), listen, fileType, destination] { self->startRender(listen, fileType, destination); });
}

void SBAudioFileExport::startRender(bool listen, int fileType, const QUrl& destination) {
  auto report = [self = shared_from_this(), listen, fileType, destination](const std::optional<Error>& error,
                                                                           double progress) {
    self->renderDidReport(listen, fileType, destination, error, progress);
  };
  SBVocalyneVideoView* view = screen_.compositionView();
  // Cancelled while the progress came in: nothing is started.
  if (didPressCancel_) return report(std::nullopt, 1.0);
  if (!view || destination.isEmpty()) {
    qCWarning(lcEditor) << "The audio export has no composition view or share folder";
    // Failing through the usual report, with a progress of 1.0, clears rendering_ and hides the
    // progress just as the end of a real render does.
    return report(renderError(), 1.0);
  }
  if (fileType == MultitrackFileType) {
    view->renderMultiTrackAudioToURL(destination, report);
  } else {
    view->renderAudioToURL(destination, fileType == LosslessFileType, report);
  }
}

void SBAudioFileExport::renderDidReport(bool listen, int fileType, const QUrl& destination,
                                        const std::optional<Error>& error, double progress) {
  screen_.setProgress(progress);
  // Only a report of 1.0 or more ends the render, and an error is looked at only then. Each way
  // out of startRender must lead to such a report, or rendering_ stays set and later renders are
  // dropped.
  if (progress < 1.0) return;
  rendering_ = false;
  Outcome outcome = Outcome::Finished;
  // A cancel is checked before the error, so a render that fails because it was stopped is not
  // reported as a failure.
  if (didPressCancel_) {
    outcome = Outcome::Cancelled;
    // The zip runs to its end even when cancelled; what it wrote is not the user's.
    if (!destination.isEmpty()) QFile::remove(destination.toLocalFile());
  } else if (error) {
    outcome = Outcome::Failed;
    trackAudioShare(fileType, false, audioExportFailureReason(*error));
  } else {
    kept_[fileType] = {destination, projectSound(fileType)};
  }
  screen_.hideProgress(outcome, [self = shared_from_this(), outcome, listen, fileType, destination] {
    self->renderDidEnd(outcome, listen, fileType, destination);
  });
}

// Runs once the progress is hidden. If the screen has left the window by then, a finished file is
// neither shared nor counted, but it stays kept, so the next request can share it without a
// render.
void SBAudioFileExport::renderDidEnd(Outcome outcome, bool listen, int fileType, const QUrl& destination) {
  if (outcome == Outcome::Cancelled) return;
  const auto controller = presentingScreen();
  if (!controller) return;
  if (outcome == Outcome::Failed) {
    controller->showAlertControllerOKWithTitle(
        localizedString(QStringLiteral("Share")),
        localizedString(QStringLiteral("Could not render video, please try again")));
  } else if (listen && screen_.play) {
    // Listening is not counted as a share. On a screen without a player, even a listening request
    // falls to the share sheet below.
    screen_.play(destination);
  } else {
    shareAudioWithLink(destination);
    trackAudioShare(fileType, true, {});
  }
}

// Leaves rendering_ set: the last report clears it, so no new render can start while the cancelled
// one is still winding down. A press while the progress is coming in is caught by startRender.
void SBAudioFileExport::cancel() {
  didPressCancel_ = true;
  if (!rendering_) return;
  if (SBVocalyneVideoView* view = screen_.compositionView()) view->cancelRenderVideo();
}

void SBAudioFileExport::shareAudioWithLink(const QUrl& file) {
  const auto controller = screen_.controller.lock();
  if (!controller) return;
  // A file the sheet saves keeps the name it is handed: the project's, as the videos',
  // with the format when it is not the plain mix.
  QString name = SBSavedVideoName::forWorkingProject();
  // The type is told by comparing paths. A project name of "Demo" becomes "Demo (tracks)" for the
  // zip, before translation, and stays "Demo" for the plain mix.
  if (file == destinationURL(MultitrackFileType)) name += localizedString(QStringLiteral(" (tracks)"));
  if (file == destinationURL(LosslessFileType)) name += localizedString(QStringLiteral(" (lossless)"));
  const QUrl named = SBSavedVideoName::namedForSaving(file, name);
  auto sheet = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{{named, {}}});
  if (isTablet()) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = screen_.shareSheetAnchor();
  }
  // What the user does in the sheet is not reported: the share has been counted.
  sheet->setCompletionWithItemsHandler([](const QString&, bool) {});
  controller->present(sheet, true);
}

void SBAudioFileExport::forgetRenderedFile(int fileType) {
  if (fileType >= 0 && fileType < fileTypeCount) kept_[fileType] = {};
}

// The zip of the takes stays: it is costly to make and the takes do not change.
void SBAudioFileExport::cleanAudioFiles() {
  for (const int fileType : {NormalFileType, LosslessFileType}) {
    const QUrl file = destinationURL(fileType);
    // Works from the fixed path and not from the kept entry, so a file that is no longer
    // remembered is removed too.
    if (!file.isEmpty()) QFile::remove(file.toLocalFile());
    forgetRenderedFile(fileType);
  }
}

// Builds a flat list that isKeptFileCurrent compares as a whole, so both the order and the values
// count. A new clip setting that changes the mix must be added here, or an outdated file would be
// shared as current.
QVariantList SBAudioFileExport::projectSound(int fileType) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return {};
  QVariantList sound;
  if (fileType == MultitrackFileType) {
    // The zip holds the takes as recorded, so only the takes count.
    for (const auto& clip : project->sortedClips()) sound << clip->audioURL();
    return sound;
  }
  sound << project->videoURL() << project->recordedDuration();
  for (const auto& clip : project->sortedClips()) {
    // The noise gate through its values: reading them leaves a clip that stores none as it was.
    sound << clip->audioURL() << clip->filteredAudioURL() << clip->volume() << clip->pan() << clip->pitch()
          << clip->storedPitch2400().value_or(0) << clip->reverb() << clip->echo() << clip->audioFilterType()
          << clip->audioCompression() << clip->audioEQ() << clip->noiseThreshold() << clip->noiseHeadroom()
          << clip->noiseExpansionThreshold() << clip->noiseExpansionRatio() << clip->noiseAttackTime()
          << clip->noiseReleaseTime() << clip->noiseMasterGain();
  }
  return sound;
}

// The type indexes kept_ directly, so callers must have checked its range. The file must also
// still exist on disk, since it can be removed without the entry being forgotten.
bool SBAudioFileExport::isKeptFileCurrent(int fileType) const {
  const KeptFile& kept = kept_[fileType];
  return !kept.file.isEmpty() && QFile::exists(kept.file.toLocalFile()) && kept.sound == projectSound(fileType);
}

bool SBAudioFileExport::isTablet() const {
  const auto controller = screen_.controller.lock();
  return controller && controller->traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

// Asks isViewLoaded before touching view(), so a screen whose view is not loaded counts as off
// screen.
std::shared_ptr<SBViewController> SBAudioFileExport::presentingScreen() const {
  auto controller = screen_.controller.lock();
  if (!controller || !controller->isViewLoaded() || !controller->view().window()) return nullptr;
  return controller;
}

void SBAudioFileExport::trackAudioShare(int fileType, bool shared, const QString& reason) const {
  tracker_.trackShareFunnelWithDestination(audioExportDestination, true, audioTypeName(fileType),
                                           shared ? QStringLiteral("YES") : QStringLiteral("NO"), reason);
}
