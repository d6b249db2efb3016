#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QColor>

#include <memory>
#include <vector>

namespace platform::ui {

class Button;
class ColorPickerViewController;

// Told what the user does in the system colour picker. Main thread.
class ColorPickerViewControllerDelegate {
 public:
  virtual ~ColorPickerViewControllerDelegate() = default;
  // A colour was chosen; the picker stays open.
  virtual void colorPickerViewControllerDidSelectColor(ColorPickerViewController&) {}
  // The picker was closed (it is dismissed by then).
  virtual void colorPickerViewControllerDidFinish(ColorPickerViewController&) {}
};

// The system's colour picker, presented modally: a grid of swatches (hues in rows of
// brightness, then greys) and a Done button that closes it. Every choice is an RGB
// colour. Without alpha support a chosen colour is opaque.
class ColorPickerViewController : public ViewController {
 public:
  static constexpr int hueColumns = 12;
  static constexpr int shadeRows = 5;

  ColorPickerViewController();
  ~ColorPickerViewController() override;

  QColor selectedColor() const { return selectedColor_; }
  void setSelectedColor(const QColor& colour);
  bool supportsAlpha() const { return supportsAlpha_; }
  void setSupportsAlpha(bool supports) { supportsAlpha_ = supports; }
  // Not owned; null for none.
  void setDelegate(ColorPickerViewControllerDelegate* delegate) { delegate_ = delegate; }

  // The swatches in reading order, each a button filled with its colour.
  const std::vector<std::shared_ptr<Button>>& swatches() const { return swatches_; }
  // Chooses `colour` as the user does by tapping a swatch.
  void chooseColor(const QColor& colour);
  // Closes the picker as its Done button does.
  void finish();

  void loadView() override;

 private:
  QColor selectedColor_ = Qt::white;
  bool supportsAlpha_ = true;
  ColorPickerViewControllerDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<Button>> swatches_;
};

}  // namespace platform::ui
