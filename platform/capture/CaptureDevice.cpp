/*
 * Guards a device's settings in two ways: a mutex held briefly while a setting is read or written,
 * and the `locked_` flag an owner keeps for a whole configuration. A setter checks the flag under
 * the mutex and stores the value; except for the flash mode, it then releases the mutex and calls
 * `configurationChanged`, so an override can use the getters without locking twice.
 */
#include "platform/capture/CaptureDevice.h"

#include "platform/capture/CaptureError.h"

#include <algorithm>

namespace platform::capture {

CaptureDevice::CaptureDevice(QString uniqueID, QString localizedName, CaptureMediaType mediaType,
                             CameraPosition position)
    : uniqueID_(std::move(uniqueID)),
      localizedName_(std::move(localizedName)),
      mediaType_(mediaType),
      position_(position) {}

CaptureDevice::~CaptureDevice() = default;

// Sorts by width, then height, so the last entry is the widest and becomes active without the
// configuration lock: of 640x480, 1920x1080 and 1280x720 that is 1920x1080. An empty list leaves a
// default format active.
void CaptureDevice::setFormats(std::vector<CaptureDeviceFormat> formats) {
  std::sort(formats.begin(), formats.end(), [](const CaptureDeviceFormat& a, const CaptureDeviceFormat& b) {
    return std::pair(a.dimensions.width(), a.dimensions.height()) <
           std::pair(b.dimensions.width(), b.dimensions.height());
  });
  formats_ = std::move(formats);
  std::lock_guard lock(mutex_);
  activeFormat_ = formats_.empty() ? CaptureDeviceFormat{} : formats_.back();
}

CaptureDeviceFormat CaptureDevice::activeFormat() const {
  std::lock_guard lock(mutex_);
  return activeFormat_;
}

// Reads `locked_` without taking the mutex: the setters that call this already hold it, and it is
// not recursive.
bool CaptureDevice::configurable() const { return locked_; }

void CaptureDevice::setActiveFormat(const CaptureDeviceFormat& format) {
  {
    std::lock_guard lock(mutex_);
    // Formats compare by size and pixel format only, so the frame rate ranges stored are those of
    // the caller's copy.
    if (!configurable() || std::find(formats_.begin(), formats_.end(), format) == formats_.end()) return;
    activeFormat_ = format;
  }
  configurationChanged();
}

media::MediaTime CaptureDevice::activeVideoMinFrameDuration() const {
  std::lock_guard lock(mutex_);
  return minFrameDuration_;
}

void CaptureDevice::setActiveVideoMinFrameDuration(const media::MediaTime& duration) {
  {
    std::lock_guard lock(mutex_);
    if (!configurable() || !duration.isNumeric() || duration <= media::MediaTime::zero()) return;
    minFrameDuration_ = duration;
  }
  configurationChanged();
}

media::MediaTime CaptureDevice::activeVideoMaxFrameDuration() const {
  std::lock_guard lock(mutex_);
  return maxFrameDuration_;
}

void CaptureDevice::setActiveVideoMaxFrameDuration(const media::MediaTime& duration) {
  {
    std::lock_guard lock(mutex_);
    if (!configurable() || !duration.isNumeric() || duration <= media::MediaTime::zero()) return;
    maxFrameDuration_ = duration;
  }
  configurationChanged();
}

bool CaptureDevice::lockForConfiguration(foundation::Error* error) {
  std::lock_guard lock(mutex_);
  // Not reentrant: a second call fails even for the present owner, until `unlockForConfiguration`
  // clears the flag.
  if (locked_) {
    if (error) *error = captureError(CaptureErrorCode::DeviceLocked, QStringLiteral("The device is being configured."));
    return false;
  }
  locked_ = true;
  return true;
}

void CaptureDevice::unlockForConfiguration() {
  std::lock_guard lock(mutex_);
  locked_ = false;
}

// Off is accepted even without a torch, so switching it off needs no check first.
bool CaptureDevice::isTorchModeSupported(TorchMode mode) const { return hasTorch_ || mode == TorchMode::Off; }

TorchMode CaptureDevice::torchMode() const {
  std::lock_guard lock(mutex_);
  return torchMode_;
}

void CaptureDevice::setTorchMode(TorchMode mode) {
  {
    std::lock_guard lock(mutex_);
    if (!configurable() || !isTorchModeSupported(mode)) return;
    torchMode_ = mode;
  }
  configurationChanged();
}

FlashMode CaptureDevice::flashMode() const {
  std::lock_guard lock(mutex_);
  return flashMode_;
}

void CaptureDevice::setFlashMode(FlashMode mode) {
  std::lock_guard lock(mutex_);
  if (configurable() && isFlashModeSupported(mode)) flashMode_ = mode;
}

double CaptureDevice::videoZoomFactor() const {
  std::lock_guard lock(mutex_);
  return zoom_;
}

void CaptureDevice::setVideoZoomFactor(double factor) {
  {
    std::lock_guard lock(mutex_);
    if (!configurable()) return;
    // With a maximum of 4, a factor of 0.5 becomes 1 and 10 becomes 4; the initial maximum of 1
    // pins the zoom at 1.
    zoom_ = std::clamp(factor, 1.0, maxZoom_);
  }
  configurationChanged();
}

void CaptureDevice::startVideo(FrameHandler, std::shared_ptr<const media::MediaClock>) {}
void CaptureDevice::deliverFramesUntil(double) {}
void CaptureDevice::stopVideo() {}

}  // namespace platform::capture
