#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <QColor>

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
class ShapeLayer;
}  // namespace platform::ui

// One destination tile of the share grid: an icon in a coloured disc (or a white
// ring for a clear colour), a one- or two-line label under it and an optional
// "1080p" badge under the icon. Highlighted, the disc takes the accent colour.
// Main thread only.
class SBAppShareCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBAppShareOptionDiplayCellID");
  static constexpr QSizeF defaultSize{76, 100};

  explicit SBAppShareCell(const QRectF& frame = {QPointF(), defaultSize});

  platform::ui::ImageView& optionImageView() const { return *optionImageView_; }
  platform::ui::Label& optionLabel() const { return *optionLabel_; }
  platform::ui::Label& tenEightyBadge() const { return *tenEightyBadge_; }
  const QColor& circleColor() const { return circleColor_; }
  const platform::ui::ShapeLayer& circle() const { return *circle_; }

  void setOptionCircleColor(const QColor& color);
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;
  // Speaks the label's plain text.
  void applyAccessibilityOptions();

 private:
  void drawCircle(const QColor& fill, const QColor& stroke);

  std::shared_ptr<platform::ui::ImageView> optionImageView_;
  std::shared_ptr<platform::ui::Label> optionLabel_;
  std::shared_ptr<platform::ui::Label> tenEightyBadge_;
  std::shared_ptr<platform::ui::ShapeLayer> circle_;
  std::shared_ptr<platform::ui::ShapeLayer> shadow_;
  QColor circleColor_ = Qt::transparent;
};
