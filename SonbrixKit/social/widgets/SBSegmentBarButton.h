#pragma once

#include "platform/ui/controls/Control.h"

#include <QColor>

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
class Layer;
}  // namespace platform::ui

// Whether the segment bars take their tablet sizes.
bool sbSegmentBarOnTablet();

// One segment of a tab segmented bar: a title or an icon (or both, side by side and
// centred as a group), a red line along the bottom for the plain look, and a border
// for the outlined look. How selection and pressing colour it is the bar family's
// look. Main thread only.
class QXSegmentBarButton : public platform::ui::Control {
 public:
  explicit QXSegmentBarButton(const QRectF& frame = {});

  platform::ui::Label& textLabel() const { return *textLabel_; }
  platform::ui::ImageView& imageView() const { return *imageView_; }
  platform::ui::Layer& topLineLayer() const { return *topLineLayer_; }
  bool outlineControl() const;
  // Outlined: a 1-point border and no bottom line; plain: the line and no border.
  void setOutlineControl(bool outline);

  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

 protected:
  // The colours of the text and background in each state.
  struct Look {
    QColor selectedText;
    QColor selectedBackground;
    // Pressed: the text, the background, and whether the bottom line hides.
    QColor highlightedText;
    QColor highlightedBackground;
    bool highlightHidesLine;
  };
  QXSegmentBarButton(const QRectF& frame, const Look& look);

 private:
  void showRestingColours();

  Look look_;
  std::shared_ptr<platform::ui::Label> textLabel_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Layer> topLineLayer_;
};

// The service's segment: white text on the dark background when selected or pressed.
class SBSegmentBarButton : public QXSegmentBarButton {
 public:
  explicit SBSegmentBarButton(const QRectF& frame = {});
};
