#pragma once

#include <QColor>
#include <QImage>

// `source`'s shape filled with `tint`, as a template image is drawn in its tint colour.
QImage sbTintedImage(const QImage& source, const QColor& tint);
