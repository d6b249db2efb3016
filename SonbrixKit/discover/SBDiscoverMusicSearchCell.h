/*
 * Declares the table cell for a music search result, which a list adapter can create by its reuse
 * identifier, measure without an instance and fill through a view model. The cell owns its
 * subviews and hands out references to them, valid as long as the cell lives.
 */
#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui
class SBMusicSearchResultViewModel;

// A post row of the music search: the post's picture, the artist, the track and the
// owner's name.
class SBDiscoverMusicSearchCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("DiscoverMusicSearchCellID");
  static inline const QString placeholderName = QStringLiteral("iTunesMusicEmpty.png");
  static QString reuseIdentifier() { return cellReuseIdentifier; }
  // A constant, so neither the frame nor the item matters. The fixed label positions in
  // layoutSubviews count on about this height, their last line ending at 80.
  static double heightInFrame(const QRectF&, const QVariant&) { return 100; }

  explicit SBDiscoverMusicSearchCell(const QString& reuseIdentifier = cellReuseIdentifier);

  QVariant viewModel() const override;
  // Expects a variant holding a shared pointer to SBBaseViewModel that is really a music search
  // result.
  void setViewModel(const QVariant& viewModel) override;
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;

  platform::ui::ImageView& musicImageView() const { return *musicImageView_; }
  platform::ui::Label& musicTitleLabel() const { return *musicTitleLabel_; }
  platform::ui::Label& musicDetailTitleLabel() const { return *musicDetailTitleLabel_; }
  platform::ui::Label& usernameLabel() const { return *usernameLabel_; }

  void layoutSubviews() override;

 private:
  // Null until a music search result is set.
  std::shared_ptr<SBMusicSearchResultViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> musicImageView_;
  std::shared_ptr<platform::ui::Label> musicTitleLabel_;
  std::shared_ptr<platform::ui::Label> musicDetailTitleLabel_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  // Must stay declared after musicImageView_: it is constructed from that view, and members are
  // built in order of declaration and destroyed in reverse.
  SBImageViewLoading imageLoading_;
};
