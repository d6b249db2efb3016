#pragma once

#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/views/Layer.h"

#include <memory>

// The backing layer of SBVideoPlayerView: a black content layer (aspect-fill
// contents) holding the player layer (aspect-fill video), both filling the
// layer and centred on it.
class SBPlayerViewLayer : public platform::ui::Layer {
 public:
  static std::shared_ptr<SBPlayerViewLayer> create();

  const std::shared_ptr<platform::ui::Layer>& videoContentLayer() const { return videoContentLayer_; }
  const std::shared_ptr<platform::ui::PlayerLayer>& videoLayer() const { return videoLayer_; }
  const std::shared_ptr<platform::ui::Layer>& contentLayer() const { return videoContentLayer_; }
  const std::shared_ptr<platform::ui::PlayerLayer>& contentMaskingLayer() const { return videoLayer_; }

  // Builds the two layers at the layer's present bounds.
  void setupVideoLayers();

 private:
  SBPlayerViewLayer() = default;

  std::shared_ptr<platform::ui::Layer> videoContentLayer_;
  std::shared_ptr<platform::ui::PlayerLayer> videoLayer_;
};
