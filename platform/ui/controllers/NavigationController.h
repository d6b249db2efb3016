#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/Toolbar.h"

#include <memory>
#include <vector>

namespace platform::ui {

// A stack of screens under a navigation bar, with an optional toolbar showing the
// top screen's toolbar items.
class NavigationController : public ViewController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root = {});

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  std::shared_ptr<ViewController> popViewController(bool animated);
  void popToRootViewController(bool animated);
  ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // What the user sees: a controller presented over the stack, else the top one.
  ViewController* visibleViewController() const;

  NavigationBar& navigationBar();
  const NavigationBar& navigationBar() const { return *bar_; }
  Toolbar& toolbar();
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false);
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  void loadView() override;
  // Called by a screen of the stack whose toolbar items changed.
  void toolbarItemsChanged(ViewController& controller);

 protected:
  std::vector<ViewController*> childrenForAppearance() const override;

 private:
  class ContainerView;
  // Replaces the shown top screen by `stack`'s top, with the appearance calls.
  void transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
  void showTop();

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<Toolbar> toolbar_;
  std::shared_ptr<View> shownView_;
  bool toolbarHidden_ = true;
  bool navigationBarHidden_ = false;
};

}  // namespace platform::ui
