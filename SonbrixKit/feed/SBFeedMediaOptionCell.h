#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <QColor>

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
class ShapeLayer;
}  // namespace platform::ui

// One choice of a post's share strip: an icon on a coloured disc with a small
// caption under it. Main thread only.
class SBFeedMediaOptionCell : public platform::ui::CollectionViewCell {
 public:
  static constexpr double circleSide = 36;

  explicit SBFeedMediaOptionCell(const QString& reuseIdentifier);

  platform::ui::ImageView& optionImageView() const { return *optionImageView_; }
  platform::ui::Label& optionTitle() const { return *optionTitle_; }
  const QColor& circleColor() const { return circleColor_; }
  void setOptionCircleColor(const QColor& color);
  // Dims the icon and caption while pressed.
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> optionImageView_;
  std::shared_ptr<platform::ui::Label> optionTitle_;
  std::shared_ptr<platform::ui::ShapeLayer> circleShadow_;
  std::shared_ptr<platform::ui::ShapeLayer> circle_;
  QColor circleColor_;
};
