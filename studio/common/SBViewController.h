#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/ViewController.h"
#include "studio/common/SBNetworkReachability.h"

#include <cstdint>
#include <memory>
#include <vector>

// The base of the studio's screens: a back button without text for screens built
// from the storyboard, fixed orientation and status bar answers, opt-in observers
// of keyboard and application notices, opt-in network monitoring and a one-button alert.
class SBViewController : public platform::ui::ViewController {
 public:
  // A screen created in code keeps the default back button.
  SBViewController() = default;

  unsigned supportedInterfaceOrientations() const override;
  virtual bool shouldAutorotateToInterfaceOrientation(unsigned orientation) const;
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override;

  virtual void keyboardWillShow(const platform::foundation::Notification& notification);
  virtual void keyboardDidShow(const platform::foundation::Notification& notification);
  virtual void keyboardWillHide(const platform::foundation::Notification& notification);
  void registerForKeyboardNotifications();
  void unRegisterForKeyboardNotifications();

  virtual void applicationDidBecomeActive(const platform::foundation::Notification&) {}
  virtual void applicationDidEnterBackground(const platform::foundation::Notification&) {}
  virtual void applicationWillForeground(const platform::foundation::Notification&) {}
  virtual void applicationWillResignActive(const platform::foundation::Notification&) {}
  void registerForAppActiveNotification();
  void unRegisterForAppActiveNotification();
  void registerForAppBackgroundNotification();
  void unRegisterForAppBackgroundNotification();
  void registerForAppWillForegroundNotification();
  void unRegisterForAppWillForegroundNotification();
  void registerForAppWillResignActiveNotification();
  void unRegisterForAppWillResignActiveNotification();

  SBNetworkStatus currentNetworkStatus() const { return appNetworkStatus; }
  void appUpdateReachabilityNotice();
  void appReachabilityChanged(const platform::foundation::Notification& notification);
  void appCheckNetworkAvailability();
  void appStopCheckNetworkAvailability();

  // Presents an alert with one "OK" that only closes it.
  void showAlertControllerOKWithTitle(const QString& title, const QString& message);

 protected:
  struct FromStoryboard {};
  // Screens of the storyboard: a screen pushed over this one shows a back arrow without text.
  explicit SBViewController(FromStoryboard);

  bool isFirstLoad = false;
  bool keyboardShown = false;
  std::unique_ptr<SBNetworkReachability> checkAppReachability;
  SBNetworkStatus appNetworkStatus = SBNetworkStatus::NotReachable;

 private:
  using Handler = void (SBViewController::*)(const platform::foundation::Notification&);
  platform::foundation::Observation observe(const QString& name, Handler handler);

  std::vector<platform::foundation::Observation> keyboardObservers_;
  platform::foundation::Observation activeObserver_;
  platform::foundation::Observation backgroundObserver_;
  platform::foundation::Observation willForegroundObserver_;
  platform::foundation::Observation willResignActiveObserver_;
  platform::foundation::Observation reachabilityObserver_;
};
