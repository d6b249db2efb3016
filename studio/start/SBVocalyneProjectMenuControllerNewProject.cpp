// The start menu's road to a new project: the questions asked before the working
// project is replaced, and what each answer does.
#include "studio/start/SBVocalyneProjectMenuController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/start/SBVocalyneProjectView.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
QString menuText(const char* key) { return localizedString(QString::fromLatin1(key)); }
}  // namespace

void SBVocalyneProjectMenuController::didSelectNewVideo() { startNewProject(showFrameMenuSegue); }

void SBVocalyneProjectMenuController::didSelectSearchForSongVideo() { startNewProject(showSongSearchSegue); }

void SBVocalyneProjectMenuController::startNewProject(const QString& segue) {
  projectView().showVideoAppAd(false, {});
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) {
    performSegue(segue);
    return;
  }
  const bool replaceOnly = project->sonbrixURL().isValid() || assetHasAllGridsFilled() || projectEmpty();
  if (replaceOnly) return confirmReplacingWorkingProject(segue);
  auto alert = AlertController::make(
      menuText("New Project"),
      menuText("Your current project is unfinished. Save this project to your profile and finish it later?"),
      AlertController::Style::Alert);
  // Its takes go for good: Delete asks once more.
  alert->addAction(AlertAction::make(menuText("Delete"), AlertAction::Style::Destructive,
                                     [this, segue](AlertAction&) { confirmReplacingWorkingProject(segue); }));
  alert->addAction(AlertAction::make(menuText("Save"), AlertAction::Style::Default,
                                     [this](AlertAction&) { saveProjectForLater(); }));
  alert->addAction(AlertAction::make(menuText("Cancel"), AlertAction::Style::Cancel));
  present(alert, true);
}

void SBVocalyneProjectMenuController::confirmReplacingWorkingProject(const QString& segue) {
  auto alert = AlertController::make(
      menuText("New Project"),
      menuText("This will remove your current project and start a new one, do you want to continue?"),
      AlertController::Style::Alert);
  alert->addAction(AlertAction::make(menuText("Cancel"), AlertAction::Style::Cancel));
  alert->addAction(AlertAction::make(menuText("YES"), AlertAction::Style::Destructive,
                                     [this, segue](AlertAction&) { replaceWorkingProject(segue); }));
  present(alert, true);
}

void SBVocalyneProjectMenuController::replaceWorkingProject(const QString& segue) {
  SBVocalyneAsset::discardExistingProject();
  resetMusicAttributes();
  if (const auto reset = SBHostServices::hooks().resetWatermarkForNewProject) reset();
  performSegue(segue);
}

void SBVocalyneProjectMenuController::saveProjectForLater() {
  if (SBHostServices::signedInUser().isNull()) {
    requestSaveLogin_ = true;
    performSegue(showLoginCollabSegue);
    return;
  }
  if (const auto save = SBHostServices::hooks().saveForLater) save(*this);
}

void SBVocalyneProjectMenuController::resetMusicAttributes() {
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setMusicSongURL({});
  settings.setMusicAlbumArtURL({});
  settings.setMusicPlayOnRecord(false);
  settings.setMusicStartTime(0);
  settings.setMusicVolume(1.0);
}

void SBVocalyneProjectMenuController::alertViewDidDismiss(const QString& title, const QString& buttonTitle,
                                                          const QVariantMap& makeDictionary) {
  if (title != menuText("New Project") || buttonTitle != menuText("YES")) return;
  SBVocalyneAsset::discardExistingProject();
  resetMusicAttributes();
  setFrameMakeDictionary(makeDictionary);
  performSegue(showEditorSegue);
  if (const auto reset = SBHostServices::hooks().resetWatermarkForNewProject) reset();
}
