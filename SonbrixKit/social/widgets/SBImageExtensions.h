#pragma once

#include "platform/image/Image.h"
#include "platform/ui/views/AttributedString.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Picture operations of the service library's screens. Main thread.

// Where a picture of `imageSize` is drawn to fill as much of `targetSize` as it can
// without changing its shape, centred, on whole points.
QRectF sbFrameByScalingProportionallyToSize(const QSizeF& imageSize, const QSizeF& targetSize);
// The picture drawn into that frame on an opaque canvas of `targetSize` (black
// margins) at the picture's own scale; null, with a log line, when it cannot be drawn.
platform::image::Image sbImageByScalingProportionallyToSize(const platform::image::Image& image,
                                                            const QSizeF& targetSize);

// Pictures of the library's resource bundle "SonbrixKitResources"; null when absent.
// "Name.type" is read as the resource Name of type "type"; a name without a dot as
// the resource of that name and type alike.
platform::image::Image sb_ImageNamed(const QString& name);
platform::image::Image sb_PNGImageNamed(const QString& name);
platform::image::Image sbImageNamed(const QString& name, const QString& type);
// The application's icon: "AppIcon60x60.png", else the first icon file its
// information list names; null when there is none.
platform::image::Image sb_currentAppIcon();

// `image` followed by `text` on a canvas of `background`: the picture at the left,
// the text 5 points after it, both centred in height, at `screenScale` pixels per point.
platform::image::Image sb_ImageWithText(const platform::image::Image& image, const platform::ui::AttributedString& text,
                                        const QColor& background, double screenScale);
