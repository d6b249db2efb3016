#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/widgets/QXAlertViewHandler.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"

#include <memory>

class SBCircularProgressView;
class SBInstagramActivityViewModel;
namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The small card shown over the current screen while a post is reposted to
// Instagram: the post's thumbnail under the download's progress ring, and Cancel.
// It starts the repost when it loads, shows failures in an alert and stays until
// Cancel; the confirmation's alert, once closed, opens Instagram. Main thread.
class SBInstagramShareActivityViewController : public SBBaseViewController {
 public:
  static std::shared_ptr<SBInstagramShareActivityViewController> create(
      std::shared_ptr<SBInstagramActivityViewModel> viewModel);

  const std::shared_ptr<SBInstagramActivityViewModel>& viewModel() const { return viewModel_; }
  platform::ui::Button& cancelButton() const { return *cancelButton_; }
  platform::ui::ImageView& imageView() const { return *imageView_; }
  SBCircularProgressView& progressView() const { return *progressView_; }
  platform::ui::View& backgroundAlertView() const { return *backgroundAlertView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void showError(const platform::foundation::Error& error);
  void showConfirmation(const QVariant& confirmation);

  std::shared_ptr<SBInstagramActivityViewModel> viewModel_;
  std::shared_ptr<platform::ui::View> backgroundAlertView_;
  std::shared_ptr<platform::ui::Label> repostLabel_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<SBCircularProgressView> progressView_;
  std::shared_ptr<platform::ui::Label> loadingLabel_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::unique_ptr<SBImageViewLoading> imageLoading_;
  std::unique_ptr<QXAlertViewHandler> alertHandler_;
  platform::reactive::ScopedDisposable progressBinding_;
  platform::reactive::ScopedDisposable errorsBinding_;
  platform::reactive::ScopedDisposable confirmationBinding_;
};
