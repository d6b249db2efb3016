/*
 * Drives a system camera through Qt and hands its frames on as 4:2:0 bi-planar buffers, whatever
 * format the camera sends. Construction lists the camera's formats; `startVideo` builds the Qt
 * objects, connects the sink to the handler and applies the settings; `configurationChanged`
 * repeats that last step while running; `stopVideo` destroys the objects.
 */
#include "platform/capture/QtCameraDevice.h"

#include "platform/capture/Logging.h"
#include "platform/media/MediaClock.h"
#include "platform/media/PixelBuffer.h"

// QAudioDevice must come before QMediaDevices with this Qt (a static assertion
// about throwing destructors fails otherwise).
#include <QAudioDevice>
#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstring>

namespace platform::capture {

namespace {

// Gives a null device when the identifier is not among the cameras present, for example after
// unplugging; its list of formats is then empty.
QCameraDevice systemDevice(const QString& identifier) {
  for (const QCameraDevice& device : QMediaDevices::videoInputs())
    if (QString::fromUtf8(device.id()) == identifier) return device;
  return {};
}

// Every format but NV12 counts as BGRA, YUYV and JPEG included, so distinct Qt formats can look
// the same to the rest of the code.
uint32_t pixelFormatOf(QVideoFrameFormat::PixelFormat format) {
  return format == QVideoFrameFormat::Format_NV12 ? pixelFormat420v : pixelFormatBGRA;
}

uint8_t clampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The frame as 4:2:0 bi-planar, video range, BT.709; null when it cannot be read.
std::shared_ptr<media::PixelBuffer> toBiPlanar(QVideoFrame frame) {
  auto buffer = media::PixelBuffer::create(frame.size(), media::PixelFormat::YCbCr420BiPlanarVideoRange);
  if (!buffer) return nullptr;
  media::PixelBuffer::ScopedLock lock(*buffer, media::PixelBuffer::LockMode::ReadWrite);
  // NV12 already has the wanted layout and is copied plane by plane. If it cannot be mapped, the
  // code below converts it through an image instead.
  if (frame.pixelFormat() == QVideoFrameFormat::Format_NV12 && frame.map(QVideoFrame::ReadOnly)) {
    for (int plane = 0; plane < 2; ++plane) {
      // The two strides can differ through padding; the shorter one keeps the copy inside both
      // rows.
      const int rowBytes = std::min<int>(frame.bytesPerLine(plane), static_cast<int>(buffer->bytesPerRow(plane)));
      for (int y = 0; y < buffer->heightOfPlane(plane); ++y)
        std::memcpy(buffer->baseAddress(plane) + y * buffer->bytesPerRow(plane),
                    frame.bits(plane) + y * frame.bytesPerLine(plane), rowBytes);
    }
    frame.unmap();
    return buffer;
  }
  const QImage image = frame.toImage().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uint8_t* luma = buffer->baseAddress(0) + y * buffer->bytesPerRow(0);
    uint8_t* chroma = buffer->baseAddress(1) + (y / 2) * buffer->bytesPerRow(1);
    for (int x = 0; x < image.width(); ++x) {
      const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
      // Coefficients are in 256ths: white gives 16 + 56100 / 256 = 235 and black 16, the ends of
      // the video range.
      luma[x] = clampByte(16 + (47 * r + 157 * g + 16 * b) / 256);
      // One chroma pair serves a 2x2 block and is taken from its top left pixel, not averaged.
      // Pure blue gives Cb 128 + 28560 / 256 = 239; white gives 128 for both, since -255 / 256
      // truncates to 0.
      if (y % 2 == 0 && x % 2 == 0) {
        chroma[x] = clampByte(128 + (-26 * r - 87 * g + 112 * b) / 256);
        chroma[x + 1] = clampByte(128 + (112 * r - 102 * g - 10 * b) / 256);
      }
    }
  }
  return buffer;
}

}  // namespace

// Members are destroyed in reverse order, so the sink and the session go before the camera they
// use.
struct QtCameraDevice::Running {
  QCamera camera;
  QMediaCaptureSession session;
  QVideoSink sink;

  explicit Running(const QCameraDevice& device) : camera(device) {}
};

QtCameraDevice::QtCameraDevice(const CameraDescription& description)
    : CaptureDevice(description.identifier, description.name, CaptureMediaType::Video, description.position) {
  const QCameraDevice device = systemDevice(description.identifier);
  std::vector<CaptureDeviceFormat> formats;
  for (const QCameraFormat& format : device.videoFormats()) {
    formats.push_back(
        {format.resolution(), pixelFormatOf(format.pixelFormat()), {{format.minFrameRate(), format.maxFrameRate()}}});
  }
  setFormats(std::move(formats));
}

QtCameraDevice::~QtCameraDevice() = default;

void QtCameraDevice::startVideo(FrameHandler handler, std::shared_ptr<const media::MediaClock> clock) {
  running_ = std::make_unique<Running>(systemDevice(uniqueID()));
  Running& running = *running_;
  running.session.setCamera(&running.camera);
  running.session.setVideoSink(&running.sink);
  // The sink is the context object, so the connection, and the handler with it, ends when
  // `running_` is reset.
  QObject::connect(&running.sink, &QVideoSink::videoFrameChanged, &running.sink,
                   [handler = std::move(handler), clock = std::move(clock)](const QVideoFrame& frame) {
                     // Taken before the conversion, so the time that needs does not shift the
                     // stamp.
                     const media::MediaTime arrival = clock->time();
                     if (auto buffer = toBiPlanar(frame)) handler({std::move(buffer), arrival});
                   });
  QObject::connect(&running.camera, &QCamera::errorOccurred, &running.camera,
                   [name = localizedName()](QCamera::Error, const QString& message) {
                     qCWarning(lcCaptureDevice) << "Camera" << name << "failed:" << message;
                   });
  // Applied before the start, so the camera does not begin in another format and switch.
  configurationChanged();
  running.camera.start();
}

void QtCameraDevice::stopVideo() {
  if (running_) running_->camera.stop();
  running_.reset();
}

void QtCameraDevice::configurationChanged() {
  // Settings changed while stopped are picked up by the next `startVideo`, which calls this
  // itself.
  if (!running_) return;
  QCamera& camera = running_->camera;
  const CaptureDeviceFormat active = activeFormat();
  for (const QCameraFormat& format : camera.cameraDevice().videoFormats()) {
    if (format.resolution() == active.dimensions && pixelFormatOf(format.pixelFormat()) == active.pixelFormat) {
      camera.setCameraFormat(format);
      // Several Qt formats can match, with different frame rates for example; the first wins.
      // Without a match the camera's format is left as it is.
      break;
    }
  }
  const QCamera::TorchMode torch = torchMode() == TorchMode::On     ? QCamera::TorchOn
                                   : torchMode() == TorchMode::Auto ? QCamera::TorchAuto
                                                                    : QCamera::TorchOff;
  // A torch mode the camera lacks is skipped, and the zoom is still applied.
  if (camera.isTorchModeSupported(torch)) camera.setTorchMode(torch);
  camera.setZoomFactor(static_cast<float>(videoZoomFactor()));
}

}  // namespace platform::capture
