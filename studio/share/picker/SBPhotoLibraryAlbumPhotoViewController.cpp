/*
 * Fills the picker's grid from the asset manager and keeps the list of chosen items. A tapped
 * photo changes that list at once, while a video goes through a preview first; both routes end in
 * didPressNextButton, which hands the whole list to the delegate. Choices are matched by asset
 * identifier, so they hold across albums and reused cells, whereas asset indexes are good only for
 * the current fetch. Library changes are taken over on the main queue, and scrolling moves a band
 * of cached thumbnails along with the grid.
 */
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TransitionCoordinator.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Layer.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBMediaPickerControllerDelegate.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoCell.h"
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoView.h"
#include "studio/share/picker/SBPhotoLibraryItemMenuController.h"
#include "studio/share/picker/SBPickerNavigation.h"
#include "studio/share/picker/SBPickerText.h"

#include <QLocale>

#include <algorithm>

using platform::foundation::DispatchQueue;
using platform::foundation::Localization::localizedString;
using platform::photos::PhotoLibrary;
using namespace platform::ui;

namespace {
constexpr double fadeSeconds = 0.2;
// Room below the last row, used in both sets of insets, so the end of the grid can be scrolled
// well up from the bottom edge.
constexpr double gridBottomInset = 174;
const QString mediaAssetInfo = QStringLiteral("MediaAssetInfo");

// Items per phone width, as the layout's square side in points.
double phoneItemSide() {
  // Four items a row, counting three 2-point gaps and two 4-point side insets, take 366 points at
  // side 88, 398 at 96 and 310 at 74.
  if (QXDevice::isWideScreenDeviceLarge()) return 88;
  if (QXDevice::isWideScreenDevicePlus()) return 96;
  return 74;
}
}  // namespace

std::shared_ptr<SBPhotoLibraryAlbumPhotoViewController> SBPhotoLibraryAlbumPhotoViewController::create() {
  auto grid = std::shared_ptr<SBPhotoLibraryAlbumPhotoViewController>(new SBPhotoLibraryAlbumPhotoViewController());
  // The library is given a plain pointer, so the destructor has to take it back. Registering here,
  // not in the constructor, means a shared_ptr already owns the grid when a change arrives, and
  // self() depends on that.
  PhotoLibrary::shared().registerChangeObserver(grid.get());
  return grid;
}

SBPhotoLibraryAlbumPhotoViewController::SBPhotoLibraryAlbumPhotoViewController()
    : SBViewController(FromStoryboard{}), phAssetLibraryManager_(std::make_unique<QXPHAssetPhotoManager>(PhotoFilter)) {
  setTitle(sbPickerAllItemsTitle());
  phAssetLibraryManager_->setFilterMediaType(PhotoFilter, nullptr);
}

SBPhotoLibraryAlbumPhotoViewController::~SBPhotoLibraryAlbumPhotoViewController() {
  PhotoLibrary::shared().unregisterChangeObserver(this);
}

std::shared_ptr<SBPhotoLibraryAlbumPhotoViewController> SBPhotoLibraryAlbumPhotoViewController::self() {
  // Works only while a shared_ptr owns the grid, so it must not be called from the constructor or
  // the destructor.
  return std::static_pointer_cast<SBPhotoLibraryAlbumPhotoViewController>(shared_from_this());
}

SBPhotoLibraryAlbumPhotoView& SBPhotoLibraryAlbumPhotoViewController::albumPhotoView() {
  // Asking for the view loads it if needed, and loadView is what sets albumPhotoView_; without
  // this call the pointer could still be null.
  view();
  return *albumPhotoView_;
}

void SBPhotoLibraryAlbumPhotoViewController::loadView() {
  albumPhotoView_ = std::make_shared<SBPhotoLibraryAlbumPhotoView>();
  CollectionView& grid = albumPhotoView_->albumPhotosCollectionView();
  grid.registerCellClass(SBPhotoLibraryAlbumPhotoCell::reuseIdentifier,
                         [](const QString&) { return std::make_shared<SBPhotoLibraryAlbumPhotoCell>(); });
  setView(albumPhotoView_);
}

