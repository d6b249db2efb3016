#include "platform/ui/render/Renderer.h"

#include "platform/ui/render/SynchronizedLayer.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
QPainterPath boundsShape(const Layer& layer) {
  QPainterPath shape;
  shape.addRoundedRect(layer.presentationBounds(), layer.cornerRadius(), layer.cornerRadius());
  return shape;
}

// Clips to what the layer's mask covers: a shape mask by its path, any other by its bounds.
void applyMask(const Layer& layer, QPainter& painter) {
  const Layer* mask = layer.mask().get();
  if (!mask) return;
  QPainterPath area;
  if (const auto* shape = dynamic_cast<const ShapeLayer*>(mask); shape && !shape->path().isEmpty()) {
    area = shape->path();
  } else {
    area.addRect(mask->bounds());
  }
  painter.setClipPath(mask->transformToParent().map(area), Qt::IntersectClip);
}

void drawBorder(const Layer& layer, QPainter& painter) {
  if (layer.borderWidth() <= 0 || layer.borderColor().alpha() == 0) return;
  const double inset = layer.borderWidth() / 2;
  QPainterPath border;
  const double radius = qMax(0.0, layer.cornerRadius() - inset);
  border.addRoundedRect(layer.presentationBounds().adjusted(inset, inset, -inset, -inset), radius, radius);
  painter.strokePath(border, QPen(layer.borderColor(), layer.borderWidth()));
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
  applyMask(layer, painter);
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
    drawLayerBody(layer, painter, nullptr);
    painter.setClipping(false);
    drawBorder(layer, painter);
  }
  painter.restore();
}

void Renderer::render(View& view, QPainter& painter) {
  painter.save();
  if (enter(view.layer(), painter)) {
    painter.save();
    drawLayerBody(view.layer(), painter, &view);
    for (const auto& subview : view.subviews()) render(*subview, painter);
    painter.restore();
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
