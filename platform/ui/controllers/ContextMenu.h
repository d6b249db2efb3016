#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class ViewController;

// One choice of a context menu: its title, the name of its symbol image, and what
// choosing it does.
struct MenuAction {
  QString title;
  QString imageName;
  std::function<void()> handler;
};

// What a pressed item offers: a preview screen shown above the menu (none: the menu
// alone) and the menu's choices. Both are asked for only when the menu opens.
struct ContextMenuConfiguration {
  std::function<std::shared_ptr<ViewController>()> previewProvider;
  std::function<std::vector<MenuAction>()> actionProvider;
};

}  // namespace platform::ui
