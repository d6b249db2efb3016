#pragma once

#include "platform/ui/controls/Control.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
class ProgressView;
}  // namespace platform::ui

// The rounded, white-framed Buy and Use button of the song control row: a title (or
// an image in its place) over a background that changes while highlighted.
class SBMusicResultControlButton : public platform::ui::Control {
 public:
  explicit SBMusicResultControlButton(const QRectF& frame = {});

  QColor backDisplayColor() const { return backDisplayColor_; }
  // Also shows it at once.
  void setBackDisplayColor(const QColor& color);
  QColor backHighlightDisplayColor() const { return backHighlightDisplayColor_; }
  void setBackHighlightDisplayColor(const QColor& color) { backHighlightDisplayColor_ = color; }

  void setSongResultControlButtonTitleText(const QString& text);
  void setSongResultControlButtonImage(const QImage& image);

  platform::ui::ImageView& titleImageView() const { return *titleImageView_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::ProgressView& progressView() const { return *progressView_; }

  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;
  QString displayedText() const override;

 private:
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::ImageView> titleImageView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  QColor backDisplayColor_;
  QColor backHighlightDisplayColor_;
};
