#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/image/Image.h"
#include "platform/ui/controls/Control.h"

#include <QSizeF>
#include <QUrl>

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
}  // namespace platform::ui

// One remote picture of a social screen, over a clear background, with a picture
// shown while it loads, another when it fails, and an optional spinner. Touches pass
// through. Main thread only.
class SBFeedImageView : public platform::ui::Control {
 public:
  explicit SBFeedImageView(const QRectF& frame = {});

  // No address does nothing.
  void loadImageAtURL(const QUrl& url);
  // The next loads ask the resize service for pictures of this many pixels.
  void setOptimalSize(QSizeF pixels) { loading_.setOptimalSize(pixels); }
  QSizeF optimalSize() const { return loading_.optimalSize(); }
  // Masks the control to the oval inscribed in its bounds, 1 point in.
  void setCircle(bool circle);
  bool circle() const { return circle_; }

  platform::ui::ImageView& displayImageView() const { return *displayImageView_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  const platform::image::Image& defaultImage() const { return defaultImage_; }
  void setDefaultImage(const platform::image::Image& image) { defaultImage_ = image; }
  const platform::image::Image& failureImage() const { return failureImage_; }
  void setFailureImage(const platform::image::Image& image) { failureImage_ = image; }
  bool showActivitySpinner() const { return showActivitySpinner_; }
  void setShowActivitySpinner(bool show) { showActivitySpinner_ = show; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> displayImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
  SBImageViewLoading loading_;
  platform::image::Image defaultImage_;
  platform::image::Image failureImage_;
  bool showActivitySpinner_ = false;
  bool circle_ = false;
};
