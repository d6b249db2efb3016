#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Label;
}

// The heading of a composer's category section: "Please pick a category".
class SBPostHeaderFooterView : public platform::ui::View {
 public:
  static constexpr double height = 32;

  SBPostHeaderFooterView();
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
};
