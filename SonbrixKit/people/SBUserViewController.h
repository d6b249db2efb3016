#pragma once

#include "SonbrixKit/social/lists/SBView.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/ViewController.h"

#include <array>
#include <memory>

namespace platform::ui {
class CollectionView;
class Label;
}  // namespace platform::ui
class SBCollectionViewAdapter;
class SBProfileViewModel;

// The card a press on a user shows: the picture in a circle, the name, the follower,
// following and collaborator counts and the user's first six posts, three a row,
// loaded when the card opens (the first page fetches the profile). Its menu offers
// the follow action (titled by the follow state) unless the user is the signed-in
// user. Main thread.
class SBUserViewController : public platform::ui::ViewController, public SBView {
 public:
  static constexpr quint64 postsShown = 6;

  static std::shared_ptr<SBUserViewController> create(std::shared_ptr<SBProfileViewModel> viewModel);
  ~SBUserViewController() override;

  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;
  std::vector<platform::ui::MenuAction> previewActionItems() const override;

  platform::ui::Label& usernameLabel() const { return *usernameLabel_; }
  // Followers, following, collaborators: the count above its title.
  platform::ui::Label& countLabel(int index) const { return *countLabels_.at(index); }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  // Room for the header and two rows of three square posts in the grid's width.
  static double preferredHeight(platform::ui::CollectionView& grid);

  void loadView() override;
  void viewDidLoad() override;

 private:
  void showProfile();
  void layoutCard();

  std::shared_ptr<SBProfileViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> userImageView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  std::array<std::shared_ptr<platform::ui::Label>, 3> countLabels_;
  std::array<std::shared_ptr<platform::ui::Label>, 3> titleLabels_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
  std::unique_ptr<SBImageViewLoading> pictureLoading_;
  platform::foundation::Observation loading_;
};
