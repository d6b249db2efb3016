/*
 * Runs the first-start pages with one page controller alive in the container at a time. Swipes,
 * arrow keys and the dots all end in scrollToPageAtIndex, which builds the wanted page, swaps it
 * for the old one and fades between the dots and "Try It". "Try It" goes straight to finish; a
 * successful sign-in gets there at once or by way of the permission card's answer. finish
 * dismisses the screen and calls the delegate only from the dismissal's completion, so the
 * delegate and the waiting post id have to be set before then.
 */
#include "studio/start/SBOnboardPageViewController.h"

#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/GradientLayer.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/start/SBVocalyneOnboardPages.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

constexpr double fadeSeconds = 0.32;
const QString onboardEvent = QStringLiteral("OnboardAccount");

// The onboarding's background: black at the top, the app's red from three quarters
// down; it lays out the pages, their dots, "Try It" and the permission card, and
// turns the pages with the left and right arrow keys.
class SBOnboardBackView : public View {
 public:
  SBOnboardBackView() : gradient_(std::make_shared<GradientLayer>()) {
    gradient_->setColors({Qt::black, sbAppRedColor()});
    gradient_->setStartPoint({0.5, 0});
    gradient_->setEndPoint({0.5, 0.75});
    layer().addSublayer(gradient_);
  }
  std::function<void()> layout;
  std::function<void(int step)> turnPage;

  void layoutSubviews() override {
    View::layoutSubviews();
    // The gradient is a bare layer beside the subviews, so its size and position are renewed by
    // hand on each layout pass.
    gradient_->setBounds(bounds());
    gradient_->setPosition(bounds().center());
    if (layout) layout();
  }

  bool keyPressed(Qt::Key key) override {
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    // Unlike layout, turnPage is called without a test for being set, so it must be assigned
    // before the view can receive keys; loadView does this right after adding the subviews.
    turnPage(key == Qt::Key_Left ? -1 : 1);
    return true;
  }

 private:
  std::shared_ptr<GradientLayer> gradient_;
};

// The sign-in page's header, background picture and movie, each only when shipped.
QVariantMap getHeaderDictionary() {
  const auto& bundle = platform::foundation::Bundle::main();
  QVariantMap header{{QStringLiteral("headerTitleString"), QStringLiteral("Vocalyne")},
                     {QStringLiteral("headerSubtitleString"),
                      localizedString(QStringLiteral("Sign into Vocalyne to save, re-edit your projects, and connect "
                                                     "with other musicians"))},
                     {QStringLiteral("hidesCloseButton"), true}};
  const auto addResource = [&](const QString& key, const QString& name, const QString& extension) {
    const QString path = bundle.pathForResource(name, extension);
    if (!path.isEmpty()) header.insert(key, QUrl::fromLocalFile(path));
  };
  addResource(QStringLiteral("headerIconURL"), QStringLiteral("VocalyneMicrophone"), QStringLiteral("png"));
  addResource(QStringLiteral("backgroundImageURL"), QStringLiteral("OnboardAppMov"), QStringLiteral("png"));
  addResource(QStringLiteral("backgroundMovieURL"), QStringLiteral("OnboardAppMovie"), QStringLiteral("m4v"));
  return header;
}

AttributedString getHeaderString() {
  AttributedString header(localizedString(QStringLiteral("Enable Notifications")), sbAppBoldFontWithSize(16),
                          Qt::white);
  // The newline opens the second run, so title and explanation form one string in two fonts.
  header.append(QStringLiteral("\n") + localizedString(QStringLiteral("Get notified for likes, follows, "
                                                                      "collaborations, and when you get featured!")),
                sbAppMediumFontWithSize(14), Qt::white);
  return header;
}

// Notifications count as allowed once this device was registered for pushes before.
bool notificationsAllowed() { return !SBVocalyneSettings::sharedSettings().pushToken().isEmpty(); }

}  // namespace

std::shared_ptr<SBOnboardPageViewController> SBOnboardPageViewController::create() {
  // The constructor is private, which std::make_shared could not call; hence the plain new.
  return std::shared_ptr<SBOnboardPageViewController>(new SBOnboardPageViewController());
}

