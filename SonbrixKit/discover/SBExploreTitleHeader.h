/*
 * Holds one label, refilled by setViewModel and stretched over the band by layoutSubviews.
 */
#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Label;
}
class SBNavigateableBaseViewModel;

// The title band over a Discover section: the section view model's title.
class SBExploreTitleHeader : public platform::ui::View {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBExploreTitleHeader");
  // A constant, so the screen can give the list a header height without building a header.
  static constexpr double height = 30;

  SBExploreTitleHeader();

  void setViewModel(const std::shared_ptr<SBNavigateableBaseViewModel>& viewModel);
  platform::ui::Label& titleLabel() const { return *titleLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
};
