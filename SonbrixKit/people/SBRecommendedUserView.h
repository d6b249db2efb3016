#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class CollectionView;
class GradientLayer;
class Label;
class PageControl;
}  // namespace platform::ui

// The recommended artists pager's screen: "Follow these Artists!" in a white bar, the
// "Promoted Artist" banner on an orange gradient, the artists' pages in a sideways
// pager, page dots and arrows, and the welcome text that shows over the closing page.
// Main thread.
class SBRecommendedUserView : public platform::ui::View {
 public:
  static constexpr double headerHeight = 64;
  static constexpr double bannerHeight = 30;

  SBRecommendedUserView();
  ~SBRecommendedUserView() override;

  platform::ui::View& headerView() const { return *headerView_; }
  platform::ui::Label& headerLabel() const { return *headerLabel_; }
  platform::ui::View& promotedArtistView() const { return *promotedArtistView_; }
  platform::ui::Label& doneLabel() const { return *doneLabel_; }
  platform::ui::Button& leftButton() const { return *leftButton_; }
  platform::ui::Button& rightButton() const { return *rightButton_; }
  platform::ui::Button& closeButton() const { return *closeButton_; }
  platform::ui::CollectionView& recommendedCollectionView() const { return *recommendedCollectionView_; }
  platform::ui::PageControl& pageControlCollectionView() const { return *pageControl_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> recommendedCollectionView_;
  std::shared_ptr<platform::ui::View> headerView_;
  std::shared_ptr<platform::ui::Label> headerLabel_;
  std::shared_ptr<platform::ui::View> promotedArtistView_;
  std::shared_ptr<platform::ui::GradientLayer> promotedGradient_;
  std::shared_ptr<platform::ui::Label> promotedArtistLabel_;
  std::shared_ptr<platform::ui::Label> doneLabel_;
  std::shared_ptr<platform::ui::Button> leftButton_;
  std::shared_ptr<platform::ui::Button> rightButton_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
};
