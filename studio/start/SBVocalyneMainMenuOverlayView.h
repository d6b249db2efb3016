/*
 * Declares a card that owns its title and three buttons and hands them out by reference, leaving
 * the owner to attach actions.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <memory>

// The card that asks, when the layout picker opens, for classic or shaped layouts.
class SBVocalyneMainMenuOverlayView : public platform::ui::View {
 public:
  SBVocalyneMainMenuOverlayView();

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Button& classicButton() const { return *classicButton_; }
  platform::ui::Button& uniqueButton() const { return *uniqueButton_; }
  platform::ui::Button& cancelButton() const { return *cancelButton_; }
  void layoutSubviews() override;

 private:
  // Filled in the constructor and not replaced afterwards, so the references the accessors return
  // last as long as the card.
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> classicButton_;
  std::shared_ptr<platform::ui::Button> uniqueButton_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
};
