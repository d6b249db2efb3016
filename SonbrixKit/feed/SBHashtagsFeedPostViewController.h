#pragma once

#include "SonbrixKit/social/lists/SBView.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

class SBCollectionViewAdapter;
class SBHashtagFeedViewModel;

namespace platform::ui {
class CollectionView;
class Label;
}  // namespace platform::ui

// The preview card of a hashtag: the tag, its post count and a grid of its first six
// posts, sized for two rows of three. Main thread only.
class SBHashtagsFeedPostViewController : public platform::ui::ViewController, public SBView {
 public:
  static constexpr int shownPosts = 6;

  static std::shared_ptr<SBHashtagsFeedPostViewController> create(std::shared_ptr<SBHashtagFeedViewModel> viewModel);
  ~SBHashtagsFeedPostViewController() override;

  const std::shared_ptr<SBHashtagFeedViewModel>& viewModel() const { return viewModel_; }
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;
  platform::ui::Label& hashtagLabel() const { return *hashtagLabel_; }
  platform::ui::Label& hashtagCountLabel() const { return *hashtagCountLabel_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  // None while no grid cell is installed.
  SBCollectionViewAdapter* adapter() const { return adapter_.get(); }

  void loadView() override;
  void viewDidLoad() override;
  // Places the labels and the grid, and asks for room for two rows of posts.
  void viewDidLayoutSubviews();

 private:
  std::shared_ptr<SBHashtagFeedViewModel> viewModel_;
  std::shared_ptr<platform::ui::Label> hashtagLabel_;
  std::shared_ptr<platform::ui::Label> hashtagCountLabel_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
};
