#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// One user in a post's collaborators list: the picture in a white-ringed circle and
// the name, read as one element. Pressed, it previews the user. Its view model is a
// std::shared_ptr<SBBaseViewModel> that is an SBFeedUserRow. Main thread only.
class SBFeedUserCollectionViewCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBFeedUserCollectionViewCell");
  static QString reuseIdentifier() { return QStringLiteral("FeedUser"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 25; }

  explicit SBFeedUserCollectionViewCell(
      const QString& reuseIdentifier = SBFeedUserCollectionViewCell::reuseIdentifier());

  QVariant viewModel() const override { return viewModel_; }
  void setViewModel(const QVariant& viewModel) override;
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

  platform::ui::ImageView& profilePictureImageView() const { return *profilePictureImageView_; }
  platform::ui::Label& usernameLabel() const { return *usernameLabel_; }
  platform::ui::View& lineView() const { return *lineView_; }

 private:
  QVariant viewModel_;
  std::shared_ptr<platform::ui::ImageView> profilePictureImageView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  std::shared_ptr<platform::ui::View> lineView_;
  SBImageViewLoading pictureLoading_;
};
