#pragma once

#include "studio/editor/SBTimeStripControl.h"

#include <memory>

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui
class SBVideoTimeControlDelegate;

// The clip-trim strip: the guide video's seconds scroll under a fixed centre
// line, and the kept range start … stop is marked by two red bars and shown at
// full strength. The user only scrolls; Start and End (the editor's buttons) take
// the time under the centre line. Sends TouchDown when a drag of the strip
// begins, ValueChanged on every movement and TouchUpInside when it ends.
// Main thread.
class SBVideoTimeControl : public SBTimeStripControl {
 public:
  // The height of the strip and its cells, and of the markers, in points.
  static constexpr double stripHeight = 56;
  static constexpr double markerWidth = 3;
  static constexpr double markerHeight = 80;
  // The longest kept range that moving the start leaves in place, in seconds.
  static constexpr double maxLongTrimTime = 600;

  explicit SBVideoTimeControl(const QRectF& frame = {});

  // Clamped to ≥ 0; the range becomes 0 … min(total, getMaxVideoTime()).
  void setTotalTimeValue(double seconds);
  double startTimeValue() const { return startTimeValue_; }
  // Ignored while the total is 0; scrolls the start under the centre line.
  void setStartTimeValue(double seconds);
  double stopTimeValue() const { return stopTimeValue_; }
  // Ignored while the total is 0; at most the total.
  void setStopTimeValue(double seconds);

  // The source of the thumbnails; not owned.
  void setImageDelegate(std::weak_ptr<SBVideoTimeControlDelegate> delegate) { imageDelegate_ = std::move(delegate); }
  std::shared_ptr<SBVideoTimeControlDelegate> imageDelegate() const { return imageDelegate_.lock(); }
  // The buttons retitled when the start or the stop moves; not owned.
  void setSetStartButton(std::weak_ptr<platform::ui::Button> button) { setStartButton_ = std::move(button); }
  void setSetEndButton(std::weak_ptr<platform::ui::Button> button) { setEndButton_ = std::move(button); }

  platform::ui::View& trimStartMarker() const { return *trimStartMarker_; }
  platform::ui::View& trimEndMarker() const { return *trimEndMarker_; }

  void reloadTimeData();
  void updateMaskingLayer();
  // Only for a time within start … stop.
  void updateSeekMarkerForTime(double seconds);
  void setStartTimeForLongTrimPlay();
  void setEndTimeForLongTrimPlay();
  // The time under the centre line becomes the start; a stop it reaches or leaves
  // more than maxLongTrimTime behind moves to start + maxLongTrimTime (at most the total).
  void updateStartTimeForLongTrim();
  // The time under the centre line becomes the stop, unchecked.
  void updateEndTimeForLongTrim();

  void layoutSubviews() override;
  // All interaction is scrolling the strip: touches on the control itself do nothing.
  void touchesBegan(const platform::ui::Touch&) override {}
  void touchesMoved(const platform::ui::Touch&) override {}
  void touchesEnded(const platform::ui::Touch&) override {}
  void touchesCancelled(const platform::ui::Touch&) override {}

  // CollectionViewDataSource and CollectionViewDelegate
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  void retitle(const std::weak_ptr<platform::ui::Button>& button, const char* key, double seconds);

  double startTimeValue_ = 0;
  double stopTimeValue_ = 0;
  double maskingWidth_ = 0;
  std::weak_ptr<SBVideoTimeControlDelegate> imageDelegate_;
  std::weak_ptr<platform::ui::Button> setStartButton_;
  std::weak_ptr<platform::ui::Button> setEndButton_;
  std::shared_ptr<platform::ui::View> trimStartMarker_;
  std::shared_ptr<platform::ui::View> trimEndMarker_;
  std::shared_ptr<platform::ui::ImageView> playhead_;
};
