// After a share: the share-again layout with the audio offer, and the prompts that
// closing the grid may show first (review, refer a friend, follow the maker).
#include "studio/shareoptions/SBAppPostOptionsShareController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/StoreSheet.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBAudioFileOffer.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/shareoptions/SBShareLinks.h"
#include "studio/shareoptions/SBShareOptionsText.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;
using namespace SBShareOptionsText;

namespace {

// Reveals the audio offer after a share and decides what happens when the user closes the grid.
// Both share-again layouts end in revealAudioOffer, which moves the collection, fades the offer in
// and then runs the caller's last step. The close button leads to didPressDoneButton, where the
// stored rate count, the follow flags and the current sharing type pick at most one prompt. With
// no prompt due, closeGrid pops or dismisses the screen. Callbacks that need the grid later hold
// it weakly and do nothing once it is gone.
constexpr double offerFadeDuration = 0.32;
const QVariantMap shareScreen{{QStringLiteral("Screen"), QStringLiteral("Share")}};
}  // namespace

void SBAppPostOptionsShareController::computeLayoutForShareViewVertical() {
  // The sharing array is set up before the layout, and the collection reloads after the offer has
  // faded in, just before its own alpha goes to 1.
  setupSharingArray();
  mainShareView().computeLayoutForShareViewVertical();
  revealAudioOffer([](SBAppPostOptionsShareController& grid) {
    grid.optionCollectionView().reloadData();
    View::animate(0.2, [self = grid.weakSelf()] {
      if (const auto grid = self.lock()) grid->optionCollectionView().setAlpha(1);
    });
  });
}

void SBAppPostOptionsShareController::computeLayoutForShareViewDirectVideo() {
  // The collection top doubles as the sign that the offer is already out: revealAudioOffer sets
  // it, so a second outcome does not replay the fade.
  if (!handleNonSignedInShare_ ||
      mainShareView().collectionViewTop() == SBAppPostOptionsShareView::shareAgainCollectionTop) {
    return;
  }
  revealAudioOffer([](SBAppPostOptionsShareController& grid) {
    // Posted after the fade, so assistive technology is pointed at a view that is already visible.
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification,
                                                                   &grid.mainShareView_->audioShareView());
  });
}

void SBAppPostOptionsShareController::showDirectVideoOutcome(const QString& what) {
  if (!handleNonSignedInShare_) return;
  // The text is set before the reveal, and also when the offer is already out and the layout call
  // below returns early.
  mainShareView().audioShareView().showOutcome(what);
  computeLayoutForShareViewDirectVideo();
}

void SBAppPostOptionsShareController::revealAudioOffer(
    std::function<void(SBAppPostOptionsShareController&)> afterFade) {
  SBAppPostOptionsShareView& shareView = mainShareView();
  // The new top is set here but laid out inside the animation, so the collection can move while
  // the offer fades in. The offer is unhidden at alpha 0 to give the fade its starting point.
  shareView.setCollectionViewTop(SBAppPostOptionsShareView::shareAgainCollectionTop);
  shareView.audioShareView().setHidden(false);
  shareView.audioShareView().setAlpha(0);
  const auto self = weakSelf();
  View::animate(
      offerFadeDuration,
      [self] {
        const auto grid = self.lock();
        if (!grid) return;
        grid->mainShareView_->audioShareView().setAlpha(1);
        grid->mainShareView_->shareVideoLabel().setAlpha(1);
        grid->mainShareView_->layoutIfNeeded();
      },
      [self, afterFade = std::move(afterFade)](bool) {
        if (const auto grid = self.lock()) afterFade(*grid);
      });
}

void SBAppPostOptionsShareController::setCloseButton() {
  const auto self = weakSelf();
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [self](BarButtonItem&) {
                                          if (const auto grid = self.lock()) grid->didPressDoneButton();
                                        });
  close->setTintColor(Qt::white);
  navigationItem().setLeftBarButtonItem(close);
}

void SBAppPostOptionsShareController::closeGrid(Completion then) {
  // The screen that goes: the post screen that embeds the grid, or the grid itself.
  ViewController* parent = parentViewController();
  // A parent that is a navigation controller is only the stack around the grid, so the grid itself
  // is the screen. Any other parent embeds the grid and has to go with it.
  ViewController* screen = parent && !dynamic_cast<NavigationController*>(parent) ? parent : this;
  NavigationController* stack = screen->navigationController();
  // Pushed over the editor (a phone): only this screen goes, back to the editor.
  if (stack && stack->viewControllers().size() > 1) {
    stack->popViewController(true);
    // A pop takes no completion here, so the follow-up runs at once, without waiting for the
    // animation.
    if (then) then();
    return;
  }
  // In a stack of its own (a tablet): the stack goes.
  ViewController* closing = stack ? static_cast<ViewController*>(stack) : screen;
  if (ViewController* presenter = closing->presentingViewController()) return presenter->dismiss(true, std::move(then));
  // With neither a stack to pop nor a presenter to ask, nothing closes, but the follow-up still
  // runs.
  if (then) then();
}

