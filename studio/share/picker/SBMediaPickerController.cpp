/*
 * Shows a grid of photos or videos under a title button that opens a list of albums, and passes
 * picks and cancels to a weakly held delegate. Loading the view creates the grid as a child
 * controller and sets it up from the import fields. Tapping the title runs the album segue, whose
 * preparation gives the list this screen as its delegate and the grid's library manager. A chosen
 * album then goes back to the grid and into the title.
 */
#include "studio/share/picker/SBMediaPickerController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppTipView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/picker/SBPhotoLibraryAlbumTitleControl.h"
#include "studio/share/picker/SBPickerNavigation.h"
#include "studio/share/picker/SBPickerText.h"

#include <QLocale>

using platform::foundation::DispatchQueue;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

std::shared_ptr<SBMediaPickerController> SBMediaPickerController::create() {
  // The picker has to be owned by a shared pointer, because viewDidAppear and the tip call
  // shared_from_this, which throws without one.
  return std::shared_ptr<SBMediaPickerController>(new SBMediaPickerController());
}

SBMediaPickerController::SBMediaPickerController() : SBViewController(FromStoryboard{}) {
  setAlbumTitleWithString(sbPickerAllItemsTitle());
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) { didCancelPhotosMenu(); });
  close->setAccessibilityLabel(localizedString(QStringLiteral("Close")));
  navigationItem().setLeftBarButtonItem(close);
  registerSegue(showAlbumsSegue, SegueKind::Present,
                [] { return sbPickerNavigationController(SBPhotoLibraryAlbumViewController::create()); });
}

SBPhotoLibraryAlbumPhotoViewController& SBMediaPickerController::photoLibraryController() {
  // Asking for the view makes it load, and loading creates the grid; without this the pointer
  // could still be null below.
  view();
  return *photoLibraryController_;
}

void SBMediaPickerController::loadView() {
  auto root = std::make_shared<View>();
  root->setBackgroundColor(sbAppMainBackgroundColor());
  photoLibraryContainerView_ = std::make_shared<View>();
  photoLibraryContainerView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  root->addSubview(photoLibraryContainerView_);
  setView(root);
  embedPhotoLibrary();
}

// The grid is set up before its view loads: its filter decides its instruction.
void SBMediaPickerController::embedPhotoLibrary() {
  photoLibraryController_ = SBPhotoLibraryAlbumPhotoViewController::create();
  photoLibraryController_->setPhotoLibraryDelegate(this);
  // The import fields are read here, while the view loads, so values set afterwards are not picked
  // up by this method.
  if (isVideoImportType_) {
    photoLibraryController_->setFilterMediaType(SBPhotoLibraryAlbumPhotoViewController::VideoFilter);
    // Null stands for all items rather than one album. The filter is set first, so it is in place
    // when the selection is made.
    photoLibraryController_->didSelectCollection(nullptr);
  } else {
    photoLibraryController_->setFilterMediaType(SBPhotoLibraryAlbumPhotoViewController::PhotoFilter);
  }
  photoLibraryController_->setImportMenuType(importMenuType_);
  photoLibraryController_->setSplitClipType(splitClipType_);
  addChildViewController(photoLibraryController_);
  View& grid = photoLibraryController_->view();
  grid.setFrame(photoLibraryContainerView_->bounds());
  grid.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  photoLibraryContainerView_->addSubview(photoLibraryController_->viewPointer());
}

void SBMediaPickerController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  if (NavigationController* stack = navigationController()) sbStylePickerNavigationBar(stack->navigationBar());
}

void SBMediaPickerController::viewDidAppear(bool) {
  // Waits for a later turn of the main queue, so the tip is placed after this callback has
  // returned. If the picker is gone by then, nothing shows.
  DispatchQueue::main().async([weakSelf = std::weak_ptr(shared_from_this())] {
    if (const auto picker = std::static_pointer_cast<SBMediaPickerController>(weakSelf.lock()))
      picker->showOnboardChangeAlbum();
  });
}

void SBMediaPickerController::viewWillTransitionToSize(const QSizeF& size, TransitionCoordinator& coordinator) {
  SBViewController::viewWillTransitionToSize(size, coordinator);
  if (popTip_) popTip_->hide();
}

