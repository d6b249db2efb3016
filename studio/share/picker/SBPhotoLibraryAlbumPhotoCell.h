#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// One library item in the picker's grid: its thumbnail, a video's length over a dark
// band, and a check mark when it is chosen. The cell's tag holds its pending thumbnail
// request (0 for none); the image view's tag the item index it shows. Main thread.
class SBPhotoLibraryAlbumPhotoCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBPhotoLibraryAlbumPhotoCellID");

  SBPhotoLibraryAlbumPhotoCell();

  platform::ui::ImageView& photoImageView() const { return *photoImageView_; }
  platform::ui::Label& timeLabel() const { return *timeLabel_; }
  platform::ui::View& labelBackView() const { return *labelBackView_; }
  platform::ui::ImageView& selectedCheckmark() const { return *selectedCheckmark_; }
  platform::ui::ImageView& livePhotoMark() const { return *livePhotoMark_; }

  void setPhotoCellSelected(bool selected);
  bool isPhotoCellSelected() const { return !selectedCheckmark_->isHidden(); }
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> photoImageView_;
  std::shared_ptr<platform::ui::View> labelBackView_;
  std::shared_ptr<platform::ui::Label> timeLabel_;
  std::shared_ptr<platform::ui::ImageView> selectedCheckmark_;
  std::shared_ptr<platform::ui::ImageView> livePhotoMark_;
};
