#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

// A playlist in the radio's list of playlists: its owner's picture in a 36-point disc
// and the playlist's name. The chosen or pressed row turns the feed's red. Main thread.
class SBSonbrixRadioPlaylistHeaderCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBSonbrixRadioPlaylistHeaderCellID");
  static constexpr double rowHeight = 60;

  explicit SBSonbrixRadioPlaylistHeaderCell(
      const QString& reuseIdentifier = SBSonbrixRadioPlaylistHeaderCell::cellReuseIdentifier);

  // The playlist's name and its owner's picture, the default picture while it loads,
  // when it fails and without an address.
  void showPlaylist(const QString& name, const QUrl& pictureURL);

  platform::ui::ImageView& profilePicImageView() const { return *profilePicImageView_; }
  platform::ui::Label& userNameLabel() const { return *userNameLabel_; }

  void setSelected(bool selected, bool animated) override;
  void setHighlighted(bool highlighted, bool animated) override;
  void layoutSubviews() override;

 private:
  void paint(const QColor& color);

  std::shared_ptr<platform::ui::ImageView> profilePicImageView_;
  std::shared_ptr<platform::ui::Label> userNameLabel_;
  SBImageViewLoading pictureLoading_;
};
