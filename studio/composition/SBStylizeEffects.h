#pragma once

#include <QImage>

// Texture and shape treatments of the video filters, each returning a new
// premultiplied ARGB32 bitmap of the input's size with the input's transparency.
// Cell sizes given as a fraction of the width are at least one pixel.
namespace SBStylizeEffects {
// Black dots on white, one per square cell of `fractionalWidth` of the width, larger
// where the cell is darker.
QImage halftone(const QImage& image, double fractionalWidth);
// One dot per square cell in the colour of the cell's centre, on black; the dot's
// diameter is `dotScaling` of the cell.
QImage polkaDot(const QImage& image, double fractionalWidth, double dotScaling);
// Every channel rounded to `levels` evenly spaced values from 0 to 1.
QImage posterize(const QImage& image, int levels);
// Oil paint: each pixel takes the mean of the least varied of the four squares of
// side `radius` + 1 that meet at it.
QImage kuwahara(const QImage& image, int radius);
// Each pixel pushed away from its four neighbours by `sharpness`.
QImage sharpen(const QImage& image, double sharpness);
// Skin smoothing: flat areas blend towards a blur of `radius` by `amount`, edges stay;
// the tone curve through (120/255, 146/255) lightens mid-tones; the result is
// sharpened back by `sharpness`.
QImage skinSmoothing(const QImage& image, double amount, double radius, double sharpness);
// Comic drawing: flattened colours with black outlines along the edges.
QImage comic(const QImage& image);
}  // namespace SBStylizeEffects
