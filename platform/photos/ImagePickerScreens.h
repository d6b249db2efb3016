#pragma once

#include "platform/image/Image.h"
#include "platform/photos/AssetCollection.h"
#include "platform/photos/PhotoAsset.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::capture {
class CaptureDevice;
}
namespace platform::foundation {
class Timer;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The steps of the image picker; each reaches its picker as its navigation controller.
namespace platform::photos::picking {

// The library's albums: "All Photos" first, then every album with how many pictures
// it holds; a tap shows the album's pictures.
class AlbumsScreen : public ui::ViewController, ui::TableViewDataSource, ui::TableViewDelegate {
 public:
  AlbumsScreen();
  void loadView() override;
  void viewWillAppear(bool animated) override;
  // Reads the library again, as after its access changed.
  void reload();
  int numberOfRows(ui::TableView&, int) override { return int(albums_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& row) override;
  void didSelectRow(ui::TableView& table, const ui::IndexPath& row) override;

 private:
  struct Album {
    QString title;
    std::optional<AssetCollection> collection;  // none for the whole library
    int pictures = 0;
  };
  std::vector<Album> albums_;
  std::shared_ptr<ui::TableView> table_;
};

// The pictures of an album, or of the whole library, newest first, four to a row; a
// tap picks one. Without access to the library it says so, with a way to the settings;
// with none to show, it says "No Photos".
class LibraryScreen : public ui::ViewController, ui::CollectionViewDataSource, ui::CollectionViewDelegate {
 public:
  explicit LibraryScreen(std::optional<AssetCollection> album = std::nullopt);
  void loadView() override;
  void viewWillAppear(bool animated) override;
  // Reads the pictures again, as after the library's access changed.
  void reload();
  int numberOfItems(ui::CollectionView&, int) override { return int(pictures_.size()); }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& grid, const ui::IndexPath& item) override;
  void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& item) override;

 private:
  std::optional<AssetCollection> album_;
  std::vector<PhotoAsset> pictures_;
  std::shared_ptr<ui::CollectionView> grid_;
  std::shared_ptr<ui::Label> noticeLabel_;
  std::shared_ptr<ui::Button> settingsButton_;
};

// The camera's live picture and a shutter, "Take Photo", that picks the picture shown.
// The camera runs only with the person's leave, asked the first time; without it the
// screen says so, with a way to the settings.
class CameraScreen : public ui::ViewController {
 public:
  explicit CameraScreen(std::shared_ptr<capture::CaptureDevice> camera);
  ~CameraScreen() override;
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  // Starts the camera when `granted`, else tells a refusal.
  void showAccess(bool granted);
  void start();
  void showLatestFrame();
  void takePhoto();
  void stop();

  std::shared_ptr<capture::CaptureDevice> camera_;
  std::shared_ptr<ui::ImageView> preview_;
  std::shared_ptr<ui::Label> noAccessLabel_;
  std::shared_ptr<ui::Button> settingsButton_;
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
