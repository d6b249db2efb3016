#pragma once

#include "SonbrixKit/feed/SBPostCardController.h"
#include "platform/reactive/Disposable.h"

class SBPostActionViewModel;

// The confirmation card of a change to a post: the question, and the view model's
// accept and dismiss buttons. Accepting runs the change and closes the card once it
// is done; a failed change shows its error and leaves the card open.
class SBPostActionViewController : public SBPostCardController {
 public:
  static std::shared_ptr<SBPostActionViewController> create(std::shared_ptr<SBPostActionViewModel> viewModel);

  const std::shared_ptr<SBPostActionViewModel>& viewModel() const { return viewModel_; }

  void didPressSet() override;

 protected:
  int optionRows() const override { return 1; }
  double optionRowHeight() const override { return 70; }
  std::shared_ptr<platform::ui::TableViewCell> optionCell(int row) override;
  void styleTitle(platform::ui::TableViewCell& cell) const override;
  double titleRowHeight() const override { return 44; }
  QString acceptTitle() const override;
  QString dismissTitle() const override;

 private:
  std::shared_ptr<SBPostActionViewModel> viewModel_;
  platform::reactive::Disposable accept_;
};
