#pragma once

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
}  // namespace platform::ui

// What a grid of posts under a header shows in the room below the header: a spinner
// while a page loads and, once loading ends with no posts, "No items available". The
// screen adds the two views where they belong among its own and places them as its
// header moves. Main thread.
class SBGridLoadingNotice {
 public:
  static constexpr double belowHeader = 42;
  static constexpr double spinnerSide = 37;

  SBGridLoadingNotice();

  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicatorView() const { return spinner_; }
  const std::shared_ptr<platform::ui::Label>& infoItemLabel() const { return notice_; }

  void loadingChanged(bool loading, bool hasPosts);
  // Under a header whose bottom is at `headerBottom`, across a grid `width` wide from `left`.
  void placeBelow(double headerBottom, double left, double width);

 private:
  std::shared_ptr<platform::ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<platform::ui::Label> notice_;
};
