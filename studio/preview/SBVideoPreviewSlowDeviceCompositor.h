#pragma once

#include "studio/preview/SBVideoPreviewCompositor.h"

// The record preview's compositor for a device that cannot composite the camera
// picture over the shown frames: the same pictures, and the camera view learns
// their format from the first one, but no frame goes to the camera view.
class SBVideoPreviewSlowDeviceCompositor : public SBVideoPreviewCompositor {
 protected:
  bool handsFramesToCamera() const override { return false; }
};
