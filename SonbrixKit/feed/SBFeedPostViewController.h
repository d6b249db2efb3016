#pragma once

#include "SonbrixKit/social/lists/SBView.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

class SBFeedPostViewModel;
class SBPlayer;
class SBScrollMarqueeLabel;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The peek of a pressed post: the owner's picture and name, a scrolling line naming
// the other collaborators (it scrolls while the video plays), and the post's video,
// which starts on the first appearance only. Main thread only.
class SBFeedPostViewController : public platform::ui::ViewController, public SBView {
 public:
  static constexpr double headerHeight = 48;
  // Where the name sits against the picture's centre: alone, and above the line.
  static constexpr double nameCentredOffset = 4;
  static constexpr double nameRaisedOffset = -3;

  static std::shared_ptr<SBFeedPostViewController> create(std::shared_ptr<SBFeedPostViewModel> viewModel);
  // The height of the post's video for a peek as wide as `frame`.
  static double mediaSize(const SBFeedPostViewModel& viewModel, const QRectF& frame);
  ~SBFeedPostViewController() override;

  const std::shared_ptr<SBFeedPostViewModel>& viewModel() const { return viewModel_; }
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;

  platform::ui::ImageView& userImageView() const { return *userImageView_; }
  platform::ui::Label& usernameLabel() const { return *usernameLabel_; }
  SBScrollMarqueeLabel& marqueeScrollLabel() const { return *marqueeScrollLabel_; }
  SBPlayer& player() const { return *player_; }
  double userNameCenterY() const { return userNameCenterY_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Asks for room for the video under the header, and places the views.
  void viewDidLayoutSubviews();
  // Names the post's other collaborators, or hides the line when the owner is alone.
  void setupMarqueeLabel();

 private:
  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> userImageView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  std::shared_ptr<SBScrollMarqueeLabel> marqueeScrollLabel_;
  std::shared_ptr<SBPlayer> player_;
  std::unique_ptr<SBImageViewLoading> userImageLoading_;
  platform::reactive::ScopedDisposable playing_;
  double userNameCenterY_ = nameCentredOffset;
  bool isFirstLoad_ = false;
};
