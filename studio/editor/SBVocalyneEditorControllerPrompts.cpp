// The editor's after-work prompts: the review request, refer a friend and the
// promotion of the maker's collage app.
#include "studio/editor/SBVocalyneEditorController.h"

#include "platform/foundation/Localization.h"
#include "platform/services/StoreSheet.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/start/SBPromotedAppStorePages.h"
#include "studio/start/SBVocalyneProjectStitchInfoView.h"

#include <QUrl>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Store addresses; build configuration, as in the start menu.
const QString referFriendPage =
    QStringLiteral("https://apps.vocalyne.example/app/vocalyne/id1000000000?pt=1000001&ct=ReferFriend&mt=8");
// Used only to ask whether the device can open this scheme; if it can, the promotion is not shown.
const QString quadlumeScheme = QStringLiteral("quadlume://");
const QString screenKey = QStringLiteral("Screen");
const QString editorScreen = QStringLiteral("Editor");

// The rate count moves on from these values; other subsystems set and reset it.
constexpr qint64 askReviewCount = 2;
// The middle step: the review request leaves this value behind, and the next call that finds it
// asks for the referral and moves on to 4.
constexpr qint64 askReferralCount = 3;
constexpr qint64 doneAskingCount = 4;
}  // namespace

// Shows at most one prompt a call. Starting from a count of 2, the first call requests a review
// and stores 3, the second offers the referral and stores 4. At 4, or at any other count, only the
// promotion remains, and it needs at least two shared projects and an unset flag.
void SBVocalyneEditorController::showRateAppView() {
  auto& settings = SBVocalyneSettings::sharedSettings();
  auto& analytics = SBAppAnalytics::sharedInstance();
  if (settings.rateCount() == askReviewCount) {
    settings.setRateCount(askReferralCount);
    platform::services::StoreSheet::shared().requestReview();
    analytics.track(QStringLiteral("RequestReview"), {{screenKey, editorScreen}});
  } else if (settings.rateCount() == askReferralCount) {
    checkReferFriend();
    analytics.track(QStringLiteral("RequestReferFriend"), {{screenKey, editorScreen}});
    settings.setRateCount(doneAskingCount);
  } else if (settings.sharedProjectCount() > 1 && !settings.didShowQLMAd()) {
    // Set before the scheme is checked, so a device that already has the app uses up the promotion
    // too and is not checked again while the flag stands.
    settings.setDidShowQLMAd(true);
    if (!Application::shared().canOpenURL(QUrl(quadlumeScheme))) showQuadlumeAd();
  }
}

// Cancel only closes the alert. OK opens the share sheet with the referral page as its single
// item.
void SBVocalyneEditorController::checkReferFriend() {
  auto alert = AlertController::make(localizedString(QStringLiteral("Support Us Please!")),
                                     localizedString(QStringLiteral("Share Vocalyne with a Friend PLEASE!")),
                                     AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default, [this](AlertAction&) {
        auto sheet = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{{QUrl(referFriendPage), {}}});
        // On a tablet the sheet is a popover and gets an anchor, a 42-point square near the middle
        // of the view. In a view of 768 by 1024 it starts at 362, 490.
        if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad) {
          const QRectF area = view().bounds();
          sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
          sheet->popoverAnchor() = {viewPointer(), {area.width() / 2 - 22, area.height() / 2 - 22, 42, 42}};
        }
        // A sheet closed without sharing is not tracked.
        sheet->setCompletionWithItemsHandler([](const QString& activityType, bool completed) {
          if (!completed) return;
          SBAppAnalytics::sharedInstance().track(QStringLiteral("AfterShareReferFriend"),
                                                 {{QStringLiteral("ActivityType"), activityType}});
        });
        present(sheet, true);
      }));
  present(alert, true);
}

// The modes are chosen before the text is set up and the label's height computed, and layout is
// forced while the sheet is still hidden. It is then unhidden at alpha 0, so the fade starts from
// its final size.
void SBVocalyneEditorController::showQuadlumeAd() {
  SBVocalyneSettings::sharedSettings().setDidShowQLMAd(true);
  SBAppAnalytics::sharedInstance().track(QStringLiteral("ReferralQLMQShowVideoFromEditor"), {});
  SBVocalyneProjectStitchInfoView& sheet = mainEditorView().projectInfoView();
  sheet.setShowTextMode(false);
  sheet.setShowEditorPopupMode(true);
  // Brings the user's answer back to the two callbacks below.
  sheet.setStitchInfoDelegate(this);
  sheet.setupTextToDisplay();
  sheet.computeHeightConstraintForInfoLabel();
  mainEditorView().setNeedsLayout();
  mainEditorView().layoutIfNeeded();
  sheet.setHidden(false);
  sheet.setAlpha(0);
  // Both bar buttons go while the sheet is up; each of the callbacks puts them back.
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setRightBarButtonItem(nullptr);
  SBVocalyneEditorView::animate(SBVocalyneEditorView::overlayDuration, [&sheet] {
    sheet.setupVideoPlayer();
    sheet.setAlpha(1);
  });
}

// The bar buttons are restored before the store page is presented, so the editor is complete again
// when that page closes.
void SBVocalyneEditorController::sbVocalyneProjectStitchInfoViewDidFinish(SBVocalyneProjectStitchInfoView&) {
  setShareButton();
  setCancelToFeedButton();
  SBAppAnalytics::sharedInstance().track(QStringLiteral("ReferralQLMQShowAppStoreFromEditor"), {});
  SBPromotedAppStorePages::presentQuadlume(*this);
}

// Declining restores the same two buttons and tracks nothing.
void SBVocalyneEditorController::sbVocalyneProjectStitchInfoViewDidCancel(SBVocalyneProjectStitchInfoView&) {
  setShareButton();
  setCancelToFeedButton();
}
