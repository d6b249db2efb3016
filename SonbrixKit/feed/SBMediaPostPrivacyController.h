#pragma once

#include "SonbrixKit/feed/SBPostCardController.h"
#include "platform/reactive/Disposable.h"

class SBPostPrivacyViewModel;

// The privacy card of a post: "Public" or "Private", ticked as the post stands each
// time the card appears. OK sends a change only when the tick differs from the post
// and closes once the post has changed; a failed change shows its error and leaves
// the card open.
class SBMediaPostPrivacyController : public SBPostCardController {
 public:
  static std::shared_ptr<SBMediaPostPrivacyController> create(std::shared_ptr<SBPostPrivacyViewModel> viewModel);

  const std::shared_ptr<SBPostPrivacyViewModel>& viewModel() const { return viewModel_; }
  // The choice ticked now.
  bool mediaPostToDisplayPublic() const { return mediaPostToDisplayPublic_; }

  void viewWillAppear(bool animated) override;
  void didPressSet() override;

 protected:
  int optionRows() const override { return 2; }
  double optionRowHeight() const override { return 60; }
  std::shared_ptr<platform::ui::TableViewCell> optionCell(int row) override;
  void optionSelected(int row) override;
  void styleTitle(platform::ui::TableViewCell& cell) const override;
  double titleRowHeight() const override { return 42; }
  QString acceptTitle() const override;
  QString dismissTitle() const override;

 private:
  std::shared_ptr<SBPostPrivacyViewModel> viewModel_;
  bool mediaPostToDisplayPublic_ = false;
  platform::reactive::Disposable change_;
};
