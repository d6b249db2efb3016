#pragma once

#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
}  // namespace platform::ui

// The blue bar that slides down from the top edge of the comments, profile and
// post-edit screens while something runs ("Blocking user..."): one line of white
// text and a white spinner. The screen adds it, hidden, to its view and gives it its
// resting frame; the bar slides itself in and out from `height` points above that
// frame. Main thread.
class SBNotificationBarView : public platform::ui::View {
 public:
  static constexpr double height = 32;
  static constexpr double slideSeconds = 0.2;

  explicit SBNotificationBarView(const QRectF& frame = {});

  platform::ui::Label& notificationLabel() const { return *notificationLabel_; }
  platform::ui::ActivityIndicatorView& activitiyIndicatorView() const { return *activitiyIndicatorView_; }

  // Where the bar rests while shown, in its superview; hidden it waits `height` above.
  void setShownFrame(const QRectF& frame);
  bool isShown() const { return !isHidden(); }

  // Sets the text and starts or stops the spinner. A hidden bar slides in and
  // `completion` runs when the slide ends; a shown bar only changes, and `completion`
  // runs at once.
  void show(const QString& message, bool spinAnimation, std::function<void()> completion = {});
  // A shown bar slides out, hides, and then `completion` runs; a hidden bar is left
  // alone and `completion` does not run.
  void hide(std::function<void()> completion = {});

  void layoutSubviews() override;

 private:
  QRectF hiddenFrame() const { return shownFrame_.translated(0, -height); }

  std::shared_ptr<platform::ui::Label> notificationLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activitiyIndicatorView_;
  QRectF shownFrame_;
};
