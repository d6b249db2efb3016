/*
 * Shows one library picture on black and passes the user's Close or Use on to the grid through a
 * weakly held delegate. The dictionary and the previewing flag have to be set before the view
 * loads and appears: viewDidLoad builds the bar from the flag, and viewDidAppear uses the
 * dictionary's identifier to ask the photo manager for the bytes. The final bytes are decoded into
 * the image view. Nothing here dismisses the screen; that is left to the delegate.
 */
#include "studio/share/picker/SBPhotoPickerPreviewController.h"

#include "platform/foundation/Localization.h"
#include "studio/common/QXPHAssetPhotoManager.h"
#include "studio/common/SBMediaPickerControllerDelegate.h"
#include "studio/share/picker/SBPickerPreviewBarButtons.h"

#include <QImage>
#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBPhotoPickerPreviewView::SBPhotoPickerPreviewView()
    : photoImageView_(std::make_shared<ImageView>()),
      activityIndicatorView_(std::make_shared<ActivityIndicatorView>()) {
  setBackgroundColor(Qt::black);
  photoImageView_->setContentMode(ContentMode::ScaleAspectFit);
  activityIndicatorView_->setColor(Qt::white);
  activityIndicatorView_->setHidesWhenStopped(true);
  addSubview(photoImageView_);
  addSubview(activityIndicatorView_);
}

void SBPhotoPickerPreviewView::layoutSubviews() {
  photoImageView_->setFrame(bounds());
  activityIndicatorView_->setCenter(bounds().center());
}

std::shared_ptr<SBPhotoPickerPreviewController> SBPhotoPickerPreviewController::create() {
  return std::shared_ptr<SBPhotoPickerPreviewController>(new SBPhotoPickerPreviewController());
}

SBPhotoPickerPreviewController::SBPhotoPickerPreviewController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Photo"))));
}

SBPhotoPickerPreviewView& SBPhotoPickerPreviewController::photoView() {
  // Asking for view() first gets loadView to run, since photoView_ is null until then.
  view();
  return *photoView_;
}

void SBPhotoPickerPreviewController::loadView() {
  photoView_ = std::make_shared<SBPhotoPickerPreviewView>();
  setView(photoView_);
}

void SBPhotoPickerPreviewController::viewDidLoad() {
  // The bar buttons hang on this controller's own navigation item, so a strong capture would let
  // the controller keep itself alive.
  const auto weakSelf = std::weak_ptr(std::static_pointer_cast<SBPhotoPickerPreviewController>(shared_from_this()));
  sbPickerPreviewSetBarButtons(
      *this, QStringLiteral("Photo"), isPreviewing_,
      [weakSelf] {
        if (const auto preview = weakSelf.lock()) preview->didPressDoneButton();
      },
      [weakSelf] {
        if (const auto preview = weakSelf.lock()) preview->didPressUsePhoto();
      });
}

void SBPhotoPickerPreviewController::viewDidAppear(bool) {
  // Without an item there is no identifier to ask for, and the screen stays black.
  if (photoDictionary_.isEmpty()) return;
  const auto weakSelf = std::weak_ptr(std::static_pointer_cast<SBPhotoPickerPreviewController>(shared_from_this()));
  QXPHAssetPhotoManager::rawDataForPHAssetIdentifier(
      photoDictionary_.value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString(),
      [weakSelf](const QByteArray& data, const QString&, double progress, bool inProgress) {
        // Interim reports are passed over: a call with progress 0.6, or one still in progress,
        // sets nothing. Empty data leaves the present picture as it is.
        if (data.isEmpty() || inProgress || progress < 1) return;
        if (const auto preview = weakSelf.lock())
          preview->photoView().photoImageView().setImage(QImage::fromData(data));
      });
}

void SBPhotoPickerPreviewController::didPressDoneButton() {
  if (const auto delegate = detailDelegate_.lock()) delegate->sbPhotoPickerPreviewControllerDidCancel(*this);
}

void SBPhotoPickerPreviewController::didPressUsePhoto() {
  if (const auto delegate = detailDelegate_.lock()) delegate->sbPhotoPickerPreviewControllerDidPressUse(*this);
}
