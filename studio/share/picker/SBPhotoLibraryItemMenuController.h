#pragma once

#include "platform/ui/controls/Button.h"
#include "studio/common/SBViewController.h"

#include <functional>
#include <memory>

// What a long press on an item of the grid shows: the item's preview (without bar
// buttons or player controls) over a single "Use" action, in a sheet. Use runs
// `use`; the owner closes the sheet. Main thread.
class SBPhotoLibraryItemMenuController : public SBViewController {
 public:
  static constexpr double actionHeight = 52;

  static std::shared_ptr<SBPhotoLibraryItemMenuController> create(std::shared_ptr<SBViewController> preview,
                                                                  std::function<void()> use);

  SBViewController& preview() const { return *preview_; }
  platform::ui::Button& useButton();

  void loadView() override;

 private:
  SBPhotoLibraryItemMenuController(std::shared_ptr<SBViewController> preview, std::function<void()> use);

  std::shared_ptr<SBViewController> preview_;
  std::function<void()> use_;
  std::shared_ptr<platform::ui::Button> useButton_;
};
