#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QUrl>

#include <memory>

class SBFeedImageView;
class SBFeedPostViewModel;

namespace platform::ui {
class ImageView;
}

// One post of a grid: its thumbnail, with a play icon for videos. Posts that carry an
// ad campaign count an impression each time a cell is given them. Main thread only.
class SBFeedCollectionViewCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBFeedCollectionViewCell");
  static QString reuseIdentifier() { return QStringLiteral("SBMediaCollectionViewCell"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 110; }

  explicit SBFeedCollectionViewCell(const QString& reuseIdentifier);

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  const std::shared_ptr<SBFeedPostViewModel>& postViewModel() const { return viewModel_; }
  // A bare thumbnail, for screens that show no post.
  void setThumbnail(const QUrl& url);
  // The post's peek.
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void layoutSubviews() override;

  SBFeedImageView& imageView() const { return *imageView_; }
  // What a screen reader says of a post's thumbnail: its owner and its song, each
  // part ending in a comma.
  static QString spokenDescription(const SBFeedPostViewModel& viewModel);
  platform::ui::ImageView& videoImage() const { return *videoImage_; }

 private:
  void trackAdCampaignImpression();

  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<SBFeedImageView> imageView_;
  std::shared_ptr<platform::ui::ImageView> videoImage_;
};
