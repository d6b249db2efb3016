#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class ShapeLayer;
}  // namespace platform::ui

// A pull-to-refresh indicator: a red disc with an arrow that turns when the list is
// pulled far enough, and a spinner that replaces the arrow while refreshing.
class QXExploreBackRefreshView : public platform::ui::View {
 public:
  explicit QXExploreBackRefreshView(const QRectF& frame = {});

  platform::ui::ImageView& arrowImageView() const { return *arrowImageView_; }
  platform::ui::ShapeLayer& circleLayer() const { return *circleLayer_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }

  // Points the arrow the other way while a release would refresh.
  void setArrowToRelease(bool release);
  void setActivityIndicatorStartSpin(bool start);
  // Only a change shows or hides the arrow and the disc, and stops the spinner.
  void showRefreshIndicator(bool show);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ShapeLayer> circleLayer_;
  std::shared_ptr<platform::ui::ImageView> arrowImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
};
