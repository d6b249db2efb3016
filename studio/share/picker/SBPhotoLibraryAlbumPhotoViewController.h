/*
 * Lets the user choose photos or videos from a scrolling grid and passes the choices to a
 * delegate. The controller is data source and delegate of its grid, observer of the photo library
 * and delegate of both preview screens, so taps, library changes and preview answers meet in one
 * object and share one selection. Items come from an asset manager that it owns. Positions in the
 * grid and indexes of assets are two separate numberings, and a pair of private methods converts
 * between them.
 */
#pragma once

#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/common/QXPHAssetPhotoManager.h"
#include "studio/common/SBViewController.h"
#include "studio/share/picker/SBPhotoPickerPreviewController.h"
#include "studio/share/picker/SBVideoPickerPreviewController.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A forward declaration is enough here because the view is held only by shared pointer and
// reference; code that calls into it must include its definition.
class SBPhotoLibraryAlbumPhotoView;
class SBPhotoLibraryAlbumPhotoViewController;

// The picker that holds the grid. Both operations are optional.
class SBPhotoLibraryAlbumPhotoViewControllerDelegate {
 public:
  virtual ~SBPhotoLibraryAlbumPhotoViewControllerDelegate() = default;
  // The list arrives by const reference, so a delegate that wants it later keeps its own copy,
  // which is cheap because QVariantList shares its data implicitly.
  virtual void sbPhotoLibraryAlbumPhotoViewControllerDidSelectItems(SBPhotoLibraryAlbumPhotoViewController&,
                                                                    const QVariantList&) {}
  virtual void sbPhotoLibraryAlbumPhotoViewControllerDidCancel(SBPhotoLibraryAlbumPhotoViewController&) {}
  // The user scrolled or touched an item: a tip on screen goes.
  virtual void hideTip() {}
};

