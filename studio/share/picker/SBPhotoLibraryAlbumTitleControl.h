#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The picker's title: the album's name with an arrow that says it opens the album
// list. It grows with the name up to 200 points of text. Main thread.
class SBPhotoLibraryAlbumTitleControl : public platform::ui::Control {
 public:
  static constexpr double maximumTitleWidth = 200;
  static constexpr double arrowAllowance = 48;

  explicit SBPhotoLibraryAlbumTitleControl(const QRectF& frame);

  platform::ui::Label& albumTitleLabel() const { return *albumTitleLabel_; }
  platform::ui::ImageView& arrowImageView() const { return *arrowImageView_; }

  void updateFrameForTitleChange();
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> albumTitleLabel_;
  std::shared_ptr<platform::ui::ImageView> arrowImageView_;
};
