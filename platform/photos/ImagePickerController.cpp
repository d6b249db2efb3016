#include "platform/photos/ImagePickerController.h"

#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/photos/ImagePickerScreens.h"

namespace platform::photos {

namespace {
std::shared_ptr<capture::CaptureDevice> cameraAt(ImagePickerController::CameraDevice device) {
  return capture::CaptureDeviceDiscovery::deviceWithMediaType(capture::CaptureMediaType::Video,
                                                              device == ImagePickerController::CameraDevice::Front
                                                                  ? capture::CameraPosition::Front
                                                                  : capture::CameraPosition::Back);
}
}  // namespace

bool ImagePickerController::isSourceTypeAvailable(SourceType type) {
  return type == SourceType::PhotoLibrary ||
         !capture::CaptureDeviceDiscovery::devicesWithMediaType(capture::CaptureMediaType::Video).empty();
}

ImagePickerController::ImagePickerController() = default;

void ImagePickerController::viewDidLoad() {
  NavigationController::viewDidLoad();
  if (sourceType_ == SourceType::Camera) {
    setViewControllers({std::make_shared<picking::CameraScreen>(cameraAt(cameraDevice_))}, false);
  } else {
    setViewControllers({std::make_shared<picking::LibraryScreen>()}, false);
  }
}

void ImagePickerController::pick(const image::Image& picture) {
  if (picture.isNull()) return;
  if (allowsEditing_) return pushViewController(std::make_shared<picking::ConfirmScreen>(picture), true);
  confirm(picture);
}

void ImagePickerController::confirm(const image::Image& picture) {
  if (delegate_)
    delegate_->imagePickerControllerDidFinishPicking(
        *this, {picture, allowsEditing_ ? squareMiddle(picture) : image::Image()});
}

void ImagePickerController::cancel() {
  if (delegate_) delegate_->imagePickerControllerDidCancel(*this);
}

image::Image squareMiddle(const image::Image& picture) {
  const QImage upright = picture.uprightBitmap();
  const int side = std::min(upright.width(), upright.height());
  return image::Image(upright.copy((upright.width() - side) / 2, (upright.height() - side) / 2, side, side),
                      picture.scale());
}

}  // namespace platform::photos
