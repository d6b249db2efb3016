#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class CollectionView;
class GradientLayer;
class ImageView;
class Label;
}  // namespace platform::ui

// The welcome screen's look: a black grid of artists' pictures, a spinner while the
// first page loads, and the red "View Feed" button over a dark fade at the bottom.
class SBFeedIntroTopUsersView : public platform::ui::View {
 public:
  // The square side of a picture for the main screen's class.
  static double itemSide();

  explicit SBFeedIntroTopUsersView(const QRectF& frame = {});

  platform::ui::CollectionView& topUsersCollectionView() const { return *topUsersCollectionView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  platform::ui::Button& doneButton() const { return *doneButton_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> topUsersCollectionView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<platform::ui::Button> doneButton_;
  std::shared_ptr<platform::ui::GradientLayer> fade_;
};

// The grid's header: the featured banner under three lines of welcome.
class SBFeedIntroTopUserHeaderView : public platform::ui::View {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBFeedIntroTopUserHeaderViewID");
  static constexpr double height = 120;

  SBFeedIntroTopUserHeaderView();
  platform::ui::Label& topBannerTitleLabel() const { return *topBannerTitleLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> topBannerImageView_;
  std::shared_ptr<platform::ui::Label> topBannerTitleLabel_;
};

// One artist's picture in the grid.
class SBFeedIntroTopUserCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBFeedIntroTopUserCellID");

  explicit SBFeedIntroTopUserCell(const QString& identifier = reuseIdentifier);
  platform::ui::ImageView& topUserImageView() const { return *topUserImageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> topUserImageView_;
};
