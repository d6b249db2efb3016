#pragma once

#include "platform/ui/views/PopTipView.h"
#include "studio/common/SBMediaPickerScreenInput.h"
#include "studio/common/SBViewController.h"
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoViewController.h"
#include "studio/share/picker/SBPhotoLibraryAlbumViewController.h"

#include <memory>

class SBPhotoLibraryAlbumTitleControl;

// The studio's own photo-library picker: the grid of one album's items under a
// tappable album title that opens the album list, and a close button. Chosen items
// and the close go to the media-item delegate, which dismisses the picker. The first
// time it ever shows, a tip points at the title. Main thread.
class SBMediaPickerController : public SBViewController,
                                public SBMediaPickerScreenInput,
                                public SBPhotoLibraryAlbumPhotoViewControllerDelegate,
                                public SBPhotoLibraryAlbumViewControllerDelegate {
 public:
  static inline const QString showAlbumsSegue = QStringLiteral("showAlbums");

  // Openers present it as the first screen of a navigation stack of its own.
  static std::shared_ptr<SBMediaPickerController> create();

  void setImportMenuType(int type) override { importMenuType_ = type; }
  void setIsVideoImportType(bool videos) override { isVideoImportType_ = videos; }
  void setMediaItemDelegate(std::weak_ptr<SBMediaPickerControllerDelegate> delegate) override {
    mediaItemDelegate_ = std::move(delegate);
  }
  qint64 importMenuType() const { return importMenuType_; }
  bool isVideoImportType() const { return isVideoImportType_; }
  void setSplitClipType(qint64 type) { splitClipType_ = type; }
  SBPhotoLibraryAlbumPhotoViewController& photoLibraryController();
  SBPhotoLibraryAlbumTitleControl* albumTitleControl() const { return titleControl_.get(); }
  const std::shared_ptr<platform::ui::PopTipView>& popTip() const { return popTip_; }

  void loadView() override;
  // The stack the picker is shown in gets the picker's black bar, under its light title.
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillTransitionToSize(const QSizeF& size, platform::ui::TransitionCoordinator& coordinator) override;
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;

  void setAlbumTitleWithString(const QString& title);
  void didCancelPhotosMenu();
  void didSelectAlbumButton();
  void showOnboardChangeAlbum();
  void showTipWithMessage(const QString& message, const QRectF& rect, platform::ui::PopTipView::Direction direction);
  void hideTip() override;

  void sbPhotoLibraryAlbumPhotoViewControllerDidSelectItems(SBPhotoLibraryAlbumPhotoViewController&,
                                                            const QVariantList& items) override;
  void sbPhotoLibraryAlbumViewControllerDidCancel(SBPhotoLibraryAlbumViewController& list) override;
  void sbPhotoLibraryAlbumViewControllerDidSelectCollection(
      SBPhotoLibraryAlbumViewController& list, const QXPHAssetPhotoManager::Collection& collection) override;

 private:
  SBMediaPickerController();
  void embedPhotoLibrary();

  std::weak_ptr<SBMediaPickerControllerDelegate> mediaItemDelegate_;
  qint64 importMenuType_ = 0;
  bool isVideoImportType_ = false;
  qint64 splitClipType_ = 0;
  std::shared_ptr<SBPhotoLibraryAlbumPhotoViewController> photoLibraryController_;
  std::shared_ptr<platform::ui::View> photoLibraryContainerView_;
  std::shared_ptr<SBPhotoLibraryAlbumTitleControl> titleControl_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
};
