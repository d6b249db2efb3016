#pragma once

#include "app/SBNetworkReachability.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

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

  virtual void keyboardWillShow(const platform::Notification& notification);
  virtual void keyboardDidShow(const platform::Notification& notification);
  virtual void keyboardWillHide(const platform::Notification& notification);
  void registerForKeyboardNotifications();
  void unRegisterForKeyboardNotifications();

  virtual void applicationDidBecomeActive(const platform::Notification&) {}
  virtual void applicationDidEnterBackground(const platform::Notification&) {}
  virtual void applicationWillForeground(const platform::Notification&) {}
  virtual void applicationWillResignActive(const platform::Notification&) {}
  void registerForAppActiveNotification();
  void unRegisterForAppActiveNotification();
  void registerForAppBackgroundNotification();
  void unRegisterForAppBackgroundNotification();
  void registerForAppWillForegroundNotification();
  void unRegisterForAppWillForegroundNotification();
  void registerForAppWillResignActiveNotification();
  void unRegisterForAppWillResignActiveNotification();

  std::int32_t currentNetworkStatus() const { return appNetworkStatus; }
  void appUpdateReachabilityNotice();
  void appReachabilityChanged(const platform::Notification& notification);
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
  std::int32_t appNetworkStatus = 0;

 private:
  using Handler = void (SBViewController::*)(const platform::Notification&);
  platform::Observation observe(const QString& name, Handler handler);

  std::vector<platform::Observation> keyboardObservers_;
  platform::Observation activeObserver_;
  platform::Observation backgroundObserver_;
  platform::Observation willForegroundObserver_;
  platform::Observation willResignActiveObserver_;
  platform::Observation reachabilityObserver_;
};
