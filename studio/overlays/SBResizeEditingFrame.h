#pragma once

#include "platform/ui/views/View.h"
#include "studio/overlays/SBViewTouchPointAccessibility.h"

#include <QImage>
#include <QList>

#include <memory>

class SBAppEditingLayer;

namespace platform::ui {
class RotationGestureRecognizer;
}

// The transparent view laid over an overlay while it is edited: draws the outline
// and the four handles, takes the touches and the two-finger turn and hands them to
// the editing layer, and offers one accessibility element per handle plus one for the
// body. Made with std::make_shared; main thread only.
class SBResizeEditingFrame : public platform::ui::View {
 public:
  using Elements = std::vector<std::shared_ptr<platform::ui::Accessible>>;

  explicit SBResizeEditingFrame(const QRectF& frame = {});

  const QImage& rotateImage() const { return rotateImage_; }
  // The layer being edited; null when none is or it has gone.
  std::shared_ptr<SBAppEditingLayer> editingLayer() const { return editingLayer_.lock(); }
  // Keeps `layer` (weakly), makes this its editing frame and turns with it.
  void setCurrentEditingLayer(const std::shared_ptr<SBAppEditingLayer>& layer);

  void touchesBegan(const platform::ui::Touch& touch) override;
  void touchesMoved(const platform::ui::Touch& touch) override;
  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch& touch) override;
  void handleRotationGestureRecognizer(platform::ui::RotationGestureRecognizer& gesture);

  // The body's element, then one per corner, refreshed from the layer.
  Elements accessibilityEditingFramePointsElements();

  void draw(QPainter& painter) const override;

 private:
  // The touch's location, in the editing layer's superlayer; none without a layer.
  std::optional<QPointF> inLayerSpace(const platform::ui::Touch& touch) const;

  QImage rotateImage_;
  std::weak_ptr<SBAppEditingLayer> editingLayer_;
  QList<std::shared_ptr<SBViewTouchPointAccessibility>> editingFramePointsAccessibility_;
};
