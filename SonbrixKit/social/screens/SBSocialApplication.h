#pragma once

#include "platform/reactive/Command.h"
#include "platform/reactive/Signal.h"

#include <QColor>

#include <memory>

namespace platform::ui {
class Font;
class NavigationController;
class ViewController;
}  // namespace platform::ui

// The base of an outside social network's application object: builds the network's
// own navigation flow, presents it over whatever the window shows, and closes it.
// Main thread only; the signals subscribe on the main thread. Hold it by shared_ptr.
class SBSocialApplication : public std::enable_shared_from_this<SBSocialApplication> {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;

  virtual ~SBSocialApplication();

  // The network's flow; null until `setupView` and after `closeView`.
  const std::shared_ptr<platform::ui::NavigationController>& navigationViewController() const {
    return navigationViewController_;
  }

  // A new opaque flow with the given bar colours and title font, shown as a form sheet
  // on a tablet and in the current context on a phone.
  void setupView(const platform::ui::Font& titleFont, const QColor& barTintColor, const QColor& tintColor);
  // Presents the flow from the screen the window shows on top, unless that is the flow.
  void presentView();
  void pushView(Screen screen, bool animated);
  void popView();
  // Pops the top screen; completes when the pop's animations have finished.
  platform::reactive::Signal popViewWaitForComplete();
  // Presents `screen` alone in a new styled navigation controller over the flow;
  // completes when it is shown.
  platform::reactive::Signal presentModally(Screen screen, const QColor& barTintColor, const QColor& tintColor,
                                            const platform::ui::Font& titleFont);
  // Dismisses the flow; completes when it is gone, at once when it was not presented.
  platform::reactive::Signal dismissModal();
  // As `dismissModal`, and forgets the flow before completing.
  platform::reactive::Signal closeView();

  // The first value of an execution of `action`, then completion; or the first error
  // of `cancel` as a failure.
  static platform::reactive::Signal actionDone(const platform::reactive::Command& action,
                                               const platform::reactive::Command& cancel);

 private:
  // Dismisses the flow; with `forget`, clears it before completing.
  platform::reactive::Signal dismissFlow(bool forget);

  std::shared_ptr<platform::ui::NavigationController> navigationViewController_;
};
