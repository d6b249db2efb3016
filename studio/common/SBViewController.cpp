/*
 * Gives the studio's screens common answers for orientation and status bar, and groups of
 * observers that a screen switches on and off. observe() routes a notice to one of the screen's
 * handlers, and each group keeps its observation in a member, so emptying that member switches the
 * group off. Network monitoring adds a monitor whose status is copied into appNetworkStatus at the
 * start and after each change notice.
 */
#include "studio/common/SBViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Keyboard.h"

using platform::foundation::Notification;
using platform::foundation::NotificationCenter;
using platform::ui::Application;
namespace Keyboard = platform::ui::Keyboard;

SBViewController::SBViewController(FromStoryboard) {
  navigationItem().setBackBarButtonItem(
      platform::ui::BarButtonItem::withTitle(QStringLiteral(" "), platform::ui::BarButtonItem::Style::Plain, {}));
}

unsigned SBViewController::supportedInterfaceOrientations() const {
  using namespace platform::ui;
  return OrientationPortrait | OrientationLandscapeLeft | OrientationLandscapeRight;
}

bool SBViewController::shouldAutorotateToInterfaceOrientation(unsigned) const { return true; }

platform::ui::StatusBarStyle SBViewController::preferredStatusBarStyle() const {
  return platform::ui::StatusBarStyle::LightContent;
}

// Calling a virtual handler through a member pointer reaches the subclass's override, so
// overriding is enough to receive the notice. The closure holds a bare `this`, so the returned
// observation must not outlive the screen; keeping it in a member ensures that.
platform::foundation::Observation SBViewController::observe(const QString& name, Handler handler) {
  return NotificationCenter::defaultCenter().addObserver(
      name, nullptr, nullptr, [this, handler](const Notification& n) { (this->*handler)(n); });
}

// An override that does not call this one leaves keyboardShown unchanged.
void SBViewController::keyboardWillShow(const Notification&) {
  if (!keyboardShown) keyboardShown = true;
}

void SBViewController::keyboardDidShow(const Notification&) {}

void SBViewController::keyboardWillHide(const Notification&) { keyboardShown = false; }

void SBViewController::registerForKeyboardNotifications() {
  // The list is appended to, so without this a second registration would run each handler twice.
  // The single observers below are simply assigned over.
  keyboardObservers_.clear();
  keyboardObservers_.push_back(observe(Keyboard::willShowNotification, &SBViewController::keyboardWillShow));
  keyboardObservers_.push_back(observe(Keyboard::didShowNotification, &SBViewController::keyboardDidShow));
  keyboardObservers_.push_back(observe(Keyboard::willHideNotification, &SBViewController::keyboardWillHide));
}

void SBViewController::unRegisterForKeyboardNotifications() { keyboardObservers_.clear(); }

void SBViewController::registerForAppActiveNotification() {
  activeObserver_ = observe(Application::didBecomeActiveNotification, &SBViewController::applicationDidBecomeActive);
}
void SBViewController::unRegisterForAppActiveNotification() { activeObserver_.reset(); }

void SBViewController::registerForAppBackgroundNotification() {
  backgroundObserver_ =
      observe(Application::didEnterBackgroundNotification, &SBViewController::applicationDidEnterBackground);
}
void SBViewController::unRegisterForAppBackgroundNotification() { backgroundObserver_.reset(); }

void SBViewController::registerForAppWillForegroundNotification() {
  willForegroundObserver_ =
      observe(Application::willEnterForegroundNotification, &SBViewController::applicationWillForeground);
}
void SBViewController::unRegisterForAppWillForegroundNotification() { willForegroundObserver_.reset(); }

void SBViewController::registerForAppWillResignActiveNotification() {
  willResignActiveObserver_ =
      observe(Application::willResignActiveNotification, &SBViewController::applicationWillResignActive);
}
void SBViewController::unRegisterForAppWillResignActiveNotification() { willResignActiveObserver_.reset(); }

void SBViewController::appUpdateReachabilityNotice() {
  appNetworkStatus =
      checkAppReachability ? checkAppReachability->currentReachabilityStatus() : SBNetworkStatus::NotReachable;
}

void SBViewController::appReachabilityChanged(const Notification&) { appUpdateReachabilityNotice(); }

// The observer is in place before the monitor starts, so an early notice is not missed. The status
// is then read once by hand, because notices come only on a change. The monitor is kept for later
// calls; if it could not be made, the next call tries again.
void SBViewController::appCheckNetworkAvailability() {
  if (!checkAppReachability) checkAppReachability = SBNetworkReachability::reachabilityForInternetConnection();
  reachabilityObserver_ =
      observe(kSBNetworkAppReachabilityChangedNotification, &SBViewController::appReachabilityChanged);
  if (checkAppReachability) checkAppReachability->startNotifer();
  appUpdateReachabilityNotice();
}

// The monitor and the last status are kept, so currentNetworkStatus() goes on answering with the
// value from before the stop.
void SBViewController::appStopCheckNetworkAvailability() {
  reachabilityObserver_.reset();
  if (checkAppReachability) checkAppReachability->stopNotifer();
}

void SBViewController::showAlertControllerOKWithTitle(const QString& title, const QString& message) {
  using namespace platform::ui;
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(platform::foundation::Localization::localizedString(QStringLiteral("OK")),
                                     AlertAction::Style::Cancel));
  present(alert, true);
}
