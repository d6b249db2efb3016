#pragma once

#include "SonbrixKit/people/SBProfileCountLabels.h"
#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/View.h"

#include <QList>

#include <memory>
#include <vector>

class QXKService;
class SBFeedImageView;
class SBProfileViewModel;

namespace platform::ui {
class Button;
class Label;
class SegmentedControl;
}  // namespace platform::ui

// A compact profile header: picture, name, bio, the three counts, the action
// button, one centred row of instrument icons, one of linked-service icons, and a
// segmented control over the profile's feeds with an accent bar under the chosen
// segment. It has no prompts, playlist row or analytics of its own. No screen shows
// it; it stands ready as a section header ("ProfileInfo"). Main thread.
class SBProfileInfoView : public platform::ui::View,
                          public SBViewAdapterCell,
                          public platform::ui::CollectionViewDataSource,
                          public platform::ui::CollectionViewDelegate {
 public:
  static inline const QString className = QStringLiteral("SBProfileInfoView");
  static QString reuseIdentifier() { return QStringLiteral("ProfileInfo"); }
  static constexpr double linkedServiceItemWidth = 36;
  static constexpr double instrumentItemWidth = 40;

  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);
  static double profileHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel);
  static double bioHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel);
  // The left and right insets that centre `items` icons of `itemWidth` in `width`.
  static double centringInset(double width, int items, double itemWidth);

  explicit SBProfileInfoView(const QString& identifier = reuseIdentifier());
  ~SBProfileInfoView() override;

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;

  // The accent bar's width as a share of the control's width.
  void changeMultiplier(double multiplier);
  double accentWidthMultiplier() const { return accentWidthMultiplier_; }
  // How far the accent bar stands from the leading edge.
  double accentTrailingConstant() const { return accentTrailingConstant_; }
  void postViewModeChanged();
  // 50 while the instrument row shows, else 8.
  double countsTopConstraint() const { return countsTopConstraint_; }

  platform::ui::SegmentedControl& postViewModeControl() const { return *postViewModeControl_; }
  platform::ui::Button& actionButton() const { return *actionButton_; }
  platform::ui::CollectionView& instrumentCollectionView() const { return *instrumentCollectionView_; }
  platform::ui::CollectionView& linkedServiceCollectionView() const { return *linkedServiceCollectionView_; }
  platform::ui::Label& bioLabel() const { return *bioLabel_; }
  platform::ui::Label& countLabel(int index) const { return countLabels_->count(index); }

  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  std::optional<QMarginsF> insetForSection(platform::ui::CollectionView& collectionView, int section) override;
  void layoutSubviews() override;

 private:
  void bind();
  void showProfile();
  void showSegments();
  void restyleActionButton(const QVariant& styling);
  void placeAccent();

  std::shared_ptr<SBProfileViewModel> viewModel_;
  QList<std::shared_ptr<QXKService>> linkedServiceArray_;
  double accentWidthMultiplier_ = 1;
  double accentTrailingConstant_ = 0;
  double countsTopConstraint_ = 8;
  std::shared_ptr<SBFeedImageView> profilePictureImageView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  std::shared_ptr<platform::ui::Label> bioLabel_;
  std::shared_ptr<platform::ui::Button> actionButton_;
  std::unique_ptr<SBProfileCountLabels> countLabels_;
  std::shared_ptr<platform::ui::CollectionView> instrumentCollectionView_;
  std::shared_ptr<platform::ui::CollectionView> linkedServiceCollectionView_;
  std::shared_ptr<platform::ui::View> modeContainerView_;
  std::shared_ptr<platform::ui::SegmentedControl> postViewModeControl_;
  std::shared_ptr<platform::ui::View> accentView_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