void SBMediaPickerController::setAlbumTitleWithString(const QString& title) {
  // Each title gets a new control, so the tap action is attached again each time. The 100 by 36
  // frame is only a start, adjusted once the text is in.
  titleControl_ = std::make_shared<SBPhotoLibraryAlbumTitleControl>(QRectF(0, 0, 100, 36));
  titleControl_->albumTitleLabel().setText(title);
  titleControl_->setAccessibilityLabel(title);
  titleControl_->updateFrameForTitleChange();
  titleControl_->addAction(TouchUpInside, [this](Control&) { didSelectAlbumButton(); });
  setTitle(title);
  navigationItem().setTitleView(titleControl_);
}

void SBMediaPickerController::didCancelPhotosMenu() {
  // The picker does not dismiss itself; closing it is left to the delegate.
  if (const auto delegate = mediaItemDelegate_.lock()) delegate->sbMediaPickerControllerDidCancel(*this);
}

void SBMediaPickerController::didSelectAlbumButton() {
  hideTip();
  SBAppAnalytics::sharedInstance().track(QStringLiteral("ClickedAlbums"), {});
  performSegue(showAlbumsSegue);
}

void SBMediaPickerController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  if (segue.identifier() != showAlbumsSegue) return;
  // The segue leads to the navigation controller around the list. The empty check must come before
  // front(), which is undefined on an empty container.
  auto* navigation = dynamic_cast<NavigationController*>(&segue.destinationViewController());
  if (!navigation || navigation->viewControllers().empty()) return;
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad)
    navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  if (auto* list = dynamic_cast<SBPhotoLibraryAlbumViewController*>(navigation->viewControllers().front().get())) {
    list->setAlbumDelegate(this);
    // The list borrows the grid's own manager by address, so the grid must outlive the list's use
    // of it.
    list->setPhAssetLibraryManager(&photoLibraryController().phAssetLibraryManager());
  }
}

void SBMediaPickerController::showOnboardChangeAlbum() {
  auto& settings = SBVocalyneSettings::sharedSettings();
  if (settings.didShowChangeAlbumOnboard()) return;
  // The anchor is a 16 by 16 square, centred across the view and resting on its top edge: at a
  // width of 390, x is 195 - 8 = 187 and y runs from -16 to 0.
  showTipWithMessage(localizedString(QStringLiteral("Change Album")),
                     QRectF(view().bounds().width() / 2 - 8, -16, 16, 16), PopTipView::Direction::Down);
  settings.setDidShowChangeAlbumOnboard(true);
}

void SBMediaPickerController::showTipWithMessage(const QString& message, const QRectF& rect,
                                                 PopTipView::Direction direction) {
  if (popTip_) return;
  const std::weak_ptr<ViewController> weakSelf = shared_from_this();
  // Clearing popTip_ on dismissal lets a later tip through the check above. The picker owns the
  // tip, so a strong pointer here would form a cycle.
  popTip_ = SBAppTipView::make([weakSelf] {
    if (const auto picker = std::static_pointer_cast<SBMediaPickerController>(weakSelf.lock())) picker->popTip_.reset();
  });
  popTip_->setTextAlignment(TextAlignment::Center);
  popTip_->show(message, direction, SBAppTipView::maximumWidth, view(), rect);
}

void SBMediaPickerController::hideTip() {
  if (!popTip_) return;
  // The handler is emptied first, so hiding cannot reset popTip_ while hide() is still being
  // called through it.
  popTip_->setDismissHandler({});
  popTip_->hide();
  popTip_.reset();
}

void SBMediaPickerController::sbPhotoLibraryAlbumPhotoViewControllerDidSelectItems(
    SBPhotoLibraryAlbumPhotoViewController&, const QVariantList& items) {
  if (const auto delegate = mediaItemDelegate_.lock()) delegate->sbMediaPickerControllerDidSelectItems(*this, items);
}

void SBMediaPickerController::sbPhotoLibraryAlbumViewControllerDidCancel(SBPhotoLibraryAlbumViewController&) {
  // Takes down the album list presented over the picker; the picker stays open.
  dismiss(true);
}

void SBMediaPickerController::sbPhotoLibraryAlbumViewControllerDidSelectCollection(
    SBPhotoLibraryAlbumViewController&, const QXPHAssetPhotoManager::Collection& collection) {
  photoLibraryContainerView_->setHidden(false);
  photoLibraryController().didSelectCollection(collection);
  // An album name is upper-cased by the default locale's rules, so "Favorites" becomes
  // "FAVORITES"; the all-items title is used as it is.
  setAlbumTitleWithString(collection ? QLocale().toUpper(collection->localizedTitle) : sbPickerAllItemsTitle());
  dismiss(true);
}
