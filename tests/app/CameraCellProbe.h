#pragma once

#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <vector>

namespace apptest {

// Whether `area` of `picture` shows the synthetic back camera: a reddish picture
// whose brightness ramps across it (the camera's bar adds a bright stripe). An empty
// cell is plain.
inline bool showsTheCamera(const QImage& picture, const QRectF& area) {
  const int y = std::min(int(area.center().y()), picture.height() - 1);
  int reddish = 0;
  int darkest = 255;
  int brightest = 0;
  constexpr int samples = 20;
  for (int i = 0; i < samples; ++i) {
    const int x = std::min(int(area.left() + area.width() * (0.05 + 0.9 * i / (samples - 1))), picture.width() - 1);
    const QColor pixel = picture.pixelColor(x, y);
    reddish += pixel.red() > pixel.blue() + 20 ? 1 : 0;
    darkest = std::min(darkest, qGray(pixel.rgb()));
    brightest = std::max(brightest, qGray(pixel.rgb()));
  }
  return reddish >= samples * 3 / 4 && brightest - darkest > 60;
}

// For each of the first `cells` cells of the working project, whether the frame at
// `seconds` of `video` shows the synthetic back camera there. Empty when the frame
// or the project cannot be read.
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
    shown.push_back(showsTheCamera(frame, QRectF(area.topLeft() * scale, area.size() * scale)));
  }
  return shown;
}

}  // namespace apptest
