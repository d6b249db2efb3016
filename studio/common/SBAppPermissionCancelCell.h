#pragma once

#include "platform/ui/lists/TableViewCell.h"

// The Cancel row of the permission card: a button-like body outlined in grey with
// "Cancel" in grey on white, white on grey while pressed. One accessibility element.
// Main thread only.
class SBAppPermissionCancelCell : public platform::ui::TableViewCell {
 public:
  explicit SBAppPermissionCancelCell(const QString& reuseIdentifier);

  // The row's body, outlined as the permission rows' bodies are.
  platform::ui::View& backgroundButtonView() { return contentView(); }
  platform::ui::Label& cancelLabel() const { return textLabel(); }

  void setHighlighted(bool highlighted, bool animated) override;

 private:
  void showColours(bool pressed);
};
