#pragma once

#include "platform/ui/views/View.h"
#include "studio/editor/panels/SBColorHSVView.h"

#include <QColor>

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

class SBColorHSVValueSlider;
class SBColorPickerView;

// Receives the colour picker's picks. Main thread.
class SBColorPickerViewDelegate {
 public:
  virtual ~SBColorPickerViewDelegate() = default;
  // Sent repeatedly while a finger moves (`stillMoving`) and once more when it lifts.
  virtual void sbColorPickerViewDidFinishPickingColor(SBColorPickerView& picker, const QColor& colour,
                                                      bool stillMoving) = 0;
  // Never sent by the picker itself; its owner decides what closing means.
  virtual void sbColorPickerViewDidDismiss(SBColorPickerView& picker) = 0;
};

// The colour picker panel, 220 points high: a colour wheel, an upright brightness
// slider (black at the bottom), white and black buttons, the colour being picked
// beside the colour it was opened with, a close button and a close tab along the
// right edge. The owner sets the delegate and the close button's action. Picked
// colours are opaque. Main thread.
class SBColorPickerView : public platform::ui::View, private SBColorHSVViewDelegate {
 public:
  static constexpr double panelHeight = 220;

  explicit SBColorPickerView(const QRectF& frame);
  ~SBColorPickerView() override;

  // Null until something is picked or shown.
  QColor selectedColor() const { return selectedColor_; }
  // Not owned; null for none.
  void setColorDelegate(SBColorPickerViewDelegate* delegate) { colorDelegate_ = delegate; }
  platform::ui::Button& closeButton() const { return *closeButton_; }
  platform::ui::Button& currentColorSplot() const { return *currentColorSplot_; }
  platform::ui::Button& originalColorSplot() const { return *originalColorSplot_; }
  platform::ui::Button& whiteColorSplot() const { return *whiteColorSplot_; }
  platform::ui::Button& blackColorSplot() const { return *blackColorSplot_; }
  SBColorHSVView& hsvColorView() const { return *hsvColorView_; }
  SBColorHSVValueSlider& hsvValueSlider() const { return *hsvValueSlider_; }

  // Shows `colour` everywhere as the colour the picker opens with; tells no one.
  void setViewWithColor(const QColor& colour);

  void layoutSubviews() override;

 private:
  void sbColorHSVViewDidUpdateColorForMove(SBColorHSVView& view) override;
  void sbColorHSVViewDidUpdateColor(SBColorHSVView& view) override;
  void wheelChanged(bool stillMoving);
  void sliderChanged(bool stillMoving);
  void colorSplotWasSelected(platform::ui::Button& splot);
  void pick(const QColor& colour, bool stillMoving);

  std::shared_ptr<platform::ui::ImageView> pickerCloseTabView_;
  std::shared_ptr<platform::ui::Button> currentColorSplot_;
  std::shared_ptr<platform::ui::Button> originalColorSplot_;
  std::shared_ptr<platform::ui::Button> whiteColorSplot_;
  std::shared_ptr<platform::ui::Button> blackColorSplot_;
  std::shared_ptr<SBColorHSVView> hsvColorView_;
  std::shared_ptr<SBColorHSVValueSlider> hsvValueSlider_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  QColor selectedColor_;
  SBColorPickerViewDelegate* colorDelegate_ = nullptr;
};