void SBPhotoLibraryAlbumPhotoViewController::viewDidLoad() {
  albumPhotoView_->instructionLabel().setText(
      localizedString(filterMediaType_ == VideoFilter ? QStringLiteral("Select Video") : QStringLiteral("Watermark")));
  albumPhotoView_->titleControl().setTitle(title());
  // The layout comes before the data source because cellForItem sizes its thumbnail requests from
  // the layout's item size.
  applyLayout();
  CollectionView& grid = albumPhotoView_->albumPhotosCollectionView();
  grid.setDataSource(this);
  grid.setDelegate(this);
  grid.addGestureRecognizer(
      std::make_shared<LongPressGestureRecognizer>([weakSelf = std::weak_ptr(self())](GestureRecognizer& press) {
        const auto controller = weakSelf.lock();
        // One long press reports several states; acting on the first alone opens a single menu.
        if (!controller || press.state() != GestureRecognizer::State::Began) return;
        CollectionView& pressed = controller->albumPhotoView_->albumPhotosCollectionView();
        // A press in a gap between items has no index path and does nothing.
        if (const auto at = pressed.indexPathForItem(press.locationInView(&pressed))) controller->showItemMenu(at->row);
      }));
}

void SBPhotoLibraryAlbumPhotoViewController::applyLayout() {
  CollectionViewFlowLayout layout;
  const bool pad = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
  const double side = pad ? 148 : phoneItemSide();
  layout.itemSize = {side, side};
  layout.minimumInteritemSpacing = 2;
  layout.minimumLineSpacing = 2;
  const QRectF frame = albumPhotoView_->albumPhotosCollectionView().frame();
  // A grid that has not been laid out has an empty frame, which is not wider than high, so it gets
  // the narrow insets until applyLayout runs again.
  const bool wide = pad && frame.width() > frame.height();
  layout.sectionInset = wide ? QMarginsF(16, 8, 16, gridBottomInset) : QMarginsF(4, 2, 4, gridBottomInset);
  albumPhotoView_->albumPhotosCollectionView().setLayout(layout);
}

void SBPhotoLibraryAlbumPhotoViewController::viewDidAppear(bool) {
  // Coming back from a preview appears again too; the empty message and the cache reset belong to
  // the first appearance only.
  if (appearedOnce_) return;
  appearedOnce_ = true;
  updateEmptyLabel();
  resetCachedAssets();
}

// A tablet's grid takes wider insets when it turns wider than high.
void SBPhotoLibraryAlbumPhotoViewController::viewWillTransitionToSize(const QSizeF& size,
                                                                      TransitionCoordinator& coordinator) {
  SBViewController::viewWillTransitionToSize(size, coordinator);
  if (traitCollection().userInterfaceIdiom != UserInterfaceIdiom::Pad) return;
  // The work sits in the completion, with no animation beside it, because applyLayout reads the
  // grid's frame and needs the one for the new size.
  coordinator.animateAlongsideTransition({}, [weakSelf = std::weak_ptr(self())] {
    if (const auto grid = weakSelf.lock(); grid && grid->isViewLoaded()) grid->applyLayout();
  });
}

void SBPhotoLibraryAlbumPhotoViewController::viewDidDisappear(bool) {
  phAssetLibraryManager_->thumbnailStopCacheImagesForAllAssetIndexes();
}

// The selection outlives the album shown: items chosen elsewhere stay chosen.
void SBPhotoLibraryAlbumPhotoViewController::didSelectCollection(const QXPHAssetPhotoManager::Collection& collection) {
  currentCollection_ = collection;
  updateTitle();
  // The cached band was measured on the old album's rows and indexes, so it goes before the new
  // album is fetched.
  resetCachedAssets();
  phAssetLibraryManager_->setFilterMediaType(filterMediaType_, currentCollection_);
  // Without a view the title and the filter are enough: viewDidLoad reads the title, and the grid
  // asks for its items once it has a data source.
  if (!isViewLoaded()) return;
  updateEmptyLabel();
  albumPhotoView_->titleControl().setTitle(title());
  CollectionView& grid = albumPhotoView_->albumPhotosCollectionView();
  // Reloading comes before the jump to the top, so a scroll callback caused by the jump already
  // measures the new album's rows.
  grid.reloadData();
  grid.setContentOffset({0, 0});
}

void SBPhotoLibraryAlbumPhotoViewController::updateTitle() {
  setTitle(currentCollection_ ? QLocale().toUpper(currentCollection_->localizedTitle) : sbPickerAllItemsTitle());
}