void SBOnboardPageViewController::loadView() {
  auto back = std::make_shared<SBOnboardBackView>();
  pageContainerView_ = std::make_shared<View>();
  pageContainerView_->setBackgroundColor(Qt::transparent);
  pageControl_ = std::make_shared<PageControl>();
  tryButton_ = std::make_shared<Button>();
  permissionView_ = SBAppPermissionView::createWithStandardRows();
  // The four pointers have different types, so the list's element type is spelled out; a bare
  // braced list would not compile here.
  for (const std::shared_ptr<View>& view :
       std::initializer_list<std::shared_ptr<View>>{pageContainerView_, pageControl_, tryButton_, permissionView_}) {
    back->addSubview(view);
  }
  back->turnPage = [this](int step) { turnPage(step); };
  // The view is captured as a raw pointer because it stores this function itself: a shared pointer
  // would make the view own itself and never be freed. The first layout may come before a page
  // exists, hence the test of page_.
  back->layout = [this, back = back.get()] {
    const QRectF area = back->bounds();
    pageContainerView_->setFrame(area);
    if (page_) page_->view().setFrame(pageContainerView_->bounds());
    pageControl_->setFrame({0, area.height() - 56, area.width(), 36});
    // The button and the dots share one center line, 38 above the bottom edge. In an area 800 high
    // the dots span 744 to 780 and the button 740 to 784, both centered on 762, which is why only
    // one of the two is made visible at a time.
    tryButton_->setFrame({(area.width() - 160) / 2, area.height() - 60, 160, 44});
    const QSizeF card = permissionView_->intrinsicContentSize();
    permissionView_->setFrame(
        {(area.width() - card.width()) / 2, (area.height() - card.height()) / 2, card.width(), card.height()});
  };
  setView(back);
}

void SBOnboardPageViewController::viewDidLoad() {
  tryButton_->titleLabel().setFont(sbAppMediumFontWithSize(16));
  tryButton_->setTitleColor(Qt::white);
  tryButton_->setTitle(localizedString(QStringLiteral("Try It")));
  tryButton_->addAction(TouchUpInside, [this](Control&) { didPressTryButton(); });
  tryButton_->setAlpha(0);
  permissionView_->setPermissionViewWithTitle(getHeaderString());
  permissionView_->setPermissionViewWithButtons(
      {QVariantMap{{SBAppPermissionView::buttonTitleKey, localizedString(QStringLiteral("Enable Notifications"))},
                   {SBAppPermissionView::buttonImageKey, QStringLiteral("EnableNotification")}}});
  permissionView_->setPermissionDelegate(this);
  // showPermissionView takes the hidden state as its sign that the card is not up yet, so the card
  // must start hidden.
  permissionView_->setHidden(true);
  pageControl_->setNumberOfPages(pageCount);
  pageControl_->addAction(ValueChanged, [this](Control&) { scrollToPageAtIndex(pageControl_->currentPage()); });
  // Pages follow the finger: a swipe to the left brings the next page, one to the right the
  // previous.
  for (const auto& [direction, step] :
       {std::pair{SwipeGestureRecognizer::Left, 1}, std::pair{SwipeGestureRecognizer::Right, -1}}) {
    // step is copied by an init-capture because C++17 does not let a lambda capture a structured
    // binding by name.
    auto swipe = std::make_shared<SwipeGestureRecognizer>([this, step = step](GestureRecognizer&) { turnPage(step); });
    swipe->setDirection(direction);
    pageContainerView_->addGestureRecognizer(swipe);
  }
  // Comes last because it uses the container, the dots and the button set up above.
  scrollToPageAtIndex(0);
}

// Each call builds a new controller, so returning to a page starts it afresh instead of restoring
// its earlier state. Any index but 0 and 1 gives the sign-in page.
std::shared_ptr<ViewController> SBOnboardPageViewController::makePage(int index) {
  if (index == 0) return std::make_shared<SBVocalyneOnboardPageOneController>();
  if (index == 1) return std::make_shared<SBVocalyneOnboardPageTwoController>();
  auto signIn = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(
      getHeaderDictionary(), [this](const SBSonbrixLoginResult& result) { didFinishSignIn(result); });
  // Takes "Try It" away at once, without the fade that a page change uses.
  signIn->setCompletedInitialSignUpBlock([this](bool) { tryButton_->setAlpha(0); });
  return signIn;
}

void SBOnboardPageViewController::turnPage(int step) {
  const int next = currentPage_ + step;
  // A step past either end is dropped here, not left to the clamp in scrollToPageAtIndex: from
  // page 0 a step of -1 would be clamped back to 0 and rebuild the page already showing.
  if (next >= 0 && next < pageCount) scrollToPageAtIndex(next);
}

