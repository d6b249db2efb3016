#pragma once

#include <QImage>

// Colour treatments of the video filters, each drawn in place on a premultiplied
// ARGB32 bitmap and keeping its size and transparency. Our own looks for the named
// photo effects; every numeric parameter the filter table sets is an argument.
namespace SBColourEffects {
// Rec. 709 luminance in every channel.
void grayscale(QImage& image);
// Black and white with deepened shadows and brighter highlights.
void noir(QImage& image);
// Brown monochrome mixed over the picture by `intensity` (0 to 1).
void sepia(QImage& image, double intensity);
// Warm, slightly faded print: lifted blacks, stronger reds, weaker blues.
void instant(QImage& image);
// Washed out: less saturation and contrast, grey blacks.
void fade(QImage& image);
// Warm daylight: reds and yellows up, blues down.
void transfer(QImage& image);
// Cool, contrasty film: blues in the shadows, deeper contrast.
void process(QImage& image);
// Vivid: stronger saturation and a little more contrast.
void prime(QImage& image);
// Each colour pulled towards the tint pixel at the same place by `intensity` times
// the tint's opacity; `tint` is a bitmap of the image's size.
void colorTint(QImage& image, const QImage& tint, double intensity);
// Old photograph: saturation 1.2 and contrast 1.01, a tone curve through (0.3, 0.25),
// (0.5, 0.55) and (0.75, 0.8), a vignette of radius 1.75 and intensity 1, sepia 0.65,
// and a 5 % pink wash wherever the picture is.
void vintage(QImage& image);
}  // namespace SBColourEffects