void SBPhotoLibraryAlbumPhotoViewController::updateEmptyLabel() {
  // The count is also 0 when library access is not granted, so the same message covers that case.
  if (numberOfItems(albumPhotoView_->albumPhotosCollectionView(), 0) == 0) return showEmptyLabel();
  hideEmptyLabel();
}

void SBPhotoLibraryAlbumPhotoViewController::showEmptyLabel() {
  Label& info = albumPhotoView_->infoLabel();
  info.setText(localizedString(QStringLiteral("No items\navailable")));
  // The label must be visible but fully transparent before the animation starts, or there would be
  // nothing to fade in.
  info.setAlpha(0);
  info.setHidden(false);
  View::animate(fadeSeconds, [&info] { info.setAlpha(1); });
}

void SBPhotoLibraryAlbumPhotoViewController::hideEmptyLabel() {
  Label& info = albumPhotoView_->infoLabel();
  if (info.isHidden()) return;
  View::animate(
      fadeSeconds, [&info] { info.setAlpha(0); },
      [view = albumPhotoView_](bool) {
        view->infoLabel().setHidden(true);
        view->infoLabel().setText({});
      });
}

// The grid shows the assets in reverse: with 10 assets, item 0 is asset 9 and item 9 is asset 0.
// The item must be below the asset count, since the subtraction is unsigned and would wrap.
unsigned long SBPhotoLibraryAlbumPhotoViewController::assetIndexForItem(int item) const {
  return phAssetLibraryManager_->assetCount() - 1 - static_cast<unsigned long>(item);
}

// The inverse of assetIndexForItem: with 10 assets, asset 9 is item 0 again.
int SBPhotoLibraryAlbumPhotoViewController::itemForAssetIndex(unsigned long assetIndex) const {
  return static_cast<int>(phAssetLibraryManager_->assetCount() - 1 - assetIndex);
}

// Describes an asset in the form kept in the selection and passed to the delegate; the map is
// empty when there is no asset at the index. The split clip type is copied in here, so changing it
// later leaves items already chosen as they were.
QVariantMap SBPhotoLibraryAlbumPhotoViewController::getDictionaryForMediaAssetAtIndex(unsigned long assetIndex) const {
  const auto asset = phAssetLibraryManager_->assetAtIndex(assetIndex);
  if (!asset) return {};
  QVariantMap item{
      {infoDictionaryTypeKey, mediaAssetInfo},
      {useLivePhotoKey, false},
      {assetLocationKey, qint32(0)},
      {assetTypeKey, qint32(phAssetLibraryManager_->isAssetVideoAtIndex(assetIndex) ? VideoAsset : PhotoAsset)},
      {splitClipTypeKey, splitClipType_},
      {SBMediaPickerControllerDelegate::phAssetIdentifierKey, asset->localIdentifier},
      {fileSizeKey, quint64(0)},
  };
  // The date key is left out when the asset has no valid date, so readers must allow for its
  // absence.
  if (asset->modificationDate.isValid()) item.insert(assetDateKey, asset->modificationDate);
  return item;
}

// Compares identifiers because an asset's index changes with the album and with additions or
// removals in the library.
bool SBPhotoLibraryAlbumPhotoViewController::selectionHolds(const QString& identifier) const {
  return std::any_of(selection_.begin(), selection_.end(), [&identifier](const QVariant& entry) {
    return entry.toMap().value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString() == identifier;
  });
}

int SBPhotoLibraryAlbumPhotoViewController::numberOfItems(CollectionView&, int) {
  if (!QXPHAssetPhotoManager::userAuthorizedLibraryAccess()) return 0;
  return static_cast<int>(phAssetLibraryManager_->assetCount());
}

QSizeF SBPhotoLibraryAlbumPhotoViewController::thumbnailPixelSize() const {
  // Turns points into pixels: an 88-point item on a screen of scale 3 asks for 264 by 264.
  return albumPhotoView_->albumPhotosCollectionView().layout().itemSize * DeviceScreen::main().scale;
}

