#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform::ui
class SBAppViewModel;

// One partner app: its icon, name and description, a "Make" button, and a strip of
// the app's featured posts, as many square tiles as fit the width with 20 points
// between them. The button stays disabled from a press until its action ends. Main
// thread.
class SBAppsTableViewCell : public platform::ui::TableViewCell,
                            public SBViewAdapterCell,
                            private platform::ui::CollectionViewDataSource,
                            private platform::ui::CollectionViewDelegate {
 public:
  static inline const QString className = QStringLiteral("SBAppsTableViewCell");
  static constexpr double tileSpacing = 20;
  // The height of the row above the strip, and of a row whose app has no posts.
  static constexpr double appBandHeight = 50;
  static QString reuseIdentifier() { return className; }
  // The strip's tiles follow the width of `frame` (the screen): one tile's side per
  // post, plus the band; an app without posts has the band alone.
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);
  // Whole-number side of `count` tiles across `width`, `tileSpacing` apart.
  static int tileSide(double width, int count);

  explicit SBAppsTableViewCell(const QString& reuseIdentifier = className);
  ~SBAppsTableViewCell() override;

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;

  platform::ui::ImageView& appIcon() const { return *appIcon_; }
  platform::ui::Button& makeButton() const { return *makeButton_; }
  platform::ui::Label& appName() const { return *appName_; }
  platform::ui::Label& appDescription() const { return *appDescription_; }
  platform::ui::CollectionView& featuredPostsCollectionView() const { return *featuredPostsCollectionView_; }

  void makeButtonPressed();
  // Runs `signal` on the main thread with `sender` disabled until it fails or completes.
  void subscribe(const platform::reactive::Signal& signal, const std::shared_ptr<platform::ui::Control>& sender);

  void layoutSubviews() override;

 private:
  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath&) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;

  std::shared_ptr<SBAppViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> appIcon_;
  std::shared_ptr<platform::ui::Button> makeButton_;
  std::shared_ptr<platform::ui::Label> appName_;
  std::shared_ptr<platform::ui::Label> appDescription_;
  std::shared_ptr<platform::ui::CollectionView> featuredPostsCollectionView_;
  std::shared_ptr<platform::ui::View> lineBackground_;
  SBImageViewLoading icon_;
  platform::reactive::ScopedDisposable making_;
};
