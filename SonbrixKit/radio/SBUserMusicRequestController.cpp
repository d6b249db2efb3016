/*
 * Drives the song requests screen as delegate and data source of its two lists and as delegate of
 * its search bar. loadView has to run first, because it creates the view whose parts the other
 * methods use; each appearance then colours the navigation bar and sets the left close button. A
 * tap on a row goes through selectedPath_, which didSelectRow writes and heightForRow reads.
 */
#include "SonbrixKit/radio/SBUserMusicRequestController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/radio/SBUserMusicRequestCell.h"
#include "SonbrixKit/radio/SBUserMusicRequestLook.h"
#include "SonbrixKit/radio/SBUserMusicRequestPopularCell.h"
#include "SonbrixKit/radio/SBUserMusicRequestView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/NavigationBar.h"

#include <QPainter>

using namespace platform::ui;

namespace {
// The close picture is drawn dark; on this screen's dark bar it takes the bar's white
// tint, or it would not be seen.
QImage whiteCloseImage() {
  QImage image = sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png"))
                     .uprightBitmap()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // SourceIn keeps the alpha already in the image and replaces the colour: a clear pixel stays
  // clear, a half-covered one becomes half-covered white. This needs an alpha channel, hence the
  // conversion above.
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), Qt::white);
  return image;
}
}  // namespace

std::shared_ptr<SBUserMusicRequestController> SBUserMusicRequestController::createController() {
  auto screen = std::shared_ptr<SBUserMusicRequestController>(new SBUserMusicRequestController());
  screen->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Songs")));
  return screen;
}

SBUserMusicRequestController::SBUserMusicRequestController() = default;

// Leaving the screen is the only thing its close buttons can do, so they do it.
std::shared_ptr<BarButtonItem> SBUserMusicRequestController::closeItem() {
  // The action holds a bare this, so the item must not outlive the controller. Each call makes a
  // new item, one for each side of the bar.
  auto item = BarButtonItem::withImage(whiteCloseImage(), BarButtonItem::Style::Plain,
                                       [this](BarButtonItem&) { closeScreen(); });
  item->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Close")));
  return item;
}

void SBUserMusicRequestController::loadView() {
  requestView_ = std::make_shared<SBUserMusicRequestView>();
  requestView_->userMusicRequestTableView().setDelegate(this);
  requestView_->userMusicRequestTableView().setDataSource(this);
  requestView_->userMusicPopularCollectionView().setDelegate(this);
  requestView_->userMusicPopularCollectionView().setDataSource(this);
  requestView_->userMusicSearchBar().setDelegate(this);
  setView(requestView_);
}

void SBUserMusicRequestController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  styleNavigationBar();
  navigationItem().setLeftBarButtonItem(closeItem());
}

void SBUserMusicRequestController::styleNavigationBar() {
  NavigationController* stack = navigationController();
  if (!stack) return;
  NavigationBar& bar = stack->navigationBar();
  bar.style().barTintColor = sbMusicRequestBackgroundColor();
  bar.style().tintColor = Qt::white;
  bar.setTitleTextAttributes(boldSBFeedFontWithSize(17), Qt::white);
  bar.applyStyle();
}

void SBUserMusicRequestController::closeScreen() {
  // The search bar may still be in use when a close button is tapped, so the keyboard is given up
  // before the screen goes.
  requestView_->userMusicSearchBar().resignFirstResponder();
  dismiss(true);
}

std::shared_ptr<TableViewCell> SBUserMusicRequestController::cellForRow(TableView& tableView, const IndexPath&) {
  // The identifier must be one that SBUserMusicRequestView has registered with the table.
  return tableView.dequeueReusableCell(SBUserMusicRequestCell::cellReuseIdentifier);
}

double SBUserMusicRequestController::heightForRow(TableView&, const IndexPath& indexPath) {
  // An empty selectedPath_ equals no index path, so with nothing open each row is 92 high.
  return indexPath == selectedPath_ ? SBUserMusicRequestCell::expandedHeight : SBUserMusicRequestCell::collapsedHeight;
}

void SBUserMusicRequestController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  // selectedPath_ has to change before reloadRows, because heightForRow reads it. A first tap on
  // row 3 stores its path, makes it 190 high and scrolls it to the top; a second tap clears the
  // path, and the row goes back to 92 without scrolling.
  if (selectedPath_ == indexPath) {
    selectedPath_.reset();
  } else {
    selectedPath_ = indexPath;
  }
  tableView.reloadRows({indexPath}, RowAnimation::Fade);
  if (selectedPath_) tableView.scrollToRow(*selectedPath_, TableView::ScrollPosition::Top, true);
  // The open state lives in selectedPath_, so the table's own selection can go, and the red
  // selected background with it.
  tableView.deselectRow(indexPath, true);
}

std::shared_ptr<CollectionViewCell> SBUserMusicRequestController::cellForItem(CollectionView& collectionView,
                                                                              const IndexPath&) {
  return collectionView.dequeueReusableCell(SBUserMusicRequestPopularCell::cellReuseIdentifier);
}

bool SBUserMusicRequestController::searchBarShouldBeginEditing(SearchBar&) {
  navigationItem().setRightBarButtonItem(closeItem());
  return true;
}

void SBUserMusicRequestController::searchBarSearchButtonClicked(SearchBar& searchBar) {
  if (searchBar.isFirstResponder()) searchBar.resignFirstResponder();
}