std::shared_ptr<CollectionViewCell> SBPhotoLibraryAlbumPhotoViewController::cellForItem(CollectionView& collectionView,
                                                                                        const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBPhotoLibraryAlbumPhotoCell>(
      collectionView.dequeueReusableCell(SBPhotoLibraryAlbumPhotoCell::reuseIdentifier));
  const unsigned long assetIndex = assetIndexForItem(indexPath.row);
  // The tag takes the new index before any request goes out, so a late answer for the cell's
  // former item no longer matches, and an immediate answer for the new one does.
  cell->photoImageView().setTag(qint64(assetIndex));
  // A reused cell may still have a request running for its former item; 0 means there is none to
  // cancel.
  if (cell->tag() != 0) phAssetLibraryManager_->cancelMediaDataRequest(int32_t(cell->tag()));
  // Clears the former item's picture, which would otherwise stay until the new one arrives.
  cell->photoImageView().setImage({});
  const std::weak_ptr<SBPhotoLibraryAlbumPhotoCell> weakCell = cell;
  const auto show = [weakCell, assetIndex](const platform::image::Image& image) {
    const auto shown = weakCell.lock();
    // If the cell has moved from asset 9 to asset 5, an answer for 9 finds tag 5 and is dropped.
    if (shown && shown->photoImageView().tag() == qint64(assetIndex))
      shown->photoImageView().setImage(image.uprightBitmap());
  };
  const bool video = phAssetLibraryManager_->isAssetVideoAtIndex(assetIndex);
  if (video) {
    QString time;
    // The length text comes back through the time argument by the time the call returns, while the
    // picture comes through show.
    cell->setTag(
        phAssetLibraryManager_->thumbnailForVideoMediaAssetAtIndex(assetIndex, thumbnailPixelSize(), time, show));
    cell->timeLabel().setFont(sbAppMediumFontWithSize(12));
    cell->timeLabel().setText(time);
  } else {
    cell->setTag(phAssetLibraryManager_->thumbnailForMediaAssetAtIndex(assetIndex, thumbnailPixelSize(), show));
    cell->timeLabel().setText({});
  }
  cell->labelBackView().setHidden(!video);
  cell->livePhotoMark().setImage({});
  const auto asset = phAssetLibraryManager_->assetAtIndex(assetIndex);
  // The chosen look is worked out afresh from the selection, because a reused cell still carries
  // the look of its former item.
  cell->setPhotoCellSelected(asset && selectionHolds(asset->localIdentifier));
  // Uses the part of the identifier after its last slash, so "A/B/001" gives "001".
  cell->setAccessibilityLabel(asset ? asset->localIdentifier.section(QLatin1Char('/'), -1) : QString());
  return cell;
}

void SBPhotoLibraryAlbumPhotoViewController::setCellSelected(unsigned long assetIndex, bool selected) {
  CollectionView& grid = albumPhotoView_->albumPhotosCollectionView();
  // An item scrolled out of sight has no cell, and then nothing is done here; cellForItem reads
  // the selection when the item shows again.
  if (auto* cell = dynamic_cast<SBPhotoLibraryAlbumPhotoCell*>(grid.cellForItem({0, itemForAssetIndex(assetIndex)}))) {
    cell->setPhotoCellSelected(selected);
  }
}

void SBPhotoLibraryAlbumPhotoViewController::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  if (photoLibraryDelegate_) photoLibraryDelegate_->hideTip();
  const unsigned long assetIndex = assetIndexForItem(indexPath.row);
  const QVariantMap item = getDictionaryForMediaAssetAtIndex(assetIndex);
  if (phAssetLibraryManager_->isAssetVideoAtIndex(assetIndex)) {
    // Too short a video stops at the alert and never reaches the selection. The alert's text
    // spells the limit out, so a change to minimumVideoSeconds needs a new text too.
    if (phAssetLibraryManager_->assetDurationAtIndex(assetIndex) >= minimumVideoSeconds) {
      openVideoPreview(assetIndex, item);
    } else {
      showAlertControllerOKWithTitle(localizedString(QStringLiteral("Video")),
                                     localizedString(QStringLiteral("Video must be 6 seconds or more")));
    }
  } else {
    const QString identifier = item.value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString();
    // A second tap on a chosen photo takes it out again. This is tested before the limit, so a
    // full selection can still be reduced.
    if (selectionHolds(identifier)) {
      selection_.removeIf([&identifier](const QVariant& entry) {
        return entry.toMap().value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString() == identifier;
      });
      setCellSelected(assetIndex, false);
    } else if (selection_.size() + 1 > getMaxItemCountCheck()) {
      showAlertControllerOKWithTitle(
          localizedString(QStringLiteral("Max Items")),
          localizedString(QStringLiteral("Sorry you have reached the maximum number of items for import")));
    } else {
      selection_.append(item);
      setCellSelected(assetIndex, true);
    }
    // A photo tap goes on to the delegate directly, with no separate confirming step.
    didPressNextButton();
  }
  // The grid's own selection is dropped at once; what counts as chosen is held in selection_ and
  // shown by the check mark.
  collectionView.deselectItem(indexPath, false);
}

