#pragma once

#include "platform/image/Image.h"
#include "platform/ui/controllers/NavigationController.h"

namespace platform::photos {

class ImagePickerController;

// What a picker hands back: the picture as it was chosen or taken and, when the
// picker allows editing, its square middle as the person confirmed it.
struct ImagePickerResult {
  image::Image originalImage;
  image::Image editedImage;  // null unless editing is allowed
};

// Told what the person does in the picker; the picker stays open, the receiver
// dismisses it. Main thread.
class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                                     const ImagePickerResult& result) = 0;
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

// Picks one still picture: from the photo library (a grid of all its pictures, whose
// back button leads to its albums; access is asked for the first time, through the
// library's installed prompt) or from a camera (its live picture and a shutter; access
// is asked for the first time, through the capture's installed prompt). With editing allowed a confirming
// step follows that shows the square the picture is cut to. Every step has
// Cancel. The picker is a navigation controller, so its opener can style its bar.
class ImagePickerController : public ui::NavigationController {
 public:
  enum class SourceType { PhotoLibrary, Camera };
  enum class CameraDevice { Rear, Front };

  // The library is always there (it may be empty); a camera only when one is connected.
  static bool isSourceTypeAvailable(SourceType type);

  ImagePickerController();

  SourceType sourceType() const { return sourceType_; }
  // Before the picker is shown.
  void setSourceType(SourceType type) { sourceType_ = type; }
  CameraDevice cameraDevice() const { return cameraDevice_; }
  void setCameraDevice(CameraDevice device) { cameraDevice_ = device; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  // Not owned; the receiver clears it before it goes.
  ImagePickerControllerDelegate* delegate() const { return delegate_; }
  void setDelegate(ImagePickerControllerDelegate* delegate) { delegate_ = delegate; }

  // The steps' own actions: a picture chosen or taken (to the confirming step
  // when editing is allowed, else handed back), the confirmed picture, and Cancel.
  void pick(const image::Image& picture);
  void confirm(const image::Image& picture);
  void cancel();

  void viewDidLoad() override;

 private:
  SourceType sourceType_ = SourceType::PhotoLibrary;
  CameraDevice cameraDevice_ = CameraDevice::Rear;
  bool allowsEditing_ = false;
  ImagePickerControllerDelegate* delegate_ = nullptr;
};

// The largest square in the middle of `picture`, at its scale and orientation.
image::Image squareMiddle(const image::Image& picture);

}  // namespace platform::photos
