/*
 * Declares a table cell that owns a spinner, uses the table cell's own text label for the search
 * text, and holds the subscriptions tying both to a search view model.
 */
#pragma once

#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>
#include <vector>

namespace platform::ui {
class ActivityIndicatorView;
}
class SBSearchViewModel;

// The row above a search's results while it runs: a spinner and the text searched.
class SBSearchLoadingCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("searchLoadingCell");
  static constexpr double height = 50;

  explicit SBSearchLoadingCell(const QString& reuseIdentifier = cellReuseIdentifier);

  // Replaces the earlier bindings; null only removes them, leaving the last text and spinner
  // state.
  void setViewModel(std::shared_ptr<SBSearchViewModel> viewModel);
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  platform::ui::Label& searchLabel() const { return textLabel(); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBSearchViewModel> viewModel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
  // Belong to the current view model only.
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
