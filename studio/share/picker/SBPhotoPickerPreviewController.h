#pragma once

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBViewController.h"

#include <QVariantMap>

#include <memory>

class SBPhotoPickerPreviewController;

// The grid that opened a photo preview. Main thread.
class SBPhotoPickerPreviewControllerDelegate {
 public:
  virtual ~SBPhotoPickerPreviewControllerDelegate() = default;
  virtual void sbPhotoPickerPreviewControllerDidCancel(SBPhotoPickerPreviewController& preview) = 0;
  virtual void sbPhotoPickerPreviewControllerDidPressUse(SBPhotoPickerPreviewController& preview) = 0;
};

// A library picture at full size, aspect fit on black.
class SBPhotoPickerPreviewView : public platform::ui::View {
 public:
  SBPhotoPickerPreviewView();
  platform::ui::ImageView& photoImageView() const { return *photoImageView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> photoImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
};

// Shows a library picture before it is chosen; the picture is read again, in full,
// every time the screen appears. A picture that cannot be read leaves it black. Close
// and Use as the video preview's. Main thread.
class SBPhotoPickerPreviewController : public SBViewController {
 public:
  static std::shared_ptr<SBPhotoPickerPreviewController> create();

  void setDetailDelegate(std::weak_ptr<SBPhotoPickerPreviewControllerDelegate> delegate) {
    detailDelegate_ = std::move(delegate);
  }
  const QVariantMap& photoDictionary() const { return photoDictionary_; }
  void setPhotoDictionary(const QVariantMap& item) { photoDictionary_ = item; }
  bool isPreviewing() const { return isPreviewing_; }
  void setIsPreviewing(bool previewing) { isPreviewing_ = previewing; }
  qint64 previewIdx() const { return previewIdx_; }
  void setPreviewIdx(qint64 index) { previewIdx_ = index; }
  SBPhotoPickerPreviewView& photoView();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void didPressDoneButton();
  void didPressUsePhoto();

 private:
  SBPhotoPickerPreviewController();

  std::weak_ptr<SBPhotoPickerPreviewControllerDelegate> detailDelegate_;
  QVariantMap photoDictionary_;
  bool isPreviewing_ = false;
  qint64 previewIdx_ = 0;
  std::shared_ptr<SBPhotoPickerPreviewView> photoView_;
};
