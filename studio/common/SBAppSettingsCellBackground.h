#pragma once

#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <memory>

// The background of the settings rows: a hairline above (hidden by default) and
// one below, each inset 6 points from both sides unless told to extend.
class SBAppSettingsCellBackground : public platform::ui::View {
 public:
  explicit SBAppSettingsCellBackground(const QRectF& frame = {});

  platform::ui::ShapeLayer& topLineLayer() const { return *topLineLayer_; }
  platform::ui::ShapeLayer& bottomLineLayer() const { return *bottomLineLayer_; }
  bool showTopLayer() const { return !topLineLayer_->isHidden(); }
  void setShowTopLayer(bool show);
  bool showBottomLayer() const { return !bottomLineLayer_->isHidden(); }
  void setShowBottomLayer(bool show);
  bool extendBottomLayer() const { return extendBottomLayer_; }
  void setExtendBottomLayer(bool extend);
  bool extendBottomLayerRight() const { return extendBottomLayerRight_; }
  void setExtendBottomLayerRight(bool extend) { extendBottomLayerRight_ = extend; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ShapeLayer> bottomLineLayer_;
  std::shared_ptr<platform::ui::ShapeLayer> topLineLayer_;
  bool extendBottomLayer_ = false;
  bool extendBottomLayerRight_ = false;
};
