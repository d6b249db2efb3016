#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// A tile of the song requests screen's "Top Songs" strip: cover art over the song's
// title and artist, showing the sample song it is drawn with. Main thread.
class SBUserMusicRequestPopularCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserMusicRequestPopularCellID");
  static constexpr QSizeF size{96, 124};

  explicit SBUserMusicRequestPopularCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::ImageView& coverArtImageView() const { return *coverArtImageView_; }
  platform::ui::Label& songTitleLabel() const { return *songTitleLabel_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> coverArtImageView_;
  std::shared_ptr<platform::ui::Label> songTitleLabel_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
};