// Opens the video without choosing it. The index and the item's map travel with the preview, and
// sbVideoPickerPreviewControllerDidPressUse reads them back if the user accepts.
void SBPhotoLibraryAlbumPhotoViewController::openVideoPreview(unsigned long assetIndex, const QVariantMap& item) {
  auto preview = SBVideoPickerPreviewController::create();
  preview->setDetailDelegate(std::static_pointer_cast<SBVideoPickerPreviewControllerDelegate>(self()));
  preview->setPreviewIdx(qint64(assetIndex));
  preview->setVideoDictionary(item);
  present(sbPickerNavigationController(preview), true);
}

// Passes on the whole selection, including items chosen in other albums, not just the latest one.
// An empty selection ends in an alert and the delegate hears nothing.
void SBPhotoLibraryAlbumPhotoViewController::didPressNextButton() {
  if (selection_.isEmpty()) {
    return showAlertControllerOKWithTitle(
        localizedString(QStringLiteral("No Items Selected")),
        localizedString(QStringLiteral("There are no items selected to import, please select items to continue")));
  }
  if (photoLibraryDelegate_)
    photoLibraryDelegate_->sbPhotoLibraryAlbumPhotoViewControllerDidSelectItems(*this, selection_);
}

void SBPhotoLibraryAlbumPhotoViewController::handlePreviewUseSelectionAtIndex(qint64 assetIndex,
                                                                              const QVariantMap& item) {
  const QString identifier = item.value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString();
  // An item that is already chosen is not added twice but is still passed on, so accepting it in a
  // preview never removes it, unlike a tap in the grid.
  if (!selectionHolds(identifier)) {
    if (selection_.size() + 1 > getMaxItemCountCheck()) {
      showAlertControllerOKWithTitle(
          localizedString(QStringLiteral("Max Items")),
          localizedString(QStringLiteral("Sorry you have reached the maximum number of items for import")));
    } else {
      selection_.append(item);
      // The map decides what is chosen; the index only serves to find the cell to mark.
      setCellSelected(static_cast<unsigned long>(assetIndex), true);
    }
  }
  didPressNextButton();
}

// Builds the preview shown in the long-press menu, for a video or a photo, with this grid as its
// delegate. Returns null when the asset is missing, and showItemMenu then opens nothing.
std::shared_ptr<SBViewController> SBPhotoLibraryAlbumPhotoViewController::previewForItem(int item) {
  const unsigned long assetIndex = assetIndexForItem(item);
  const auto asset = phAssetLibraryManager_->assetAtIndex(assetIndex);
  if (!asset) return nullptr;
  const QVariantMap dictionary = getDictionaryForMediaAssetAtIndex(assetIndex);
  std::shared_ptr<SBViewController> preview;
  if (phAssetLibraryManager_->isAssetVideoAtIndex(assetIndex)) {
    auto video = SBVideoPickerPreviewController::create();
    video->setIsPreviewing(true);
    video->setDetailDelegate(std::static_pointer_cast<SBVideoPickerPreviewControllerDelegate>(self()));
    video->setPreviewIdx(qint64(assetIndex));
    video->setVideoDictionary(dictionary);
    preview = video;
  } else {
    auto photo = SBPhotoPickerPreviewController::create();
    photo->setIsPreviewing(true);
    photo->setDetailDelegate(std::static_pointer_cast<SBPhotoPickerPreviewControllerDelegate>(self()));
    photo->setPreviewIdx(qint64(assetIndex));
    photo->setPhotoDictionary(dictionary);
    preview = photo;
  }
  const QSizeF bounds = albumPhotoView_->bounds().size();
  const QSizeF pixels(asset->pixelWidth, asset->pixelHeight);
  // Fits the whole item into the view without enlarging it: 4000 by 3000 pixels in a 400 by 600
  // view scales by min(0.1, 0.2) = 0.1 to 400 by 300, while 200 by 100 stays as it is. The isEmpty
  // test keeps a zero width or height out of the division.
  const double scale =
      pixels.isEmpty() ? 1
                       : std::min(1.0, std::min(bounds.width() / pixels.width(), bounds.height() / pixels.height()));
  preview->setPreferredContentSize(QSizeF(std::floor(pixels.width() * scale), std::floor(pixels.height() * scale)));
  return preview;
}

