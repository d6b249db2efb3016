#pragma once

#include "platform/capture/CaptureAuthorization.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/foundation/Error.h"
#include "platform/media/MediaTime.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {
class MediaClock;
class PixelBuffer;
}  // namespace platform::media

namespace platform::capture {

// Four-character codes of the pixel formats a camera offers.
inline constexpr uint32_t pixelFormat420v = 875704438;  // 4:2:0 bi-planar, video range
inline constexpr uint32_t pixelFormatBGRA = 1111970369;

struct FrameRateRange {
  double minFrameRate = 1;
  double maxFrameRate = 30;
};

struct CaptureDeviceFormat {
  QSize dimensions;
  uint32_t pixelFormat = pixelFormat420v;
  std::vector<FrameRateRange> videoSupportedFrameRateRanges;

  bool operator==(const CaptureDeviceFormat& other) const {
    return dimensions == other.dimensions && pixelFormat == other.pixelFormat;
  }
};

enum class TorchMode { Off = 0, On = 1, Auto = 2 };
using FlashMode = TorchMode;

// One camera frame as a device delivers it: the picture and its time on the capture clock.
struct CapturedFrame {
  std::shared_ptr<media::PixelBuffer> pixelBuffer;
  media::MediaTime presentationTime;
};

// A camera or microphone. Formats, frame durations, torch, flash and zoom change
// only while the configuration lock is held (`lockForConfiguration`), as on the
// hardware; a change without it is ignored. Queried and configured from the main
// thread; a camera's frames arrive on a thread of its own (see `startVideo`).
class CaptureDevice {
 public:
  // Gets each frame of a running camera; may run on any thread, one frame at a time.
  using FrameHandler = std::function<void(const CapturedFrame& frame)>;

  CaptureDevice(QString uniqueID, QString localizedName, CaptureMediaType mediaType, CameraPosition position);
  virtual ~CaptureDevice();
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  const QString& uniqueID() const { return uniqueID_; }
  const QString& localizedName() const { return localizedName_; }
  CaptureMediaType mediaType() const { return mediaType_; }
  CameraPosition position() const { return position_; }

  // Camera formats, smallest first; empty for a microphone.
  const std::vector<CaptureDeviceFormat>& formats() const { return formats_; }
  CaptureDeviceFormat activeFormat() const;
  void setActiveFormat(const CaptureDeviceFormat& format);
  // Duration of one frame: the shortest and longest the camera may use (1/30 s at first).
  media::MediaTime activeVideoMinFrameDuration() const;
  void setActiveVideoMinFrameDuration(const media::MediaTime& duration);
  media::MediaTime activeVideoMaxFrameDuration() const;
  void setActiveVideoMaxFrameDuration(const media::MediaTime& duration);

  // False with `error` while another owner holds the lock.
  bool lockForConfiguration(foundation::Error* error);
  void unlockForConfiguration();

  bool hasTorch() const { return hasTorch_; }
  bool hasFlash() const { return hasTorch_; }
  bool isTorchModeSupported(TorchMode mode) const;
  bool isFlashModeSupported(FlashMode mode) const { return isTorchModeSupported(mode); }
  TorchMode torchMode() const;
  void setTorchMode(TorchMode mode);
  FlashMode flashMode() const;
  void setFlashMode(FlashMode mode);
  // 1 shows the whole picture; larger values crop its centre. Clamped to 1...maxVideoZoomFactor.
  double videoZoomFactor() const;
  void setVideoZoomFactor(double factor);
  double maxVideoZoomFactor() const { return maxZoom_; }

  // Camera frames of the active format, stamped on `clock`, to `handler` until `stopVideo`.
  virtual void startVideo(FrameHandler handler, std::shared_ptr<const media::MediaClock> clock);
  // Makes the frames due at host time `hostSeconds`; for cameras that run on the
  // host clock rather than delivering on their own. Called on one thread at a time.
  virtual void deliverFramesUntil(double hostSeconds);
  virtual void stopVideo();

 protected:
  void setFormats(std::vector<CaptureDeviceFormat> formats);
  void setHasTorch(bool hasTorch) { hasTorch_ = hasTorch; }
  void setMaxVideoZoomFactor(double maxZoom) { maxZoom_ = maxZoom; }
  // After a configuration change under the lock: real cameras pass it to the hardware.
  virtual void configurationChanged() {}

 private:
  bool configurable() const;

  const QString uniqueID_;
  const QString localizedName_;
  const CaptureMediaType mediaType_;
  const CameraPosition position_;
  std::vector<CaptureDeviceFormat> formats_;
  bool hasTorch_ = false;
  double maxZoom_ = 1;

  mutable std::mutex mutex_;
  bool locked_ = false;
  CaptureDeviceFormat activeFormat_;
  media::MediaTime minFrameDuration_ = media::MediaTime(1, 30);
  media::MediaTime maxFrameDuration_ = media::MediaTime(1, 30);
  TorchMode torchMode_ = TorchMode::Off;
  FlashMode flashMode_ = FlashMode::Off;
  double zoom_ = 1;
};

}  // namespace platform::capture
