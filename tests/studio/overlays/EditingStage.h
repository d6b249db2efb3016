#pragma once

#include "platform/ui/views/View.h"
#include "studio/overlays/SBAppEditingLayer.h"
#include "studio/overlays/SBResizeEditingFrame.h"

#include <memory>

namespace overlaytest {

// An editing layer on a host view, with its editing frame up in the host's superview,
// as the project video view puts them. Touches are given in the host's coordinates.
template <typename EditingLayer>
struct EditingStage {
  explicit EditingStage(QRectF bounds = {0, 0, 100, 60}, QPointF position = {200, 200}) {
    root->addSubview(host);
    layer->setBounds(bounds);
    layer->setPosition(position);
    host->layer().addSublayer(layer);
    layer->setHostView(host);
    frame = std::make_shared<SBResizeEditingFrame>(bounds.adjusted(-16, -16, 16, 16));
    frame->setCenter(position);
    frame->setCurrentEditingLayer(layer);
    root->addSubview(frame);
  }

  // A touch at `start` that moves past the slop by (11, 0) and on to `end`.
  void drag(QPointF start, QPointF end) {
    layer->editingItemLayerTouchBeganWithPoint(start);
    const QPointF armed = start + QPointF(11, 0);
    layer->editingItemLayerTouchMovedWithPoint(armed);
    layer->editingItemLayerTouchMovedWithPoint(end + QPointF(11, 0));
    layer->editingItemLayerTouchesEnded();
  }
  // The layer's corner of that type, in the host's coordinates.
  QPointF corner(int type) const {
    return layer->transformToParent().map(layer->editingItemLayerGetEditingFramePoints()[type].touchPoint());
  }

  std::shared_ptr<platform::ui::View> root = std::make_shared<platform::ui::View>(QRectF(0, 0, 400, 400));
  std::shared_ptr<platform::ui::View> host = std::make_shared<platform::ui::View>(QRectF(0, 0, 400, 400));
  std::shared_ptr<EditingLayer> layer = std::make_shared<EditingLayer>();
  std::shared_ptr<SBResizeEditingFrame> frame;
};

}  // namespace overlaytest
