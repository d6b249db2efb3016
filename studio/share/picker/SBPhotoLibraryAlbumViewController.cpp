/*
 * Fills a table with one row for all items, then the smart albums, then the user's albums, and
 * reports the chosen album or a cancel to the delegate. Names, counts and posters come from an
 * asset manager that the owner sets; until then the table has no rows. A cell first shows a
 * placeholder, and its poster comes through a callback. Library changes go to the manager on the
 * main queue, and the table reloads when the manager reports that its albums were affected.
 */
#include "studio/share/picker/SBPhotoLibraryAlbumViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/share/picker/SBPhotoLibraryAlbumCell.h"
#include "studio/share/picker/SBPickerText.h"

#include <QLocale>

using platform::foundation::DispatchQueue;
using platform::foundation::Localization::localizedString;
using platform::photos::PhotoLibrary;
using namespace platform::ui;

namespace {
constexpr double infoInset = 24;
}  // namespace

SBPhotoLibraryAlbumView::SBPhotoLibraryAlbumView()
    : albumTableView_(std::make_shared<TableView>()), infoLabel_(std::make_shared<Label>()) {
  setBackgroundColor(sbAppMainBackgroundColor());
  albumTableView_->setBackgroundColor(sbAppMainBackgroundColor());
  albumTableView_->setSeparatorColor(sbAppMediumTextColor());
  infoLabel_->setFont(sbAppRegularFontWithSize(16));
  infoLabel_->setTextColor(sbAppDarkTextColor());
  infoLabel_->setTextAlignment(TextAlignment::Center);
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setAdjustsFontSizeToFitWidth(true);
  // The 16-point font may shrink to 16 × 0.625 = 10 points before the text no longer fits.
  infoLabel_->setMinimumScaleFactor(0.625);
  infoLabel_->setHidden(true);
  // The table goes in first so that the message lies over it.
  addSubview(albumTableView_);
  addSubview(infoLabel_);
}

void SBPhotoLibraryAlbumView::layoutSubviews() {
  albumTableView_->setFrame(bounds());
  infoLabel_->setFrame(bounds().adjusted(infoInset, infoInset, -infoInset, -infoInset));
}

std::shared_ptr<SBPhotoLibraryAlbumViewController> SBPhotoLibraryAlbumViewController::create() {
  auto list = std::shared_ptr<SBPhotoLibraryAlbumViewController>(new SBPhotoLibraryAlbumViewController());
  // Registered here and not in the constructor because photoLibraryDidChange calls
  // shared_from_this, which works only once a shared pointer owns the object.
  PhotoLibrary::shared().registerChangeObserver(list.get());
  return list;
}

SBPhotoLibraryAlbumViewController::SBPhotoLibraryAlbumViewController() : SBViewController(FromStoryboard{}) {
  setTitle(sbPickerLocalizedUpper(QStringLiteral("Select Album")));
  // Captures a plain pointer because the controller's own navigation item holds the button; a
  // shared pointer would form a cycle and keep the controller alive.
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) { didCancelAlbumMenu(); });
  close->setAccessibilityLabel(localizedString(QStringLiteral("Close")));
  navigationItem().setLeftBarButtonItem(close);
}

SBPhotoLibraryAlbumViewController::~SBPhotoLibraryAlbumViewController() {
  // The library was given a raw pointer, so it has to be withdrawn before the object is gone.
  PhotoLibrary::shared().unregisterChangeObserver(this);
}

SBPhotoLibraryAlbumView& SBPhotoLibraryAlbumViewController::albumView() {
  // Asking for the view makes loadView run if it hasn't yet, and that sets albumView_. Without
  // this call an early caller would dereference null.
  view();
  return *albumView_;
}

void SBPhotoLibraryAlbumViewController::loadView() {
  albumView_ = std::make_shared<SBPhotoLibraryAlbumView>();
  TableView& table = albumView_->albumTableView();
  table.registerCellClass(SBPhotoLibraryAlbumCell::reuseIdentifier,
                          [](const QString&) { return std::make_shared<SBPhotoLibraryAlbumCell>(); });
  table.setDataSource(this);
  table.setDelegate(this);
  setView(albumView_);
}

void SBPhotoLibraryAlbumViewController::viewWillAppear(bool) {
  // Tested at every appearance and ahead of the album count, so missing permission is explained as
  // such and not as an empty library.
  if (!QXPHAssetPhotoManager::userAuthorizedLibraryAccess()) {
    showPrivacyLabel();
    albumView().albumTableView().setSeparatorStyle(TableView::SeparatorStyle::None);
  } else if (phAssetLibraryManager_ && phAssetLibraryManager_->isAlbumCountEmpty()) {
    showEmptyLabel();
  } else {
    hideEmptyLabel();
  }
}

void SBPhotoLibraryAlbumViewController::showPrivacyLabel() {
  albumView().infoLabel().setText(
      localizedString(QStringLiteral("You need to allow access to your photos for this app, please go to\nSETTINGS > "
                                     "PRIVACY > PHOTOS\nto allow access to them")));
  albumView_->infoLabel().setHidden(false);
}

