#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBMusicImageView;

namespace platform::ui {
class ActivityIndicatorView;
class ProgressView;
}  // namespace platform::ui

// The song row of the catalogue lists: artwork thumbnail, title, artist (and album),
// and a spinner as the accessory while the song's preview is made ready.
class SBMusicResultCell : public platform::ui::TableViewCell {
 public:
  static constexpr double thumbnailSide = 50;

  SBMusicResultCell(Style style, const QString& reuseIdentifier);

  SBMusicImageView& thumbImageView() const { return *thumbImageView_; }
  platform::ui::Label& songTitleLabel() const { return *songTitleLabel_; }
  platform::ui::Label& songDetailLabel() const { return *songDetailLabel_; }
  platform::ui::ActivityIndicatorView& songDownloadActivity() const { return *songDownloadActivity_; }
  platform::ui::ProgressView& progressView() const { return *progressView_; }

  // Makes the row one accessibility element labelled "title, detail" when both are set.
  void applyAccessiblityOptions();

  void layoutSubviews() override;
  QString displayedText() const override;

 private:
  std::shared_ptr<SBMusicImageView> thumbImageView_;
  std::shared_ptr<platform::ui::Label> songTitleLabel_;
  std::shared_ptr<platform::ui::Label> songDetailLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> songDownloadActivity_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
};
