#pragma once

// What the preview tests look at: a camera view that records what the preview
// compositor hands it, and the colour a viewer sees in a 4:2:0 frame.

#include "studio/preview/SBVideoPreviewFrameReceiver.h"
#include "tests/studio/composition/YuvFrames.h"

#include <QColor>
#include <QList>

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

namespace testsupport {

class RecordingCamera final : public SBVideoPreviewFrameReceiver {
 public:
  struct Frame {
    std::shared_ptr<platform::media::PixelBuffer> buffer;
    platform::media::MediaTime time;
    bool lastFrame = false;
  };

  void setRecordedFormat(const platform::media::VideoFormatDescription& format) override {
    std::lock_guard lock(mutex_);
    formats_.push_back(format);
  }
  void addVideoPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> frame,
                                  const platform::media::MediaTime& time, bool, bool lastFrame) override {
    std::lock_guard lock(mutex_);
    frames_.push_back({std::move(frame), time, lastFrame});
  }
  std::vector<platform::media::VideoFormatDescription> formats() const {
    std::lock_guard lock(mutex_);
    return formats_;
  }
  std::vector<Frame> frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<platform::media::VideoFormatDescription> formats_;
  std::vector<Frame> frames_;
};

// The colour of pixel (x, y) of a video-range BT.709 4:2:0 frame.
inline QColor shownColour(platform::media::PixelBuffer& buffer, int x, int y) {
  const YuvSample s = yuvAt(buffer, x, y);
  const double l = 1.164 * (s.y - 16), cb = s.cb - 128, cr = s.cr - 128;
  auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
  return QColor(channel(l + 1.793 * cr), channel(l - 0.213 * cb - 0.533 * cr), channel(l + 2.112 * cb));
}

// The index of the colour nearest to `shown`.
inline int nearestColour(const QColor& shown, const QList<QColor>& colours) {
  int best = -1, bestDistance = INT_MAX;
  for (int i = 0; i < colours.size(); ++i) {
    const QColor& c = colours[i];
    const int distance =
        std::abs(c.red() - shown.red()) + std::abs(c.green() - shown.green()) + std::abs(c.blue() - shown.blue());
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

}  // namespace testsupport
