#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <memory>

namespace platform::ui {
class AlertController;
class Window;
}  // namespace platform::ui

// Tells the person, over whatever the window shows, when a project could not be
// saved because the disk holding it is full. The store itself is whole and keeps
// the changes for its next save, so nothing offers to discard it. One notice at a
// time. Main thread.
class SBAppDiskFullNotice {
 public:
  explicit SBAppDiskFullNotice(std::weak_ptr<platform::ui::Window> window);

 private:
  void storeFailed(const platform::foundation::Notification& notification);

  std::weak_ptr<platform::ui::Window> window_;
  std::weak_ptr<platform::ui::AlertController> shown_;
  platform::foundation::Observation observation_;
};
