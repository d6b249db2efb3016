/*
 * Runs the picking steps as a stack of screens and reports the outcome to the delegate.
 * viewDidLoad builds the stack from the source type and camera, so both must be set before the
 * view loads. The screens call back into pick(), confirm() and cancel(); pick() either inserts the
 * confirming step or goes straight to confirm(), which is where the result is put together.
 */
#include "platform/photos/ImagePickerController.h"

#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/photos/ImagePickerScreens.h"
#include "platform/photos/PhotoLibrary.h"

namespace platform::photos {

namespace {
// The device goes straight to CameraScreen, which tests it for null before use.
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
    return;
  }
  // The whole library shows first; its back button leads to the albums.
  setViewControllers({std::make_shared<picking::AlbumsScreen>(), std::make_shared<picking::LibraryScreen>()}, false);
  if (PhotoLibrary::authorizationStatus() != AuthorizationStatus::NotDetermined) return;
  // The answer may come after the picker is gone, hence the weak pointer.
  PhotoLibrary::requestAuthorization([weak = weak_from_this()](AuthorizationStatus) {
    const auto picker = weak.lock();
    if (!picker) return;
    // The stack is searched anew, as the person may have moved to other screens meanwhile.
    for (const auto& screen : static_cast<ImagePickerController&>(*picker).viewControllers()) {
      if (auto* albums = dynamic_cast<picking::AlbumsScreen*>(screen.get())) albums->reload();
      if (auto* pictures = dynamic_cast<picking::LibraryScreen*>(screen.get())) pictures->reload();
    }
  });
}

void ImagePickerController::pick(const image::Image& picture) {
  // A file that could not be decoded, or a shutter pressed before the first frame, ends here.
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
  // Cutting is done on upright pixels, so the middle is the one the person saw. From 400 x 300 the
  // side is 300 and the cut starts at x 50, y 0.
  const QImage upright = picture.uprightBitmap();
  const int side = std::min(upright.width(), upright.height());
  return image::Image(upright.copy((upright.width() - side) / 2, (upright.height() - side) / 2, side, side),
                      picture.scale());
}

}  // namespace platform::photos
