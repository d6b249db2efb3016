#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"

#include <memory>

// One time-signature choice of the metronome screen: a ringed disc showing the
// fraction n/4, red while highlighted or selected. Main thread only.
class SBMetronomeSignatureButton : public platform::ui::Control {
 public:
  SBMetronomeSignatureButton();

  void awakeFromNib();
  void layoutSubviews() override;
  // 1 to 4 beats per bar; other values leave the fraction as it was.
  void setMetronomeSignature(long long signature);
  void setHighlighted(bool highlighted) override;
  void setSelected(bool selected) override;
  // 64 points square on 568-point-tall screens, 72 elsewhere.
  QSizeF intrinsicContentSize() const override;

  platform::ui::Label& topNumberLabel() const { return *topNumberLabel_; }
  platform::ui::Label& bottomNumberLabel() const { return *bottomNumberLabel_; }
  platform::ui::ShapeLayer& circleLayer() const { return *circleLayer_; }
  platform::ui::Layer& lineLayer() const { return *lineLayer_; }

 private:
  void showMarked(bool marked);

  std::shared_ptr<platform::ui::Label> topNumberLabel_;
  std::shared_ptr<platform::ui::Label> bottomNumberLabel_;
  std::shared_ptr<platform::ui::ShapeLayer> circleLayer_;
  std::shared_ptr<platform::ui::Layer> lineLayer_;
};
