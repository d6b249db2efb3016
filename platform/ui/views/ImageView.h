#pragma once

#include "platform/ui/views/View.h"

#include <QImage>

#include <memory>
#include <vector>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

// Shows an image placed by the view's content mode.
class ImageView : public View {
 public:
  explicit ImageView(const QImage& image = {});
  ~ImageView() override;

  const QImage& image() const { return image_; }
  void setImage(const QImage& image) {
    image_ = image;
    invalidateIntrinsicContentSize();
  }
  const QImage& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(const QImage& image) { highlightedImage_ = image; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  // A picture sequence shown in turn, all of it once every `animationDuration`
  // seconds, over and over, while animating; the still image otherwise.
  const std::vector<QImage>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<QImage> images) { animationImages_ = std::move(images); }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return frameTimer_ != nullptr; }
  // The picture on screen now.
  const QImage& shownImage() const;

  QSizeF intrinsicContentSize() const override;
  void draw(QPainter& painter) const override;

 private:
  QImage image_;
  QImage highlightedImage_;
  bool highlighted_ = false;
  std::vector<QImage> animationImages_;
  double animationDuration_ = 0;
  size_t animationFrame_ = 0;
  std::shared_ptr<foundation::Timer> frameTimer_;
};

}  // namespace platform::ui
