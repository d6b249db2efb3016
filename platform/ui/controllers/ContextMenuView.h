#pragma once

#include "platform/ui/controllers/ContextMenu.h"
#include "platform/ui/views/View.h"

#include <memory>
#include <vector>

namespace platform::ui {

class Button;

// An open context menu over the whole window: the rest of the screen dimmed, the
// preview screen (when there is one) at its preferred size, or most of the window
// when it has none, and the menu's choices in a panel under it. Choosing closes
// the menu, then runs the choice; a touch beside both closes it without a choice.
class ContextMenuView : public View {
 public:
  static constexpr double rowHeight = 44;
  static constexpr double panelWidth = 250;

  ContextMenuView(const ContextMenuConfiguration& configuration, const QRectF& frame);
  ~ContextMenuView() override;

  ViewController* previewController() const { return preview_.get(); }
  const std::vector<std::shared_ptr<Button>>& actionButtons() const { return buttons_; }
  void dismiss();

  void layoutSubviews() override;
  void touchesEnded(const Touch& touch) override;

 private:
  QSizeF previewSize() const;

  std::shared_ptr<ViewController> preview_;
  std::shared_ptr<View> panel_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace platform::ui