void SBOnboardPageViewController::scrollToPageAtIndex(int index) {
  // Loads the view if it is not loaded yet, so that the container, dots and button exist even when
  // a page is asked for before the onboarding shows.
  view();
  // Out-of-range indexes go to the nearest end: 5 becomes 2, -1 becomes 0.
  currentPage_ = std::clamp(index, 0, signInPage);
  // While the onboarding shows, the pages appear and disappear as they change.
  const bool shown = isVisible();
  // leaving holds on to the old page until the function returns; without it the controller could
  // be destroyed before its disappearance has been ended below.
  const auto leaving = std::exchange(page_, makePage(currentPage_));
  // Both transitions begin before the views are moved and end after, so each page hears that it
  // will change while the hierarchy is still the old one, and that it did once the new one stands.
  if (shown && leaving) leaving->beginAppearanceTransition(false, false);
  if (shown) page_->beginAppearanceTransition(true, false);
  if (leaving) {
    leaving->view().removeFromSuperview();
    leaving->removeFromParentViewController();
  }
  addChildViewController(page_);
  page_->view().setFrame(pageContainerView_->bounds());
  pageContainerView_->addSubview(page_->viewPointer());
  if (shown && leaving) leaving->endAppearanceTransition();
  if (shown) page_->endAppearanceTransition();
  pageControl_->setCurrentPage(currentPage_);
  // "Try It" only beside the sign-in page, the dots only on the others.
  const bool onSignIn = currentPage_ == signInPage;
  // The two cross-fade in the same place; between the first two pages the targets equal the
  // present values and nothing visibly changes.
  Animator::shared().animate(fadeSeconds,
                             [this, onSignIn] {
                               tryButton_->setAlpha(onSignIn ? 1 : 0);
                               pageControl_->setAlpha(onSignIn ? 0 : 1);
                             },
                             {});
}

void SBOnboardPageViewController::didPressTryButton() {
  SBAppAnalytics::sharedInstance().track(onboardEvent, {{QStringLiteral("Login"), QStringLiteral("SKIP")},
                                                        {QStringLiteral("ScreenSignUp"), QStringLiteral("Onboard")}});
  SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true);
  // Skipping the sign-in still registers for pushes, without showing the card. No introduction is
  // asked for, since that belongs to a sign-in.
  finish(Pushes::Register, false);
}

void SBOnboardPageViewController::didFinishSignIn(const SBSonbrixLoginResult& result) {
  // A failed sign-in leaves everything as it was, with the page still up for another try.
  if (!result.loginSuccess) return;
  // Set before the card is answered, so leaving the app while the card shows still counts as
  // having completed the onboarding.
  SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true);
  // Kept in a member because finish may run only later, from the card's answer, when this result
  // is no longer at hand.
  isNewAccountCheck_ = result.wasNewSignIn;
  if (notificationsAllowed()) {
    finish(Pushes::Unchanged, true);
  } else {
    showPermissionView();
  }
  SBAppAnalytics::sharedInstance().track(
      onboardEvent,
      {{QStringLiteral("Login"), result.wasNewSignIn ? QStringLiteral("NEWUSER") : QStringLiteral("CURRENTUSER")},
       {QStringLiteral("ScreenSignUp"), QStringLiteral("Onboard")}});
  SBAppAnalytics::sharedInstance().setSonbrixID(result.userProfileID);
}

void SBOnboardPageViewController::showPermissionView() {
  // A second sign-in report while the card is up must not restart its entrance.
  if (!permissionView_->isHidden()) return;
  permissionView_->setAlpha(0);
  permissionView_->setTransform(QTransform::fromScale(0.9, 0.9));
  permissionView_->setHidden(false);
  // Nothing turns the touches on again, because either answer to the card closes the whole screen.
  pageContainerView_->setUserInteractionEnabled(false);
  Animator::shared().animate(0.2,
                             [this] {
                               permissionView_->setAlpha(1);
                               permissionView_->setTransform(QTransform());
                               pageContainerView_->setAlpha(0.5);
                             },
                             {});
}

// Activity pushes are switched on only by enabling: a person who switched them off
// keeps them off whatever they answer here.
void SBOnboardPageViewController::sbAppPermissionViewDidSelectButton(qint64 index) {
  // Any index other than the cancel button's counts as enabling. The introduction is always asked
  // for here, as the card appears only after a sign-in.
  const bool enable = index != SBAppPermissionView::cancelButtonIndex;
  if (enable) SBSettings::sharedInstance().setActivityPushShowSonbrix(true);
  finish(enable ? Pushes::Register : Pushes::Declined, true);
}

void SBOnboardPageViewController::finish(Pushes pushes, bool introduce) {
  // The delegate outlives the screen, which may be gone when the dismissal completes.
  auto* delegate = delegate_;
  // Copied now so that the completion needs nothing from this object; a post id set after this
  // point is not handed on.
  const QString waiting = waitingCollabString_;
  const bool isNewAccount = isNewAccountCheck_;
  dismiss(true, [delegate, waiting, isNewAccount, pushes, introduce] {
    // Stands before the delegate test, so a refusal is recorded even when no delegate is set.
    if (pushes == Pushes::Declined) SBAppAnalytics::sharedInstance().setPushEnabled(false);
    if (!delegate) return;
    if (pushes == Pushes::Register) delegate->onboardingRegistersForNotifications();
    // Called even with an empty id. A new account with no post waiting gives an empty id here,
    // then an introduction with true and false.
    delegate->onboardingHandsOnCollaboration(waiting);
    if (introduce) delegate->onboardingChecksTopUserDisplay(isNewAccount, !waiting.isEmpty());
  });
}
