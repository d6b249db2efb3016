#pragma once

#include "platform/ui/views/View.h"

#include <QImage>

namespace platform::ui {

// Shows an image placed by the view's content mode.
class ImageView : public View {
 public:
  explicit ImageView(const QImage& image = {});

  const QImage& image() const { return image_; }
  void setImage(const QImage& image) {
    image_ = image;
    invalidateIntrinsicContentSize();
  }
  const QImage& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(const QImage& image) { highlightedImage_ = image; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  QSizeF intrinsicContentSize() const override;
  void draw(QPainter& painter) const override;

 private:
  QImage image_;
  QImage highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace platform::ui
