/*
 * Gives a controller direct access to the parts of the picker's body. The view keeps no state
 * besides those parts and only places them, so content and visibility are up to the caller.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The picker's body: an instruction bar over the grid of items, and the message
// shown over the grid when it has none. Main thread.
class SBPhotoLibraryAlbumPhotoView : public platform::ui::View {
 public:
  // Serves as both the bar's height and the grid's top edge, so the two stay flush when it
  // changes.
  static constexpr double instructionHeight = 32;

  SBPhotoLibraryAlbumPhotoView();

  // The references stay good as long as the view lives, since the parts are made in the
  // constructor and not replaced. A callback that may run later has to keep the view alive.
  platform::ui::CollectionView& albumPhotosCollectionView() const { return *albumPhotosCollectionView_; }
  platform::ui::View& instructionView() const { return *instructionView_; }
  platform::ui::Label& instructionLabel() const { return *instructionLabel_; }
  platform::ui::Label& infoLabel() const { return *infoLabel_; }
  platform::ui::Button& titleControl() const { return *titleControl_; }
  platform::ui::SegmentedControl& segmentedControl() const { return *segmentedControl_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> albumPhotosCollectionView_;
  std::shared_ptr<platform::ui::View> instructionView_;
  std::shared_ptr<platform::ui::Label> instructionLabel_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::Button> titleControl_;
  std::shared_ptr<platform::ui::SegmentedControl> segmentedControl_;
};
