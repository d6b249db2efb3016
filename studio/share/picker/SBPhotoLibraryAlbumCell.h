#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// One album in the album list: its poster and its upper-cased title. The poster's
// tag holds the row and the title's tag the section the cell was filled for, so a
// poster that arrives late lands only on the album that asked for it. Main thread.
class SBPhotoLibraryAlbumCell : public platform::ui::TableViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBPhotoLibraryAlbumCellID");

  SBPhotoLibraryAlbumCell();

  platform::ui::ImageView& albumThumbView() const { return *albumThumbView_; }
  platform::ui::Label& albumTitleLabel() const { return *albumTitleLabel_; }
  bool showsRowOf(int row, int section) const {
    return albumThumbView_->tag() == row && albumTitleLabel_->tag() == section;
  }

  void setHighlighted(bool highlighted, bool animated) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> albumThumbView_;
  std::shared_ptr<platform::ui::Label> albumTitleLabel_;
};
