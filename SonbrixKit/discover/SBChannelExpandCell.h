#pragma once

#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class Button;
}  // namespace platform::ui
class SBChannelsViewModel;

// A spare row that would fold the channels list open or closed: a bordered box whose
// button is selected while the list is expanded.
class SBChannelExpandCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBChannelExpandCell");

  explicit SBChannelExpandCell(const QString& reuseIdentifier = cellReuseIdentifier);

  // Follows the list's expanded state from now on, on the main thread.
  void setViewModel(std::shared_ptr<SBChannelsViewModel> viewModel);
  const std::shared_ptr<SBChannelsViewModel>& viewModel() const { return viewModel_; }
  platform::ui::View& containerView() const { return *containerView_; }
  platform::ui::Button& expandButton() const { return *expandButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBChannelsViewModel> viewModel_;
  std::shared_ptr<platform::ui::View> containerView_;
  std::shared_ptr<platform::ui::Button> expandButton_;
  platform::reactive::ScopedDisposable expandedBinding_;
};
