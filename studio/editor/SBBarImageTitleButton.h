#pragma once

#include "platform/ui/controls/Control.h"

#include <QImage>
#include <QString>

#include <memory>

namespace platform::foundation {
class Timer;
}
namespace platform::ui {
class ImageView;
class Label;
class LongPressGestureRecognizer;
}  // namespace platform::ui

// A bar button of the editor's toolbars: a 25-point image over a one-line title, with
// an image and a title for the enabled and the disabled state. With `handleRepeat`
// on, a press held past the long-press time sends a value change every 0.1 s until
// the finger lifts or the touch is cancelled. Main thread only; the repeat timer
// runs on the main loop.
class SBBarImageTitleButton : public platform::ui::Control {
 public:
  static constexpr double imageSide = 25;
  static constexpr double repeatInterval = 0.1;

  explicit SBBarImageTitleButton(const QRectF& frame = {});
  ~SBBarImageTitleButton() override;

  platform::ui::ImageView& imageView() const { return *imageView_; }
  platform::ui::Label& imageLabel() const { return *imageLabel_; }
  const QImage& normalImage() const { return normalImage_; }
  const QImage& disabledImage() const { return disabledImage_; }
  const QString& normalString() const { return normalString_; }
  const QString& disabledString() const { return disabledString_; }

  // Only the normal and the disabled state keep an image or a title; others are ignored.
  void setImage(const QImage& image, platform::ui::ControlState state);
  void setTitle(const QString& title, platform::ui::ControlState state);
  // The normal state sets the title's colour, the highlighted state its highlighted colour.
  void setTitleColor(const QColor& color, platform::ui::ControlState state);
  void setEnabled(bool enabled) override;
  void setHighlighted(bool highlighted) override;
  // The image 1 point from the top, centred; the title 2 points below it, full width.
  void layoutSubviews() override;

  bool handleRepeat() const { return handleRepeat_; }
  // On: a long-press recogniser that leaves the control its touches starts the repeat.
  // Off again: the recogniser goes and a running repeat stops.
  void setHandleRepeat(bool handleRepeat);

  // The width a bar item needs for the title: 60 to 100 points.
  double widthSizeForBarButtonItem() const;
  // Always 80 × 50 points.
  QSizeF intrinsicContentSize() const override;

  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch& touch) override;

 private:
  void setupBarItem();
  void handleLongPressGesture();
  void repeatTimerFired();
  void stopRepeat();
  // The disabled title while disabled, when there is one; else the normal title.
  QString currentTitle() const;
  // The title of the current state in the label, in the colour of that state.
  void showCurrentTitle();

  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> imageLabel_;
  QImage normalImage_;
  QImage disabledImage_;
  QString normalString_;
  QString disabledString_;
  bool handleRepeat_ = false;
  std::shared_ptr<platform::ui::LongPressGestureRecognizer> longPress_;
  std::shared_ptr<platform::foundation::Timer> repeatTimer_;  // null while no repeat runs
};
