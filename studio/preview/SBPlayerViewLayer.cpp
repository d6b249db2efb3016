/*
 * Builds a video layer tree in two steps: create() makes the layer, then setupVideoLayers() nests
 * the player layer inside the black content layer. The constructor is private, so create() uses
 * new, and no caller gets a layer without its sublayers.
 */
#include "studio/preview/SBPlayerViewLayer.h"

using platform::ui::ContentMode;
using platform::ui::Layer;
using platform::ui::PlayerLayer;
using platform::ui::VideoGravity;

std::shared_ptr<SBPlayerViewLayer> SBPlayerViewLayer::create() {
  std::shared_ptr<SBPlayerViewLayer> layer(new SBPlayerViewLayer());
  layer->setupVideoLayers();
  return layer;
}

void SBPlayerViewLayer::setupVideoLayers() {
  // One centre serves both sublayers because they share the same size: bounds of 200 by 100 give
  // (100, 50) in either parent.
  const QPointF centre(bounds().width() / 2, bounds().height() / 2);
  videoContentLayer_ = std::make_shared<Layer>();
  videoContentLayer_->setBackgroundColor(Qt::black);
  videoContentLayer_->setContentsGravity(ContentMode::ScaleAspectFill);
  videoContentLayer_->setBounds(bounds());
  videoContentLayer_->setPosition(centre);
  videoLayer_ = std::make_shared<PlayerLayer>();
  videoLayer_->setBounds(bounds());
  videoLayer_->setPosition(centre);
  videoLayer_->setVideoGravity(VideoGravity::ResizeAspectFill);
  addSublayer(videoContentLayer_);
  videoContentLayer_->addSublayer(videoLayer_);
}
