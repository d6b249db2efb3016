#pragma once

#include <QSizeF>

#include <memory>

class SBThumbnailCell;

// The source of the project trimmer's thumbnails: the preview view of a take under
// review. Main thread.
class SBVideoTimeTrimmerControlDelegate {
 public:
  virtual ~SBVideoTimeTrimmerControlDelegate() = default;
  // Puts the project's picture at `seconds` into `cell`'s top row and, with
  // `fillBottomImage`, the take's row under it too; a late picture is shown only
  // while the cell still shows that second. `size` is in pixels.
  virtual void sbVideoTimeTrimmerControlDidRequestImageWithSize(const QSizeF& size,
                                                                const std::shared_ptr<SBThumbnailCell>& cell,
                                                                double seconds, bool fillBottomImage) = 0;
};
