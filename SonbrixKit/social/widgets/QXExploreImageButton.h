/*
 * Holds the child views and colours of a button, with one switch for the icon's place and one for
 * its part in highlighting. State changes arrive through the overridden setHighlighted and
 * setSelected; the latter hands the look to select or deselect. Layout reads the title and the
 * alignment switch, so both must be set before the pass that is to show them.
 */
#pragma once

#include "platform/ui/controls/Control.h"

#include <QColor>

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform::ui

// A control with a 25-point icon and a title, coloured by state, with a spinner
// over the title. Main thread only.
class QXExploreImageButton : public platform::ui::Control {
 public:
  explicit QXExploreImageButton(const QRectF& frame = {});

  // These references point to views the button owns, so they are not to be kept beyond its life.
  platform::ui::ImageView& titleImageView() const { return *titleImageView_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::ActivityIndicatorView& activityView() const { return *activityView_; }
  bool leftAlignImageView() const { return leftAlignImageView_; }
  // Only stores the choice; the next layout pass applies it.
  void setLeftAlignImageView(bool left) { leftAlignImageView_ = left; }
  bool handlImageDuringHighlight() const { return handlImageDuringHighlight_; }
  void setHandlImageDuringHighlight(bool handle) { handlImageDuringHighlight_ = handle; }
  const QColor& regularBackgroundColor() const { return regularBackgroundColor_; }
  const QColor& selectedBackgroundColor() const { return selectedBackgroundColor_; }
  const QColor& regularTextColor() const { return regularTextColor_; }
  const QColor& highlightedTextColor() const { return highlightedTextColor_; }

  void setExploreTitleText(const QString& text);
  // Only the normal (0) and highlighted (1) states have colours; others are ignored.
  void setButtonBackgroundColor(const QColor& color, unsigned state);
  void setTextTitleColor(const QColor& color, unsigned state);

  void setHighlighted(bool highlighted) override;
  void setSelected(bool selected) override;
  void select();
  void deselect();
  void layoutSubviews() override;

 private:
  // Does not ask for a layout; setExploreTitleText does that itself.
  void showTitle(const QString& text);

  std::shared_ptr<platform::ui::ImageView> titleImageView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  bool leftAlignImageView_ = false;
  // While false, a touch leaves the icon's highlighted state alone; selecting and deselecting
  // change it either way.
  bool handlImageDuringHighlight_ = false;
  QColor regularBackgroundColor_;
  QColor selectedBackgroundColor_;
  QColor regularTextColor_;
  QColor highlightedTextColor_;
};