// The grid of one album's items (or the whole library's), videos or pictures only,
// newest first. A picture is chosen by a tap; a video of 6 s or more opens its
// preview, whose Use chooses it. Every choice hands the whole selection (item
// dictionaries keyed by "phAssetIdentifier") to the delegate. Thumbnails are cached
// around the visible band; the grid follows changes of the library. Main thread.
class SBPhotoLibraryAlbumPhotoViewController : public SBViewController,
                                               public platform::ui::CollectionViewDataSource,
                                               public platform::ui::CollectionViewDelegate,
                                               public platform::photos::PhotoLibraryChangeObserver,
                                               public SBPhotoPickerPreviewControllerDelegate,
                                               public SBVideoPickerPreviewControllerDelegate {
 public:
  // The setter and the field use a plain int, so the compiler doesn't check that a value comes
  // from this enum.
  enum FilterMediaType { AllMediaFilter = 0, VideoFilter = 1, PhotoFilter = 2 };
  // A double, so that fractional durations compare exactly: 5.9 s falls short, 6.0 s qualifies.
  static constexpr double minimumVideoSeconds = 6;
  static constexpr int maximumItemCount = 50;

  // Item dictionary keys.
  static inline const QString infoDictionaryTypeKey = QStringLiteral("infoDictionaryType");
  // Write and read the dictionaries through these constants: a misspelt key in a QVariantMap gives
  // an invalid QVariant, not an error.
  static inline const QString assetDateKey = QStringLiteral("assetDate");
  static inline const QString useLivePhotoKey = QStringLiteral("useLivePhoto");
  static inline const QString assetLocationKey = QStringLiteral("assetLocation");
  static inline const QString assetTypeKey = QStringLiteral("assetType");
  static inline const QString splitClipTypeKey = QStringLiteral("splitClipType");
  static inline const QString fileSizeKey = QStringLiteral("fileSize");
  enum AssetType { VideoAsset = 1, PhotoAsset = 2 };

  // The constructor is private, so this is the way to get a controller, and it is owned by a
  // shared pointer from the start.
  static std::shared_ptr<SBPhotoLibraryAlbumPhotoViewController> create();
  ~SBPhotoLibraryAlbumPhotoViewController() override;

  int filterMediaType() const { return filterMediaType_; }
  // Only stores the value. Nothing is reloaded here, so set it before the grid lists its items.
  void setFilterMediaType(int filter) { filterMediaType_ = filter; }
  const QXPHAssetPhotoManager::Collection& currentCollection() const { return currentCollection_; }
  // The delegate is not owned: it must outlive the controller or be reset to null.
  void setPhotoLibraryDelegate(SBPhotoLibraryAlbumPhotoViewControllerDelegate* delegate) {
    photoLibraryDelegate_ = delegate;
  }
  qint64 importMenuType() const { return importMenuType_; }
  void setImportMenuType(qint64 type) { importMenuType_ = type; }
  qint64 splitClipType() const { return splitClipType_; }
  void setSplitClipType(qint64 type) { splitClipType_ = type; }
  // Dereferences the manager without a check, and the reference is good only as long as this
  // controller lives.
  QXPHAssetPhotoManager& phAssetLibraryManager() const { return *phAssetLibraryManager_; }
  SBPhotoLibraryAlbumPhotoView& albumPhotoView();
  // A reference to the live list, not a snapshot: copy it if later choices must not show through.
  const QVariantList& selection() const { return selection_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillTransitionToSize(const QSizeF& size, platform::ui::TransitionCoordinator& coordinator) override;

  // The album list sends null for its "All Items" row, so null has to be accepted here as the
  // whole library.
  void didSelectCollection(const QXPHAssetPhotoManager::Collection& collection);
  void didPressNextButton();
  QVariantMap getDictionaryForMediaAssetAtIndex(unsigned long assetIndex) const;
  // Reports the limit of 50 and compares nothing; the caller does the counting.
  int getMaxItemCountCheck() const { return maximumItemCount; }
  void handlePreviewUseSelectionAtIndex(qint64 assetIndex, const QVariantMap& item);
  // The preview a long press on an item shows; its Use chooses the item at any length.
  std::shared_ptr<SBViewController> previewForItem(int item);
  // Shows that preview with its "Use" action over the grid.
  void showItemMenu(int item);

  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

  void photoLibraryDidChange(const platform::photos::PhotoLibraryChange& change) override;

  void sbVideoPickerPreviewControllerDidCancel(SBVideoPickerPreviewController& preview) override;
  void sbVideoPickerPreviewControllerDidPressUse(SBVideoPickerPreviewController& preview) override;
  void sbPhotoPickerPreviewControllerDidCancel(SBPhotoPickerPreviewController& preview) override;
  void sbPhotoPickerPreviewControllerDidPressUse(SBPhotoPickerPreviewController& preview) override;

 private:
  SBPhotoLibraryAlbumPhotoViewController();
  std::shared_ptr<SBPhotoLibraryAlbumPhotoViewController> self();
  // Takes a grid position and gives an asset index; itemForAssetIndex goes the other way. Integers
  // convert silently, so passing one numbering where the other is expected compiles and addresses
  // the wrong asset.
  unsigned long assetIndexForItem(int item) const;
  int itemForAssetIndex(unsigned long assetIndex) const;
  // Asks by identifier because an asset's index can shift when the library gains or loses items,
  // while its identifier stays.
  bool selectionHolds(const QString& identifier) const;
  void setCellSelected(unsigned long assetIndex, bool selected);
  void openVideoPreview(unsigned long assetIndex, const QVariantMap& item);
  void applyLayout();
  void updateTitle();
  void showEmptyLabel();
  void hideEmptyLabel();
  void updateEmptyLabel();
  QSizeF thumbnailPixelSize() const;
  void resetCachedAssets();
  void updateCachedAssets();
  std::vector<unsigned long> assetIndexesInRects(const std::vector<QRectF>& rects) const;

  int filterMediaType_ = PhotoFilter;
  QXPHAssetPhotoManager::Collection currentCollection_;
  SBPhotoLibraryAlbumPhotoViewControllerDelegate* photoLibraryDelegate_ = nullptr;
  qint64 importMenuType_ = 0;
  qint64 splitClipType_ = 0;
  // Owned here, while the album list borrows it as a raw pointer: don't replace or release it
  // while such a list is open.
  std::unique_ptr<QXPHAssetPhotoManager> phAssetLibraryManager_;
  std::shared_ptr<SBPhotoLibraryAlbumPhotoView> albumPhotoView_;
  QVariantList selection_;
  // Starts as a null rectangle, so at first there is no earlier band to compare with.
  QRectF previousPreheatRect_;
  bool appearedOnce_ = false;
};
