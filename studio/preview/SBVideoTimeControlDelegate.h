#pragma once

#include <QSizeF>

#include <memory>

class SBThumbnailCell;

// The source of the clip-trim strip's thumbnails: the guide video's player view.
// Main thread.
class SBVideoTimeControlDelegate {
 public:
  virtual ~SBVideoTimeControlDelegate() = default;
  // Puts the picture at `seconds` into `cell`, at once or later; a late picture is
  // shown only while the cell still shows that second. `size` is in pixels.
  virtual void sbVideoTrimSelectionControlDidRequestImageWithSize(const QSizeF& size,
                                                                  const std::shared_ptr<SBThumbnailCell>& cell,
                                                                  double seconds) = 0;
};