void SBPhotoLibraryAlbumPhotoViewController::showItemMenu(int item) {
  if (photoLibraryDelegate_) photoLibraryDelegate_->hideTip();
  const auto preview = previewForItem(item);
  if (!preview) return;
  const unsigned long assetIndex = assetIndexForItem(item);
  const QVariantMap dictionary = getDictionaryForMediaAssetAtIndex(assetIndex);
  present(SBPhotoLibraryItemMenuController::create(preview,
                                                   [weakSelf = std::weak_ptr(self()), assetIndex, dictionary] {
                                                     const auto grid = weakSelf.lock();
                                                     if (!grid) return;
                                                     // The item is used only after the menu has closed,
                                                     // because that step may present an alert or lead the
                                                     // delegate to dismiss the picker. The grid is looked
                                                     // up again since it may go away during the closing.
                                                     grid->dismiss(true, [weakSelf, assetIndex, dictionary] {
                                                       if (const auto shown = weakSelf.lock())
                                                         shown->handlePreviewUseSelectionAtIndex(qint64(assetIndex),
                                                                                                 dictionary);
                                                     });
                                                   }),
          true);
}

void SBPhotoLibraryAlbumPhotoViewController::sbVideoPickerPreviewControllerDidCancel(SBVideoPickerPreviewController&) {
  dismiss(true);
}

void SBPhotoLibraryAlbumPhotoViewController::sbVideoPickerPreviewControllerDidPressUse(
    SBVideoPickerPreviewController& preview) {
  // Index and map are copied out first, as the preview may no longer exist when the completion
  // runs.
  const qint64 index = preview.previewIdx();
  const QVariantMap item = preview.videoDictionary();
  dismiss(false, [weakSelf = std::weak_ptr(self()), index, item] {
    if (const auto grid = weakSelf.lock()) grid->handlePreviewUseSelectionAtIndex(index, item);
  });
}

void SBPhotoLibraryAlbumPhotoViewController::sbPhotoPickerPreviewControllerDidCancel(SBPhotoPickerPreviewController&) {
  dismiss(true);
}

void SBPhotoLibraryAlbumPhotoViewController::sbPhotoPickerPreviewControllerDidPressUse(
    SBPhotoPickerPreviewController& preview) {
  const qint64 index = preview.previewIdx();
  const QVariantMap item = preview.photoDictionary();
  // As with the video, the choice is handled once the preview is gone, so an alert or the picker's
  // own dismissal does not run into it.
  dismiss(false, [weakSelf = std::weak_ptr(self()), index, item] {
    if (const auto grid = weakSelf.lock()) grid->handlePreviewUseSelectionAtIndex(index, item);
  });
}

void SBPhotoLibraryAlbumPhotoViewController::scrollViewDidScroll(ScrollView&) {
  if (photoLibraryDelegate_) photoLibraryDelegate_->hideTip();
  // Called on each scroll step; updateCachedAssets returns early until the grid has moved far
  // enough.
  updateCachedAssets();
}

// A change that the list cannot follow item by item starts the choice over; a
// removed item leaves the selection with the grid.
void SBPhotoLibraryAlbumPhotoViewController::photoLibraryDidChange(const platform::photos::PhotoLibraryChange& change) {
  // The grid and the selection belong to the main thread, while library changes may be reported on
  // another one. The weak reference lets the grid go away before the queued work runs.
  DispatchQueue::main().async([weakSelf = std::weak_ptr(self()), change] {
    const auto grid = weakSelf.lock();
    if (!grid) return;
    // Taken before the update because removedIndexes count positions in the old list; afterwards
    // the manager answers with the new one.
    const auto before = grid->phAssetLibraryManager_->collectionAssetFetchResults();
    const auto details = grid->phAssetLibraryManager_->handlePhotoLibraryUpdateForChangeInstance(change);
    // No details means the change does not touch the list on show, so grid, selection and cache
    // stay as they are.
    if (!details) return;
    if (!details->hasIncrementalChanges || details->hasMoves) {
      grid->selection_.clear();
    } else if (before) {
      for (const int removed : details->removedIndexes) {
        const auto asset = before->objectAtIndex(removed);
        if (!asset) continue;
        const qsizetype at = std::distance(
            grid->selection_.begin(),
            std::find_if(grid->selection_.begin(), grid->selection_.end(), [&asset](const QVariant& entry) {
              return entry.toMap().value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString() ==
                     asset->localIdentifier;
            }));
        // A removed asset that was not chosen gives at equal to the selection's size, and nothing
        // is removed.
        if (at < grid->selection_.size()) grid->selection_.removeAt(at);
      }
    }
    if (grid->isViewLoaded()) {
      grid->albumPhotoView_->albumPhotosCollectionView().reloadData();
      grid->updateEmptyLabel();
    }
    // Items added or removed shift the indexes and rows behind the cached band, so it is built
    // anew on a later scroll.
    grid->resetCachedAssets();
  });
}

