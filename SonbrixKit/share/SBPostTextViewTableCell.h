#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QUrl>

#include <memory>

class SBShareSonbrixBaseViewModel;

namespace platform::ui {
class ImageView;
class TextView;
}  // namespace platform::ui

// The caption row of a composer: the post's thumbnail beside the caption's text view.
// The thumbnail is read from a local file off the main thread; other addresses show
// nothing. Main thread only.
class SBPostTextViewTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr double height = 120;

  explicit SBPostTextViewTableCell(const QString& reuseIdentifier);

  platform::ui::TextView& textView() const { return *textView_; }
  platform::ui::ImageView& postTypeImageView() const { return *postTypeImageView_; }
  platform::ui::ImageView& thumbnail() const { return *thumbnail_; }
  std::shared_ptr<SBShareSonbrixBaseViewModel> viewModel;

  void showLineSeparator(bool show);
  void showThumbnailOf(const QUrl& localFile);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TextView> textView_;
  std::shared_ptr<platform::ui::ImageView> postTypeImageView_;
  std::shared_ptr<platform::ui::ImageView> thumbnail_;
  std::shared_ptr<platform::ui::View> separator_;
  QUrl thumbnailURL_;
};