void SBPhotoLibraryAlbumViewController::showEmptyLabel() {
  albumView().infoLabel().setText(localizedString(QStringLiteral("No Albums Available")));
  albumView_->infoLabel().setHidden(false);
}

void SBPhotoLibraryAlbumViewController::hideEmptyLabel() { albumView().infoLabel().setHidden(true); }

void SBPhotoLibraryAlbumViewController::didCancelAlbumMenu() {
  if (albumDelegate_) albumDelegate_->sbPhotoLibraryAlbumViewControllerDidCancel(*this);
}

long SBPhotoLibraryAlbumViewController::collectionType(int section) {
  // Every section but the user's maps to smart albums. Callers deal with AllItemsSection first, as
  // it has no collection type.
  return section == UserAlbumsSection ? QXPHAssetPhotoManager::userAlbumsType : QXPHAssetPhotoManager::smartAlbumsType;
}

// Limited access counts as none: the list would show albums whose items it cannot list.
int SBPhotoLibraryAlbumViewController::numberOfRows(TableView&, int section) {
  // Without access even the "All Items" row goes. Returning 0 for a missing manager also means the
  // table has no row to ask cellForRow about, which uses the manager unchecked.
  if (!QXPHAssetPhotoManager::userAuthorizedLibraryAccess() || !phAssetLibraryManager_) return 0;
  if (section == AllItemsSection) return 1;
  return int(phAssetLibraryManager_->collectionCountForType(collectionType(section)));
}

std::shared_ptr<TableViewCell> SBPhotoLibraryAlbumViewController::cellForRow(TableView& tableView,
                                                                             const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBPhotoLibraryAlbumCell>(
      tableView.dequeueReusableCell(SBPhotoLibraryAlbumCell::reuseIdentifier));
  const int row = indexPath.row;
  const int section = indexPath.section;
  const QString title = section == AllItemsSection
                            ? localizedString(QStringLiteral("All Items"))
                            : phAssetLibraryManager_->collectNameForType(collectionType(section), row);
  cell->albumTitleLabel().setText(QLocale().toUpper(title));
  cell->setAccessibilityLabel(QLocale().toUpper(title));
  // Clears the poster a reused cell still carries. It must precede the request below, or a poster
  // delivered at once would be overwritten.
  cell->albumThumbView().setImage(sbBundleImage(QStringLiteral("EmptyAlbum")));
  // The two tags record which row the cell now stands for, the row on the thumbnail and the
  // section on the title. Set them before asking for the poster, whose callback checks the cell's
  // row.
  cell->albumThumbView().setTag(row);
  cell->albumTitleLabel().setTag(section);
  const std::weak_ptr<SBPhotoLibraryAlbumCell> weakCell = cell;
  const auto poster = [weakCell, row, section](const platform::image::Image& image) {
    const auto shown = weakCell.lock();
    // A poster may come after the cell has scrolled away and been reused. If it was asked for row
    // 3 and the cell now shows row 9, the image is dropped; a null image leaves the placeholder.
    if (!shown || image.bitmap().isNull() || !shown->showsRowOf(row, section)) return;
    shown->albumThumbView().setImage(image.uprightBitmap());
  };
  if (section == AllItemsSection) {
    phAssetLibraryManager_->collectPosterImageForAllTypeCompletion(poster);
  } else {
    phAssetLibraryManager_->collectPosterImageForType(collectionType(section), row, poster);
  }
  return cell;
}

void SBPhotoLibraryAlbumViewController::didSelectRow(TableView&, const IndexPath& indexPath) {
  if (!albumDelegate_ || !phAssetLibraryManager_) return;
  const QXPHAssetPhotoManager::Collection collection =
      indexPath.section == AllItemsSection
          ? nullptr
          : phAssetLibraryManager_->collectionForType(collectionType(indexPath.section), indexPath.row);
  albumDelegate_->sbPhotoLibraryAlbumViewControllerDidSelectCollection(*this, collection);
}

void SBPhotoLibraryAlbumViewController::photoLibraryDidChange(const platform::photos::PhotoLibraryChange& change) {
  // Held weakly so that a queued change doesn't keep a closed list alive; the block does nothing
  // if the list is gone by then.
  const auto weakSelf = std::weak_ptr(std::static_pointer_cast<SBPhotoLibraryAlbumViewController>(shared_from_this()));
  DispatchQueue::main().async([weakSelf, change] {
    const auto list = weakSelf.lock();
    if (!list || !list->phAssetLibraryManager_) return;
    // The manager's update stands first on purpose: with the operands swapped, a list whose view
    // isn't loaded would skip it and later show outdated albums.
    if (list->phAssetLibraryManager_->handlePhotoLibraryCollectionUpdateForChangeInstance(change) &&
        list->isViewLoaded()) {
      list->albumView_->albumTableView().reloadData();
    }
  });
}
