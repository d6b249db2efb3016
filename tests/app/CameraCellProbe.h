#pragma once

#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <vector>

namespace apptest {

// For each of the first `cells` cells of the working project, whether the frame at
// `seconds` of `video` shows the synthetic back camera there: a reddish picture
// whose brightness ramps across the cell (the camera's bar adds a bright stripe).
// An empty cell is plain. Empty when the frame or the project cannot be read.
inline std::vector<bool> cellsShowingTheCamera(const QString& video, int cells, double seconds = 4) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  platform::media::ImageGenerator frames(platform::media::Asset::open(video, nullptr));
  frames.setAppliesPreferredTrackTransform(true);
  const QImage frame = frames.copyImageAtTime(platform::media::MediaTime::withSeconds(seconds, 600), nullptr, nullptr);
  std::vector<bool> shown;
  if (frame.isNull() || !project) return shown;
  const double scale = frame.width() / project->dimension().width();
  for (int cell = 0; cell < cells; ++cell) {
    const QRectF area = project->clipAssetAtIndex(cell)->frame();
    const int y = int((area.center().y()) * scale);
    int reddish = 0;
    int darkest = 255;
    int brightest = 0;
    constexpr int samples = 20;
    for (int i = 0; i < samples; ++i) {
      const int x = int((area.left() + area.width() * (0.05 + 0.9 * i / (samples - 1))) * scale);
      const QColor pixel = frame.pixelColor(std::min(x, frame.width() - 1), std::min(y, frame.height() - 1));
      reddish += pixel.red() > pixel.blue() + 20 ? 1 : 0;
      darkest = std::min(darkest, qGray(pixel.rgb()));
      brightest = std::max(brightest, qGray(pixel.rgb()));
    }
    shown.push_back(reddish >= samples * 3 / 4 && brightest - darkest > 60);
  }
  return shown;
}

}  // namespace apptest
