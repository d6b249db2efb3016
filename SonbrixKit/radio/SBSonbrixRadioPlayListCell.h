#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBFeedPostViewModel;

namespace platform::ui {
class Button;
}

// One post of a radio list: the owner's picture, the song it is tagged with (or "Not
// tagged") over the owner's "@name", and a more button whose tag and action the
// table's owner sets. The row being played is drawn in the dark grey. Main thread.
class SBSonbrixRadioPlayListCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBSonbrixRadioPlayListCellID");
  static constexpr double rowHeight = 70;

  explicit SBSonbrixRadioPlayListCell(const QString& reuseIdentifier = SBSonbrixRadioPlayListCell::cellReuseIdentifier);

  const std::shared_ptr<SBFeedPostViewModel>& playListModel() const { return playListModel_; }
  void setPlayListModel(std::shared_ptr<SBFeedPostViewModel> post);
  void setCurrentPlayItem(bool current);

  platform::ui::ImageView& coverArtImageView() const { return *coverArtImageView_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Button& moreButton() const { return *moreButton_; }

  void layoutSubviews() override;

 private:
  void paintBackground(const QColor& color);

  std::shared_ptr<SBFeedPostViewModel> playListModel_;
  std::shared_ptr<platform::ui::ImageView> coverArtImageView_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> moreButton_;
  SBImageViewLoading coverArtLoading_;
};
