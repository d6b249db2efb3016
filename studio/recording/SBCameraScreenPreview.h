#pragma once

#include "studio/recording/SBCameraRecordPreview.h"

#include <functional>
#include <memory>

namespace platform::ui {
class View;
}
class SBMetronome;

// The project preview as the camera screen holds it: the record preview the
// camera view drives, the view that shows it, and its state. The preview view
// implements it. Main thread.
class SBCameraScreenPreview : public SBCameraRecordPreview {
 public:
  // The view on screen; the same view for the preview's whole life.
  virtual std::shared_ptr<platform::ui::View> previewView() = 0;
  // Whether the record preview is built and playing its item.
  virtual bool isPreviewing() const = 0;
  virtual void teardown() = 0;
  // The camera screen's metronome, held weakly: its engine (`metronomePlayer`)
  // is stopped when a record preview ends.
  virtual void setMetronome(std::weak_ptr<SBMetronome> metronome) = 0;
  // Every 0.1 s of playback the block receives the position in seconds on the project timeline.
  virtual void setProgressBlock(std::function<void(double)> block) = 0;
};
