/*
 * Builds a capture session with its two data outputs, opens the device inputs, and picks formats
 * and presets. The inputs are opened once in the constructor and kept, while stopRunning replaces
 * the session and outputs, so a pointer to one of those copied earlier refers to a retired object.
 * Nothing here adds inputs or outputs to the session; that is left to the user of the class.
 */
#include "studio/recording/SBCameraResources.h"

#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "studio/recording/Logging.h"

#include <algorithm>

using namespace platform::capture;

namespace {

// A failure is logged and comes back as null, so construction goes on with whichever inputs could
// be opened.
std::shared_ptr<CaptureDeviceInput> inputFor(CaptureMediaType type, CameraPosition position) {
  platform::foundation::Error error;
  auto input = CaptureDeviceInput::create(SBCameraResources::deviceWithMediaType(type, position), &error);
  if (!input) qCWarning(lcCameraCapture) << "No capture input:" << error.description();
  return input;
}

}  // namespace

SBCameraResources::SBCameraResources() {
  makeSessionAndOutputs();
  frontInput_ = inputFor(CaptureMediaType::Video, CameraPosition::Front);
  backInput_ = inputFor(CaptureMediaType::Video, CameraPosition::Back);
  audioInput_ = inputFor(CaptureMediaType::Audio, CameraPosition::Unspecified);
  // Without a front input the size stays at QSize's default of -1 by -1, which updateSessionPreset
  // handles like a camera less than 720 high.
  if (frontInput_) frontCameraDimensions_ = frontInput_->device()->activeFormat().dimensions;
}

void SBCameraResources::makeSessionAndOutputs() {
  captureSession_ = CaptureSession::create();
  captureSession_->setSessionPreset(CaptureSession::Preset::InputPriority);
  captureSession_->setUsesApplicationAudioSession(true);
  captureSession_->setAutomaticallyConfiguresApplicationAudioSession(false);
  videoOutput_ = CaptureVideoDataOutput::create();
  videoOutput_->setAlwaysDiscardsLateVideoFrames(false);
  videoOutput_->setPixelFormat(pixelFormat420v);
  audioOutput_ = CaptureAudioDataOutput::create();
}

// The old outputs are disabled and lose their delegates before the members are replaced, because
// afterwards this class has no handle left to silence them. The new session starts with the
// InputPriority preset again, so a choice made by updateSessionPreset does not carry over.
void SBCameraResources::stopRunning() {
  if (captureSession_->isRunning()) captureSession_->stopRunning();
  videoOutput_->connection().setEnabled(false);
  audioOutput_->connection().setEnabled(false);
  videoOutput_->setSampleBufferDelegate({}, nullptr);
  audioOutput_->setSampleBufferDelegate({}, nullptr);
  makeSessionAndOutputs();
}

void SBCameraResources::updateSessionPreset() {
  if (frontCameraDimensions_.height() >= 720) {
    if (captureSession_->canSetSessionPreset(CaptureSession::Preset::Size1280x720))
      captureSession_->setSessionPreset(CaptureSession::Preset::Size1280x720);
  } else if (captureSession_->canSetSessionPreset(CaptureSession::Preset::Size640x480)) {
    captureSession_->setSessionPreset(CaptureSession::Preset::Size640x480);
  } else {
    captureSession_->setSessionPreset(CaptureSession::Preset::High);
  }
}

std::shared_ptr<CaptureDevice> SBCameraResources::deviceWithMediaType(CaptureMediaType type, CameraPosition position) {
  return CaptureDeviceDiscovery::deviceWithMediaType(type, position);
}

void SBCameraResources::configureCaptureDevice(CaptureDevice& device, int fps, QSize dimension) {
  std::vector<CaptureDeviceFormat> fitting;
  for (const CaptureDeviceFormat& format : device.formats()) {
    if (format.pixelFormat == pixelFormat420v && format.dimensions.width() <= dimension.width() &&
        format.dimensions.height() <= dimension.height())
      fitting.push_back(format);
  }
  if (fitting.empty()) return;
  // Width decides, and height only between equal widths. With a limit of 1280x720, a 1920x1080
  // format is already filtered out and 1280x720 beats 640x480.
  const auto largest = std::max_element(fitting.begin(), fitting.end(), [](const auto& a, const auto& b) {
    return std::pair(a.dimensions.width(), a.dimensions.height()) <
           std::pair(b.dimensions.width(), b.dimensions.height());
  });
  platform::foundation::Error error;
  if (!device.lockForConfiguration(&error)) {
    qCWarning(lcCameraCapture) << "Cannot configure the camera:" << error.description();
    return;
  }
  device.setActiveFormat(*largest);
  // One frame lasts 1/fps of a second, so 30 gives 1/30. Using it as both the shortest and the
  // longest duration pins the rate; fps must be above 0.
  const platform::media::MediaTime frame(1, fps);
  device.setActiveVideoMinFrameDuration(frame);
  device.setActiveVideoMaxFrameDuration(frame);
  device.unlockForConfiguration();
}
