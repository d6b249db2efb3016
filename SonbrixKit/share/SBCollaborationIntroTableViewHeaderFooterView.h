#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
}

// The footer under a post composer's privacy choices when a collaboration help video
// is configured: a "Learn how to collaborate" button centred on the service's blue.
// Its owner gives the button its action.
class SBCollaborationIntroTableViewHeaderFooterView : public platform::ui::View {
 public:
  static constexpr double height = 36;

  SBCollaborationIntroTableViewHeaderFooterView();
  platform::ui::Button& infoButton() const { return *infoButton_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> infoButton_;
};
