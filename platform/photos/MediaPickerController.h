#pragma once

#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controllers/PickerListSource.h"
#include "platform/ui/controllers/ViewController.h"

#include <vector>

namespace platform::photos {

class MediaPickerController;

// Told what the user does in the music-library picker. Main thread.
class MediaPickerControllerDelegate {
 public:
  virtual ~MediaPickerControllerDelegate() = default;
  // The picker stays open; the receiver dismisses it.
  virtual void mediaPickerDidPickMediaItems(MediaPickerController& picker, const std::vector<MusicItem>& items) = 0;
  virtual void mediaPickerDidCancel(MediaPickerController& picker) = 0;
};

// The music-library picker: the songs of the library as a list with a Cancel button.
// It lists protected and cloud items too; the receiver tells the user why it cannot
// take them.
class MediaPickerController : public ui::ViewController {
 public:
  MediaPickerController();
  ~MediaPickerController() override;

  // Not owned; null for none.
  void setDelegate(MediaPickerControllerDelegate* delegate) { delegate_ = delegate; }
  void setAllowsPickingMultipleItems(bool allows) { allowsPickingMultipleItems_ = allows; }
  bool allowsPickingMultipleItems() const { return allowsPickingMultipleItems_; }

  // The songs listed, read from the library when the view loads.
  const std::vector<MusicItem>& items() const { return items_; }
  // What a tap on a song's row and the Cancel button do.
  void pickItems(const std::vector<MusicItem>& items);
  void cancel();

  void loadView() override;

 private:
  MediaPickerControllerDelegate* delegate_ = nullptr;
  bool allowsPickingMultipleItems_ = false;
  std::vector<MusicItem> items_;
  ui::PickerListSource rows_;
};

}  // namespace platform::photos
