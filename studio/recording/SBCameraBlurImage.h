#pragma once

#include <QImage>

// The picture that covers the preview after a take: the bundle's "EmptyProject"
// image, blurred and darkened. Null when the bundle lacks it.
QImage sbCameraBlurLoadImage();
