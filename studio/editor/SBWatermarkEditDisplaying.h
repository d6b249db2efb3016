#pragma once

// What the editor tells the watermark panel once the panel has slid in: start
// editing the watermark on the grid. Main thread.
class SBWatermarkEditDisplaying {
 public:
  virtual ~SBWatermarkEditDisplaying() = default;
  virtual void handleWatermarkEditDisplay() = 0;
};
