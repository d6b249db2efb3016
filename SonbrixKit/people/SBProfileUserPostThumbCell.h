#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

class SBFeedImageView;
class SBFeedPostViewModel;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// One post of a profile's two-column grid: the square thumbnail with its marks (play
// for a video, the privacy or collaboration badge, promotion), a short text of the
// promoter, the song and the caption, and the like count (a heart while there is
// none). A post with an ad campaign is drawn in the campaign's red and counts an
// impression each time a cell is given it. The grid makes it 60 points taller than
// wide. Main thread.
class SBProfileUserPostThumbCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBProfileUserPostThumbCell");
  static QString reuseIdentifier() { return QStringLiteral("SBProfileUserPostThumbCellID"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 200; }
  // The band under the thumbnail that holds the text and the likes.
  static constexpr double captionHeight = 60;

  explicit SBProfileUserPostThumbCell(const QString& identifier = reuseIdentifier());

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  void setOptimalImageSize(QSizeF pixels) override;
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

  const std::shared_ptr<SBFeedPostViewModel>& postViewModel() const { return viewModel_; }
  SBFeedImageView& itemImageView() const { return *itemImageView_; }
  platform::ui::ImageView& heartImageView() const { return *heartImageView_; }
  platform::ui::Label& infoLabel() const { return *infoLabel_; }
  platform::ui::Label& likeLabel() const { return *likeLabel_; }
  platform::ui::ImageView& privacyImageView() const { return *privacyImageView_; }
  platform::ui::ImageView& typeImageView() const { return *typeImageView_; }
  platform::ui::ImageView& promotedPostImageView() const { return *promotedPostImageView_; }

 private:
  void composeText();
  void showLikes();
  QString accessibilityText() const;
  void trackAdCampaignImpression();

  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<SBFeedImageView> itemImageView_;
  std::shared_ptr<platform::ui::ImageView> heartImageView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::Label> likeLabel_;
  std::shared_ptr<platform::ui::ImageView> privacyImageView_;
  std::shared_ptr<platform::ui::ImageView> typeImageView_;
  std::shared_ptr<platform::ui::ImageView> promotedPostImageView_;
  platform::reactive::ScopedDisposable statusBinding_;
};
