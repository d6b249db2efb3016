#include "platform/ui/render/Renderer.h"

#include "platform/ui/render/SynchronizedLayer.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>
#include <vector>

namespace platform::ui {

namespace {
QPainterPath boundsShape(const Layer& layer) {
  QPainterPath shape;
  shape.addRoundedRect(layer.presentationBounds(), layer.cornerRadius(), layer.cornerRadius());
  return shape;
}

// What a layer's mask lets through, each part with the opacity it shows at: a
// shape mask shows its path fully and the rest of its bounds at the alpha of its
// background; any other mask shows its bounds. An empty path means "everywhere".
struct MaskArea {
  QPainterPath area;
  double opacity = 1;
};

std::vector<MaskArea> maskAreas(const Layer& layer) {
  const Layer* mask = layer.mask().get();
  if (!mask) return {{}};
  const QTransform toLayer = mask->transformToParent();
  QPainterPath bounds;
  bounds.addRect(mask->bounds());
  const auto* shape = dynamic_cast<const ShapeLayer*>(mask);
  if (!shape || shape->path().isEmpty()) return {{toLayer.map(bounds)}};
  std::vector<MaskArea> areas{{toLayer.map(shape->path())}};
  const double outside = mask->backgroundColor().alphaF();
  if (outside > 0) areas.push_back({toLayer.map(bounds.subtracted(shape->path())), outside});
  return areas;
}

// Draws what `draw` paints where `mask` lets it through. A part shown at less
// than full strength is painted whole first and then dimmed as one picture, so
// that what covers what inside it stays covered.
void drawMasked(const MaskArea& mask, QPainter& painter, const std::function<void(QPainter&)>& draw) {
  painter.save();
  if (!mask.area.isEmpty()) painter.setClipPath(mask.area, Qt::IntersectClip);
  if (mask.opacity >= 1) {
    draw(painter);
  } else {
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    QImage group(qCeil(device->width() * ratio), qCeil(device->height() * ratio), QImage::Format_ARGB32_Premultiplied);
    group.setDevicePixelRatio(ratio);
    group.fill(Qt::transparent);
    QPainter groupPainter(&group);
    groupPainter.setRenderHints(painter.renderHints());
    groupPainter.setTransform(painter.transform());
    draw(groupPainter);
    groupPainter.end();
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * mask.opacity);
    painter.drawImage(QPointF(), group);
  }
  painter.restore();
}

void drawBorder(const Layer& layer, QPainter& painter) {
  if (layer.borderWidth() <= 0 || layer.borderColor().alpha() == 0) return;
  const double inset = layer.borderWidth() / 2;
  QPainterPath border;
  const double radius = qMax(0.0, layer.cornerRadius() - inset);
  border.addRoundedRect(layer.presentationBounds().adjusted(inset, inset, -inset, -inset), radius, radius);
  painter.strokePath(border, QPen(layer.borderColor(), layer.borderWidth()));
}

// The shadow a layer casts in the shape of its shadow path, beneath all of it and
// outside its mask, as a lifted view's shadow falls outside its rounded picture.
void drawPathShadow(const Layer& layer, QPainter& painter) {
  if (!layer.castsShadow() || layer.shadowPath().isEmpty()) return;
  painter.save();
  painter.setOpacity(painter.opacity() * layer.shadowOpacity());
  painter.fillPath(layer.shadowPath().translated(layer.shadowOffset().width(), layer.shadowOffset().height()),
                   layer.shadowColor());
  painter.restore();
}

// Whether the layer shows as hidden now, a synchronized superlayer's timed animations included.
bool presentationHidden(const Layer& layer) {
  if (const auto* synchronized = dynamic_cast<const SynchronizedLayer*>(layer.superlayer()))
    return synchronized->presentationHidden(layer);
  return layer.isHidden();
}

// Enters the layer's coordinates; returns false when nothing of it shows.
bool enter(const Layer& layer, QPainter& painter) {
  if (presentationHidden(layer) || layer.presentationOpacity() <= 0) return false;
  painter.setTransform(layer.presentationTransformToParent(), true);
  painter.setOpacity(painter.opacity() * layer.presentationOpacity());
  return true;
}

void drawLayerBody(const Layer& layer, QPainter& painter, const View* view) {
  layer.drawContent(painter);
  if (layer.masksToBounds()) painter.setClipPath(boundsShape(layer), Qt::IntersectClip);
  if (view) view->draw(painter);
  for (const auto& sublayer : layer.sublayers()) Renderer::renderLayer(*sublayer, painter);
}
}  // namespace

void Renderer::renderLayer(const Layer& layer, QPainter& painter) {
  painter.save();
  if (enter(layer, painter)) {
    drawPathShadow(layer, painter);
    for (const MaskArea& mask : maskAreas(layer)) {
      drawMasked(mask, painter, [&](QPainter& body) { drawLayerBody(layer, body, nullptr); });
    }
    drawBorder(layer, painter);
  }
  painter.restore();
}

void Renderer::render(View& view, QPainter& painter) {
  painter.save();
  if (enter(view.layer(), painter)) {
    drawPathShadow(view.layer(), painter);
    for (const MaskArea& mask : maskAreas(view.layer())) {
      drawMasked(mask, painter, [&](QPainter& body) {
        drawLayerBody(view.layer(), body, &view);
        for (const auto& subview : view.subviews()) render(*subview, body);
      });
    }
    drawBorder(view.layer(), painter);
  }
  painter.restore();
}

QImage Renderer::image(View& view, double scale) {
  view.layoutIfNeeded();
  const QSizeF size = view.bounds().size() * scale;
  QImage image(qMax(1, qCeil(size.width())), qMax(1, qCeil(size.height())), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(scale, scale);
  // The view's own placement in its superview does not move it inside its image.
  painter.setTransform(view.layer().presentationTransformToParent().inverted() *
                           QTransform::fromTranslate(-view.bounds().x(), -view.bounds().y()) *
                           QTransform::fromScale(scale, scale),
                       false);
  render(view, painter);
  return image;
}

}  // namespace platform::ui