void SBPhotoLibraryAlbumPhotoViewController::resetCachedAssets() {
  phAssetLibraryManager_->thumbnailStopCacheImagesForAllAssetIndexes();
  // An empty rectangle intersects nothing, so the next update takes its whole band as new.
  previousPreheatRect_ = QRectF();
}

std::vector<unsigned long> SBPhotoLibraryAlbumPhotoViewController::assetIndexesInRects(
    const std::vector<QRectF>& rects) const {
  const CollectionView& grid = albumPhotoView_->albumPhotosCollectionView();
  std::vector<unsigned long> indexes;
  const int count = grid.numberOfSections() > 0 ? grid.numberOfItems(0) : 0;
  // Walks through all items of the section and tests each frame, so the cost grows with the album;
  // the distance test in updateCachedAssets keeps this from running on each scroll step.
  for (int item = 0; item < count; ++item) {
    const QRectF frame = grid.frameForItem({0, item});
    if (std::any_of(rects.begin(), rects.end(), [&frame](const QRectF& rect) { return rect.intersects(frame); })) {
      indexes.push_back(assetIndexForItem(item));
    }
  }
  return indexes;
}

// Thumbnails are cached for a band twice the visible height around what shows,
// moved only once its centre has gone a third of the height.
void SBPhotoLibraryAlbumPhotoViewController::updateCachedAssets() {
  // Frames and visible bounds mean something only once the view is loaded and in a window.
  if (!isViewLoaded() || !albumPhotoView_->window()) return;
  const QRectF visible = albumPhotoView_->albumPhotosCollectionView().bounds();
  // With a visible height of 600 at offset 600, 600 to 1200 shows and the band is 300 to 1500.
  const QRectF preheat = visible.adjusted(0, -visible.height() / 2, 0, visible.height() / 2);
  // After a reset the old centre is y 0, so a grid 600 high at its top, centre 300, is already
  // past the limit of 200 and gets its first band.
  if (std::abs(preheat.center().y() - previousPreheatRect_.center().y()) <= visible.height() / 3) return;
  std::vector<QRectF> added;
  std::vector<QRectF> removed;
  const QRectF& old = previousPreheatRect_;
  // Overlapping bands differ only in strips at their ends. Going from 300-1500 to 550-1750 adds
  // 1500-1750 and drops 300-550, and the shared part stays cached.
  if (old.intersects(preheat)) {
    const auto strip = [&preheat](double top, double bottom) {
      return QRectF(preheat.x(), top, preheat.width(), bottom - top);
    };
    if (preheat.bottom() > old.bottom()) added.push_back(strip(old.bottom(), preheat.bottom()));
    if (preheat.top() < old.top()) added.push_back(strip(preheat.top(), old.top()));
    if (preheat.bottom() < old.bottom()) removed.push_back(strip(preheat.bottom(), old.bottom()));
    if (preheat.top() > old.top()) removed.push_back(strip(old.top(), preheat.top()));
  } else {
    added.push_back(preheat);
    // The old band is empty on the first run and after a reset, and then there is nothing to drop.
    if (!old.isEmpty()) removed.push_back(old);
  }
  // Starting and stopping use the same size as the cells' own requests, so all three refer to the
  // same thumbnails.
  const QSizeF size = thumbnailPixelSize();
  phAssetLibraryManager_->thumbnailCacheImagesForAssetIndexes(assetIndexesInRects(added), size);
  phAssetLibraryManager_->thumbnailStopCacheImagesForAssetIndexes(assetIndexesInRects(removed), size);
  // Stored only when the band has really moved, so small scroll steps add up until they pass the
  // limit.
  previousPreheatRect_ = preheat;
}
