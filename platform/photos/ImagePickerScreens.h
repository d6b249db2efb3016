#pragma once

#include "platform/image/Image.h"
#include "platform/photos/PhotoAsset.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform::capture {
class CaptureDevice;
}
namespace platform::foundation {
class Timer;
}
namespace platform::ui {
class ImageView;
}

// The steps of the image picker; each reaches its picker as its navigation controller.
namespace platform::photos::picking {

// The library's pictures, newest first, four to a row; a tap picks one.
class LibraryScreen : public ui::ViewController, ui::CollectionViewDataSource, ui::CollectionViewDelegate {
 public:
  LibraryScreen();
  void loadView() override;
  int numberOfItems(ui::CollectionView&, int) override { return int(pictures_.size()); }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& grid, const ui::IndexPath& item) override;
  void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& item) override;

 private:
  std::vector<PhotoAsset> pictures_;
  std::shared_ptr<ui::CollectionView> grid_;
};

// The camera's live picture and a shutter, "Take Photo", that picks the picture shown.
class CameraScreen : public ui::ViewController {
 public:
  explicit CameraScreen(std::shared_ptr<capture::CaptureDevice> camera);
  ~CameraScreen() override;
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void showLatestFrame();
  void takePhoto();
  void stop();

  std::shared_ptr<capture::CaptureDevice> camera_;
  std::shared_ptr<ui::ImageView> preview_;
  std::shared_ptr<foundation::Timer> frames_;
  std::shared_ptr<std::mutex> latestMutex_ = std::make_shared<std::mutex>();
  std::shared_ptr<QImage> latest_ = std::make_shared<QImage>();  // under latestMutex_: the camera thread writes it
};

// The picture with the square it is cut to; "Choose" confirms, "Cancel" goes back a step.
class ConfirmScreen : public ui::ViewController {
 public:
  explicit ConfirmScreen(image::Image picture);
  void loadView() override;

 private:
  image::Image picture_;
};

}  // namespace platform::photos::picking
