#pragma once

#include <QImage>

class QPainter;

namespace platform::ui {

class Layer;
class View;

// Draws a view tree with QPainter: each view's layer (background, contents,
// the view's own drawing, sublayers), then its subviews, then its border.
namespace Renderer {
void render(View& view, QPainter& painter);
void renderLayer(const Layer& layer, QPainter& painter);
// The view (laid out first) as an image of its bounds' size times `scale`.
QImage image(View& view, double scale = 1);
}  // namespace Renderer

}  // namespace platform::ui
