#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui
class SBFeedPostViewModel;

// A grid tile of one post: its picture with a play badge for videos, its like count
// (a heart when it has none) and a line naming the author, the song and the caption.
// A post with an ad campaign shows white on dark red. The tile is one accessibility
// element that reads the same. Main thread.
class SBFeaturedPostCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBFeaturedPostCellID");
  static QString reuseIdentifier() { return cellReuseIdentifier; }
  static double heightInFrame(const QRectF&, const QVariant&) { return 200; }
  static constexpr double badgeSide = 25;

  explicit SBFeaturedPostCell(const QString& reuseIdentifier = cellReuseIdentifier);

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  const std::shared_ptr<SBFeedPostViewModel>& postViewModel() const { return viewModel_; }
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void setHighlighted(bool highlighted) override;
  // Reports one impression of the post's ad campaign; nothing for other posts.
  void trackAdCampaignImpression() const;

  platform::ui::ImageView& itemImageView() const { return *itemImageView_; }
  platform::ui::ImageView& heartImageView() const { return *heartImageView_; }
  platform::ui::ImageView& typeImageView() const { return *typeImageView_; }
  platform::ui::Label& infoLabel() const { return *infoLabel_; }
  platform::ui::Label& likeLabel() const { return *likeLabel_; }

  void layoutSubviews() override;

 private:
  void showTexts();

  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> itemImageView_;
  std::shared_ptr<platform::ui::ImageView> heartImageView_;
  std::shared_ptr<platform::ui::ImageView> typeImageView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::Label> likeLabel_;
  SBImageViewLoading thumbnail_;
};
