#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>
#include <vector>

class SBPostCellViewModel;

// The row of a choice list on the post screens: title and detail in the share
// fonts, the row's local picture or its remote one, a red checkmark while the row is
// checked and selectable, and a red background when selected. It follows later
// changes of its view model. Main thread only.
class SBBasePostTableViewCell : public platform::ui::TableViewCell {
 public:
  explicit SBBasePostTableViewCell(const QString& reuseIdentifier);

  const std::shared_ptr<SBPostCellViewModel>& viewModel() const { return viewModel_; }
  void setViewModel(std::shared_ptr<SBPostCellViewModel> viewModel);
  // The row was tapped: its view model is selected.
  void wasSelected();
  bool isCheckmarkShown() const { return accessoryView() != nullptr; }

 private:
  void showChecked(bool checked);
  void showImageURL(const QUrl& url);

  std::shared_ptr<SBPostCellViewModel> viewModel_;
  SBImageViewLoading imageLoading_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
