#pragma once

#include "platform/ui/views/View.h"

#include <QColor>

#include <vector>

namespace platform::ui {

// Draws one buffer of waveform levels (0 to 1) across its width as a static plot:
// filled or as a line, mirrored about the centre line or rising from the bottom.
class WaveformPlotView : public View {
 public:
  WaveformPlotView();

  void setColor(const QColor& colour);
  QColor color() const { return colour_; }
  void setShouldFill(bool fill);
  void setShouldMirror(bool mirror);
  // Replaces the plotted levels; an empty buffer draws nothing.
  void updateBuffer(std::vector<float> levels);
  const std::vector<float>& buffer() const { return levels_; }

  void draw(QPainter& painter) const override;

 private:
  QColor colour_ = Qt::white;
  bool fill_ = true;
  bool mirror_ = true;
  std::vector<float> levels_;
};

}  // namespace platform::ui
