/*
 * Routes platform notices to overridable hooks and gathers the ends of the screen's flow into one
 * stream. Each register call puts an observation into a map keyed by the notice's name, and
 * unregistering erases it. The three finishing calls push a wrapped signal into `outcomes_`, which
 * `resultSignal` unwraps for its subscriber.
 */
#include "SonbrixKit/social/screens/SBBaseViewController.h"

#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/DeviceScreen.h"

using platform::foundation::Error;
using platform::foundation::NotificationCenter;
using platform::reactive::Signal;
using platform::ui::Application;
namespace Keyboard = platform::ui::Keyboard;

SBBaseViewController::SBBaseViewController() {
  // A screen pushed over this one shows only the back arrow.
  navigationItem().setBackBarButtonItem(
      platform::ui::BarButtonItem::withTitle(QStringLiteral(" "), platform::ui::BarButtonItem::Style::Plain, {}));
}

SBBaseViewController::~SBBaseViewController() = default;

unsigned SBBaseViewController::supportedInterfaceOrientations() const {
  using namespace platform::ui;
  if (!platform::ui::DeviceScreen::main().padIdiom) return OrientationPortrait;
  return OrientationPortrait | OrientationPortraitUpsideDown | OrientationLandscapeLeft | OrientationLandscapeRight;
}

platform::ui::StatusBarStyle SBBaseViewController::preferredStatusBarStyle() const {
  return platform::ui::StatusBarStyle::LightContent;
}

// The map holds one observation per name, so registering twice replaces the first instead of
// adding a second. The callback keeps a plain `this`; holding the observations as a member ties
// them to the screen's lifetime. The hook is called through a member pointer, so a subclass's
// override of a virtual hook runs.
void SBBaseViewController::observe(const QString& name, Hook hook) {
  observations_[name] = NotificationCenter::defaultCenter().addObserver(
      name, nullptr, nullptr, [this, hook](const Notification& notification) { (this->*hook)(notification); });
}

void SBBaseViewController::stopObserving(const QString& name) { observations_.erase(name); }

void SBBaseViewController::registerForKeyboardNotifications() {
  observe(Keyboard::willShowNotification, &SBBaseViewController::keyboardWillShow);
  observe(Keyboard::didShowNotification, &SBBaseViewController::keyboardDidShow);
  observe(Keyboard::willHideNotification, &SBBaseViewController::keyboardWillHide);
}

// `keyboardShown_` keeps its last value after this, since just the show and hide hooks change it.
void SBBaseViewController::unRegisterForKeyboardNotifications() {
  for (const QString& name :
       {Keyboard::willShowNotification, Keyboard::didShowNotification, Keyboard::willHideNotification})
    stopObserving(name);
}

// An override must call this one, or `keyboardShown()` stops following the keyboard.
void SBBaseViewController::keyboardWillShow(const Notification&) { keyboardShown_ = true; }

void SBBaseViewController::keyboardDidShow(const Notification&) {}

// Cleared as hiding begins, so the keyboard may still be on screen when `keyboardShown()` turns
// false.
void SBBaseViewController::keyboardWillHide(const Notification&) { keyboardShown_ = false; }

void SBBaseViewController::registerForAppActiveNotification() {
  observe(Application::didBecomeActiveNotification, &SBBaseViewController::sbApplicationDidBecomeActive);
}

void SBBaseViewController::unRegisterForAppActiveNotification() {
  stopObserving(Application::didBecomeActiveNotification);
}

void SBBaseViewController::registerForAppBackgroundNotification() {
  observe(Application::didEnterBackgroundNotification, &SBBaseViewController::sbApplicationDidEnterBackground);
}

void SBBaseViewController::unRegisterForAppBackgroundNotification() {
  stopObserving(Application::didEnterBackgroundNotification);
}

void SBBaseViewController::registerForAppWillForegroundNotification() {
  observe(Application::willEnterForegroundNotification, &SBBaseViewController::sbApplicationWillForeground);
}

void SBBaseViewController::unRegisterForAppWillForegroundNotification() {
  stopObserving(Application::willEnterForegroundNotification);
}

void SBBaseViewController::registerForAppWillResignActiveNotification() {
  observe(Application::willResignActiveNotification, &SBBaseViewController::sbApplicationWillResignActive);
}

void SBBaseViewController::unRegisterForAppWillResignActiveNotification() {
  stopObserving(Application::willResignActiveNotification);
}

// Each outcome travels as a signal of its own: a value, or a failure.
void SBBaseViewController::didFinishWithResult(const QVariant& value) {
  outcomes_.sendNext(QVariant::fromValue(Signal::value(value)));
}

void SBBaseViewController::didFinishWithError(const Error& error) {
  // The failure is sent as a value. Sent as an error of `outcomes_` itself, it would end the
  // subject and no later outcome could get through.
  outcomes_.sendNext(QVariant::fromValue(Signal::error(error)));
}

// Subscribers receive a cancel as a failure and have to tell it from others by its error.
void SBBaseViewController::didCancel() { didFinishWithError(SBSessionError::userCanceledAction()); }

Signal SBBaseViewController::resultSignal() const {
  // `take(1)` limits the stream to one wrapped outcome and `flattenMap` then plays it: after
  // `didCancel`, the subscriber gets the cancel error itself, not a value holding it.
  return outcomes_.signal().take(1).flattenMap([](const QVariant& outcome) { return outcome.value<Signal>(); });
}
