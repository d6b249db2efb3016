#pragma once

#include "platform/image/Image.h"
#include "platform/image/LazyImage.h"

#include <QString>
#include <QStringList>

#include <mutex>

// The project's video filter: turns a filter type number into a picture treatment
// and applies it to video frames (lazy images, drawn when the compositor renders)
// and to still images. Every treatment keeps the picture's size.
// Thread-safe: the type and tint may change on the main thread while a compositor
// filters on the rendering queue; a filtered frame keeps the type and tint it was
// made with.
class QXVideoCompositorFilter {
 public:
  enum FilterType {
    None = 0,
    Soft = 1,
    Grayscale = 2,
    Noir = 3,
    Sepia = 4,
    Halftone = 5,
    Toon = 6,
    Dot = 7,
    Posterize = 8,
    Monet = 9,
    Sand = 10,
    Instant = 11,
    Faded = 12,
    Warm = 13,
    Film = 14,
    Prime = 15,
    Vintage = 16,
    Color = 17,
    Comic = 18,
  };

  // The twelve names offered to the user, in display order.
  static QStringList filterNames();
  // The type number of a name of the filter table; 0 for any other name ("Original").
  static int filterFromName(const QString& name);

  explicit QXVideoCompositorFilter(int filterType = None);

  int filterType() const;
  void setFilterType(int filterType);
  // The tint of the colour filter (type 17), in the coordinates of the frames it
  // colours; null until given.
  platform::image::LazyImage colorTintImage() const;
  void setColorTintImage(const platform::image::LazyImage& tint);

  // The frame as the filter shows it: unchanged for a null image, type 0, a number
  // outside the table, or type 17 without a tint.
  platform::image::LazyImage filterCIImage(const platform::image::LazyImage& image) const;
  // The still image as the filter shows it, at its own size and scale.
  platform::image::Image filterUIImage(const platform::image::Image& image) const;

 private:
  mutable std::mutex mutex_;
  int filterType_;
  platform::image::LazyImage colorTintImage_;
};
