#pragma once

#include "platform/image/Image.h"
#include "platform/ui/controls/Control.h"
#include "studio/common/SBImageLoader.h"

#include <QSizeF>
#include <QUrl>

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
}  // namespace platform::ui

// A black control that shows one remote image, loaded through its own
// SBAppImageLoader; a newer address replaces the one on its way. Main thread only.
class SBAppImageView : public platform::ui::Control {
 public:
  static constexpr double fadeDuration = 0.2;
  static constexpr double snapDuration = 1.0;

  explicit SBAppImageView(const QRectF& frame = {});
  ~SBAppImageView() override;

 protected:
  // A view of the same behaviour whose images come through `imageLoader` and its cache.
  SBAppImageView(const QRectF& frame, std::unique_ptr<SBImageLoader> imageLoader);

 public:
  void layoutSubviews() override;
  // Shows the image at `url`; no address leaves the default image up.
  void loadImageAtURL(const QUrl& url);
  // A zero size shows images as they come; any other has them drawn fitted into it.
  void setConstrainingSize(QSizeF size);

  platform::ui::ImageView& displayImageView() const { return *displayImageView_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  // Shown while loading (unless snapping) and when loading fails; null shows nothing.
  const platform::image::Image& defaultImage() const { return defaultImage_; }
  void setDefaultImage(const platform::image::Image& image) { defaultImage_ = image; }
  const platform::image::Image& failureImage() const { return failureImage_; }
  void setFailureImage(const platform::image::Image& image) { failureImage_ = image; }
  bool showActivitySpinner() const { return showActivitySpinner_; }
  void setShowActivitySpinner(bool show) { showActivitySpinner_ = show; }
  // Fades the old image out over the new one instead of fading the new one in.
  bool useSnapAnimation() const { return useSnapAnimation_; }
  void setUseSnapAnimation(bool snap) { useSnapAnimation_ = snap; }

 private:
  void show(const platform::image::Image& image);

  std::unique_ptr<SBImageLoader> imageLoader_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<platform::ui::ImageView> displayImageView_;
  platform::image::Image defaultImage_;
  platform::image::Image failureImage_;
  bool showActivitySpinner_ = false;
  bool useSnapAnimation_ = false;
};
