#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/View.h"

#include <memory>

class SBAsyncDatasource;
class SBFeedViewModel;
class SBProfileViewModel;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The band above the add-items grid: "Featured Videos:" over a strip of the service's
// featured posts that scrolls sideways (a post opens in a detail feed), then the bar
// of the user's own posts, "Your Videos:", with the all-posts and collaborations
// buttons that switch the profile's list. The strip is fetched once, when the header
// first gets its profile; its errors leave it empty. Main thread.
class SBSonbrixRadioAddItemHeaderView : public platform::ui::View,
                                        public SBViewAdapterCell,
                                        public platform::ui::CollectionViewDataSource,
                                        public platform::ui::CollectionViewDelegate {
 public:
  static inline const QString className = QStringLiteral("SBSonbrixRadioAddItemHeaderView");
  static QString reuseIdentifier() { return QStringLiteral("SBSonbrixRadioAddItemHeaderViewID"); }
  static constexpr double titleHeight = 32;
  static constexpr double videosBarHeight = 42;
  static constexpr double stripCaptionHeight = 60;

  // The header's height in a grid `frame` wide.
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);
  static double height(double width, bool tablet);
  // A strip item's size in a strip `width` wide: a square thumbnail over its caption.
  static QSizeF stripItemSize(double width, bool tablet);

  explicit SBSonbrixRadioAddItemHeaderView(const QString& identifier = reuseIdentifier());
  ~SBSonbrixRadioAddItemHeaderView() override;

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  void setProfileViewModel(std::shared_ptr<SBProfileViewModel> viewModel);
  // The tapped mode button shows the profile's all-posts (0) or collaborations (1)
  // list; the one already chosen does nothing.
  void postViewModeChanged(platform::ui::Button& tapped);

  const std::shared_ptr<SBFeedViewModel>& viewFeaturedModel() const { return viewFeaturedModel_; }
  const std::shared_ptr<SBAsyncDatasource>& featuredDataSource() const { return featuredDataSource_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::CollectionView& featuredItemsCollectionView() const { return *featuredItemsCollectionView_; }
  platform::ui::View& videosHeaderView() const { return *videosHeaderView_; }
  platform::ui::Label& videosLabel() const { return *videosLabel_; }
  platform::ui::Button& allOptionButton() const { return *allOptionButton_; }
  platform::ui::Button& collabOptionButton() const { return *collabOptionButton_; }

  void layoutSubviews() override;

  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath&) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;

 private:
  void buildFeaturedStrip();

  std::shared_ptr<SBProfileViewModel> viewModel_;
  std::shared_ptr<SBFeedViewModel> viewFeaturedModel_;
  std::shared_ptr<SBAsyncDatasource> featuredDataSource_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::CollectionView> featuredItemsCollectionView_;
  std::shared_ptr<platform::ui::View> videosHeaderView_;
  std::shared_ptr<platform::ui::Label> videosLabel_;
  std::shared_ptr<platform::ui::Button> allOptionButton_;
  std::shared_ptr<platform::ui::Button> collabOptionButton_;
  platform::reactive::ScopedDisposable pages_;
};