void SBAppPostOptionsShareController::didPressDoneButton() {
  audioOffer_->close();
  auto& settings = SBVocalyneSettings::sharedSettings();
  const qint64 rateCount = settings.rateCount();
  auto& analytics = SBAppAnalytics::sharedInstance();
  // Each press shows one prompt at most and leaves the grid open behind it. From a count of 2, the
  // first press asks for a review and stores 3, the second offers the friend link and stores 4,
  // and the third gets past both tests.
  if (rateCount == 2) {
    settings.setRateCount(3);
    platform::services::StoreSheet::shared().requestReview();
    analytics.track(QStringLiteral("RequestReview"), shareScreen);
    return;
  }
  if (rateCount == 3) {
    checkReferFriend();
    analytics.track(QStringLiteral("RequestReferFriend"), shareScreen);
    settings.setRateCount(rateCount + 1);
    return;
  }
  if (!settings.didShowFollowUsOnIG() && currentSharingType_ == SBShareDestinations::Instagram) {
    // The flag is stored before the alert appears, so either answer, YES or NO, uses up the
    // invitation.
    settings.setDidShowFollowUsOnIG(true);
    const QString app = QStringLiteral("instagram://user?username=") + SBShareLinks::instagramAccountName();
    // The app's own link is used when something on the device can open it, otherwise the web page.
    return showInvitation(localized("Instagram"), localized("Follow Us on Instagram"),
                          QUrl(canOpen(app) ? app : SBShareLinks::instagramAccountWebPage()));
  }
  if (!settings.didShowSubscribeUsOnYouTube() && currentSharingType_ == SBShareDestinations::YouTube) {
    settings.setDidShowSubscribeUsOnYouTube(true);
    return showInvitation(localized("YouTube"), localized("Subscribe to us on YouTube"),
                          QUrl(SBShareLinks::youTubeChannelPage()));
  }
  closeGrid();
}

void SBAppPostOptionsShareController::checkReferFriend() {
  auto alert = AlertController::make(localized("Support Us Please!"), localized("Share Vocalyne with a Friend PLEASE!"),
                                     AlertController::Style::Alert);
  // Cancel has no handler: the alert goes and the grid stays open.
  alert->addAction(AlertAction::make(localized("Cancel"), AlertAction::Style::Cancel));
  const auto self = weakSelf();
  alert->addAction(AlertAction::make(localized("OK"), AlertAction::Style::Default, [self](AlertAction&) {
    const auto grid = self.lock();
    if (!grid) return;
    grid->presentShareSheet(QUrl(SBShareLinks::referFriendLink()), [](const QString& activityType, bool completed) {
      // A share sheet that was closed without sharing is not counted. The request itself is
      // tracked by didPressDoneButton.
      if (!completed) return;
      SBAppAnalytics::sharedInstance().track(QStringLiteral("AfterShareReferFriend"),
                                             {{QStringLiteral("ActivityType"), activityType}});
    });
  }));
  present(alert, true);
}

void SBAppPostOptionsShareController::showInvitation(const QString& title, const QString& message, const QUrl& link) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  const auto self = weakSelf();
  alert->addAction(AlertAction::make(localized("YES"), AlertAction::Style::Default, [self, link](AlertAction&) {
    const auto grid = self.lock();
    if (!grid) return;
    // The link opens as the follow-up of closeGrid, so the screen is told to go before another
    // application comes forward.
    grid->closeGrid([self, link] {
      if (const auto grid = self.lock()) grid->openApplicationWithLink(link);
    });
  }));
  alert->addAction(AlertAction::make(localized("NO"), AlertAction::Style::Cancel, [self](AlertAction&) {
    if (const auto grid = self.lock()) grid->closeGrid();
  }));
  present(alert, true);
}

void SBAppPostOptionsShareController::openApplicationWithLink(const QUrl& link) {
  // Asking first lets a link that nothing can open end in an alert instead of a silent failure.
  if (Application::shared().canOpenURL(link)) return Application::shared().openURL(link);
  showAlertControllerOKWithTitle(localized("Cannot open link"), localized("Please try again later"));
}
