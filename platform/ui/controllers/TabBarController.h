#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/TabBarItem.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class Button;
class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelect(TabBarController&, ViewController&) { return true; }
  virtual void tabBarControllerDidSelect(TabBarController&, ViewController&) {}
};

// Screens side by side behind a bar of tabs; one is shown at a time.
class TabBarController : public ViewController {
 public:
  static constexpr double barHeight = 49;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  // Each screen's tab shows `items[i]` (an empty item shows the screen's title).
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, std::vector<TabBarItem> items = {});
  int selectedIndex() const { return selected_; }
  // Shows the tab at `index` without asking the delegate, as code does.
  void setSelectedIndex(int index);
  ViewController* selectedViewController() const;
  TabBarItem& tabBarItem(int index) { return items_.at(index); }
  void refreshTabBar();
  TabBarControllerDelegate* delegate() const { return delegate_; }
  void setDelegate(TabBarControllerDelegate* delegate) { delegate_ = delegate; }
  View& tabBar();
  // The tabs' titles, and the selected tab's: a screen whose selected pictures have a
  // colour of their own gives its title the same colour.
  void setTitleColors(const QColor& normal, const QColor& selected);

  void loadView() override;

 protected:
  std::vector<ViewController*> childrenForAppearance() const override;

 private:
  class ContainerView;
  // A tap on a tab: the delegate may refuse it.
  void tabTapped(int index);
  void show(int index);

  std::vector<std::shared_ptr<ViewController>> tabs_;
  std::vector<TabBarItem> items_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::shared_ptr<View> bar_;
  std::shared_ptr<View> shownView_;
  int selected_ = -1;
  QColor titleColor_{146, 146, 146};
  QColor selectedTitleColor_{0, 122, 255};
  TabBarControllerDelegate* delegate_ = nullptr;
};

}  // namespace platform::ui
