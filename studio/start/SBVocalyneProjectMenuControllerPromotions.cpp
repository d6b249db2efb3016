// The start menu's promotions of the maker's other apps: the video card offered once
// per run, and the collage app's button and promotion sheet.
#include "studio/start/SBVocalyneProjectMenuController.h"

#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/StoreProductViewController.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/start/SBPromotedAppStorePages.h"
#include "studio/start/SBVideoAppAdView.h"
#include "studio/start/SBVocalyneProjectView.h"

#include <QUrl>

using namespace platform::ui;

namespace {
// Touched on the main thread only.
bool appAdChecked = false;

void markBlendoraShown() { SBVocalyneSettings::sharedSettings().setDidShowBlendoraAd(true); }
void markLentrixShown() { SBVocalyneSettings::sharedSettings().setDidShowLentrixAd(true); }
}  // namespace

void SBVocalyneProjectMenuController::resetAppAdCheck() { appAdChecked = false; }

void SBVocalyneProjectMenuController::trackAppInstalled() {
  SBAppAnalytics::sharedInstance().checkAppsInstalled();
  if (!SBVocalyneSettings::sharedSettings().didCompleteOnboard()) return;
  Application::shared().setApplicationIconBadgeNumber(0);
}

void SBVocalyneProjectMenuController::checkShowAppAd() {
  if (std::exchange(appAdChecked, true)) return;
  auto& settings = SBVocalyneSettings::sharedSettings();
  const auto multiCam = SBHostServices::hooks().isMultiCamSupported;
  const bool blendoraFits = multiCam && multiCam();
  if (blendoraFits && checkShowAppAd(QStringLiteral("blendora://"), SBVideoAppAdView::Blendora,
                                     settings.didShowBlendoraAd(), markBlendoraShown)) {
    return;
  }
  checkShowAppAd(QStringLiteral("lentrix://"), SBVideoAppAdView::Lentrix, settings.didShowLentrixAd(),
                 markLentrixShown);
}

bool SBVocalyneProjectMenuController::checkShowAppAd(const QString& scheme, int adType, bool shown,
                                                     void (*markShown)()) {
  if (shown || Application::shared().canOpenURL(QUrl(scheme))) return false;
  projectView().videoAppAdView().setupPlayerView(adType);
  projectView().showVideoAppAd(true, [markShown](bool) { markShown(); });
  return true;
}

void SBVocalyneProjectMenuController::didPressDownloadVideoAppAd() {
  switch (projectView().videoAppAdView().adTypeToDisplay()) {
    case SBVideoAppAdView::Blendora:
      showAppStoreSheet(QStringLiteral("ShowedBlendoraAppStoreFromMainMenu"), SBPromotedAppStorePages::blendora());
      break;
    case SBVideoAppAdView::Lentrix:
      showAppStoreSheet(QStringLiteral("ShowedLentrixAppStoreFromMainMenu"), SBPromotedAppStorePages::lentrix());
      break;
    default:
      break;
  }
}

void SBVocalyneProjectMenuController::showAppStoreSheet(
    const QString& event, const std::shared_ptr<platform::ui::StoreProductViewController>& store) {
  SBAppAnalytics::sharedInstance().track(event, {});
  present(store, true, [this] { projectView().showVideoAppAd(false, {}); });
}

void SBVocalyneProjectMenuController::didPressVideoAppAdFinish() { projectView().showVideoAppAd(false, {}); }

void SBVocalyneProjectMenuController::didPressShowQuadlume() {
  SBVocalyneSettings::sharedSettings().setDidShowQLMAd(true);
  SBAppAnalytics::sharedInstance().track(QStringLiteral("ReferralQLMQShowVideo"), {});
  SBPromotedAppStorePages::presentQuadlume(*this);
}

void SBVocalyneProjectMenuController::restoreBarButtons() {
  navigationItem().setLeftBarButtonItem(leftCancelBarButtonItem_);
  navigationItem().setRightBarButtonItem(rightBarButtonSettingsItem_);
}

void SBVocalyneProjectMenuController::sbVocalyneProjectStitchInfoViewDidFinish(SBVocalyneProjectStitchInfoView&) {
  restoreBarButtons();
  SBAppAnalytics::sharedInstance().track(QStringLiteral("ReferralQLMQShowAppStore"), {});
  SBPromotedAppStorePages::presentQuadlume(*this);
}

void SBVocalyneProjectMenuController::sbVocalyneProjectStitchInfoViewDidCancel(SBVocalyneProjectStitchInfoView&) {
  restoreBarButtons();
}
