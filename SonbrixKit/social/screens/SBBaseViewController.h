#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/Subject.h"
#include "platform/ui/controllers/ViewController.h"

#include <QVariant>

#include <map>

// The base of the library's screens: a back button without text for the screens
// pushed over it, orientation and status bar answers, opt-in observers of keyboard
// and application notices, and the outcome of the screen's flow as a signal.
//
// A screen class offers `create(viewModel)`, which builds the screen (its views are
// made in `loadView`) and hands it the view model. Main thread only.
class SBBaseViewController : public platform::ui::ViewController {
 public:
  using Notification = platform::foundation::Notification;

  SBBaseViewController();
  ~SBBaseViewController() override;

  // Every orientation on a tablet, portrait only on a phone.
  unsigned supportedInterfaceOrientations() const override;
  virtual bool shouldAutorotateToInterfaceOrientation(unsigned) const { return true; }
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override;

  // Subclasses register and unregister themselves and override the hooks.
  void registerForKeyboardNotifications();
  void unRegisterForKeyboardNotifications();
  virtual void keyboardWillShow(const Notification& notification);
  virtual void keyboardDidShow(const Notification& notification);
  virtual void keyboardWillHide(const Notification& notification);

  // Each pair observes one application notice for the hook beside it.
  void registerForAppActiveNotification();
  void unRegisterForAppActiveNotification();
  void registerForAppBackgroundNotification();
  void unRegisterForAppBackgroundNotification();
  void registerForAppWillForegroundNotification();
  void unRegisterForAppWillForegroundNotification();
  void registerForAppWillResignActiveNotification();
  void unRegisterForAppWillResignActiveNotification();
  virtual void sbApplicationDidBecomeActive(const Notification&) {}
  virtual void sbApplicationDidEnterBackground(const Notification&) {}
  virtual void sbApplicationWillForeground(const Notification&) {}
  virtual void sbApplicationWillResignActive(const Notification&) {}

  // A screen calls these when its flow ends.
  void didFinishWithResult(const QVariant& value);
  void didFinishWithError(const platform::foundation::Error& error);
  // Ends the flow with the session's user-cancelled error.
  void didCancel();
  // The first outcome after subscription: a result's value, then completion, or the
  // error as a failure. Outcomes before the subscription are not seen.
  platform::reactive::Signal resultSignal() const;

  bool keyboardShown() const { return keyboardShown_; }

 protected:
  // Never set by the base: subclasses use it to run first-appearance work once.
  bool isFirstLoad = false;

 private:
  using Hook = void (SBBaseViewController::*)(const Notification&);
  void observe(const QString& name, Hook hook);
  void stopObserving(const QString& name);

  bool keyboardShown_ = false;
  std::map<QString, platform::foundation::Observation> observations_;
  platform::reactive::Subject outcomes_;
};
