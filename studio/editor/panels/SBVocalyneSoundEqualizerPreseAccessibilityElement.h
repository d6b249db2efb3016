#pragma once

#include "platform/ui/accessibility/AccessibilityElement.h"

#include <QtGlobal>

class SBVocalyneSoundEqualizerPresetModeCell;

// The equaliser set picker as a screen reader works it: one adjustable element
// that steps through the sets, scrolling each to the picker's centre, reads the
// set's name as its value and selects the set on activation. Its container is
// the set picker's row (not owned); every operation does nothing (false, empty)
// when the container is another view or has gone.
class SBVocalyneSoundEqualizerPreseAccessibilityElement : public platform::ui::AccessibilityElement {
 public:
  explicit SBVocalyneSoundEqualizerPreseAccessibilityElement(platform::ui::View& container);

  // The picker item the element stands for.
  qint64 assetPreviewIndex() const { return assetPreviewIndex_; }
  void setAssetPreviewIndex(qint64 index) { assetPreviewIndex_ = index; }

  // False, changing nothing, at the last item or on an empty picker.
  bool accessibilityScrollForward();
  // False, changing nothing, at item 0.
  bool accessibilityScrollBackward();
  void accessibilityIncrement() override;
  void accessibilityDecrement() override;
  // Right steps back, left forward; other directions answer false.
  bool accessibilityScroll(platform::ui::AccessibilityScrollDirection direction) override;
  // Selects the item at the index, centred; answers false like the reader's own activation.
  bool accessibilityActivate();
  // The set name of the item's cell; empty while that cell is not loaded.
  QString accessibilityValue() const override;
  // The item's cell in the row's coordinates; empty while it is not loaded.
  QRectF accessibilityFrameInContainerSpace() const override;

 private:
  SBVocalyneSoundEqualizerPresetModeCell* modeCell() const;
  platform::ui::View* currentCell() const;
  void showItem();

  qint64 assetPreviewIndex_ = 0;
};
