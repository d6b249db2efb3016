#pragma once

#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/ui/views/Window.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"

#include <memory>

namespace camerascreentest {

// The camera screen shown in `window` as the program opens it, the shared audio session
// set up and active for recording and the synthetic camera in use.
inline void showOnSyntheticCamera(const std::shared_ptr<SBMainCameraView>& screen, platform::ui::Window& window) {
  SBCameraView::setupAudioSession();
  platform::audio::AudioSession::sharedInstance().setActive(true, nullptr);
  platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Synthetic);
  SBCameraView::reloadCameraResources();
  screen->awakeFromNib();
  window.addSubview(screen);
  window.makeKeyAndVisible();
  window.layoutIfNeeded();
}

}  // namespace camerascreentest
