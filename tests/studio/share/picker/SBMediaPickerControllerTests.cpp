/*
 * Opens the media picker over a photo library of freshly written files and works it through taps,
 * long presses and direct calls. The opener is the picker's delegate and records the selections
 * handed over and the cancels; tests read these together with the grid, the album title and the
 * controller on top. Files and access are normally set up before open(), so the picker starts from
 * a known library. Presentations and taps need the run loop and finished animations, so settle()
 * comes between an action and its check.
 */
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/picker/SBMediaPickerController.h"
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoCell.h"
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoView.h"
#include "studio/share/picker/SBPhotoLibraryAlbumTitleControl.h"
#include "studio/share/picker/SBPhotoLibraryItemMenuController.h"
#include "studio/share/picker/SBVideoPickerPreviewController.h"
#include "tests/studio/share/picker/PickerTestSupport.h"

using namespace platform::ui;
using platform::photos::AuthorizationStatus;
using Grid = SBPhotoLibraryAlbumPhotoViewController;

namespace {

// Adds the picker to the base fixture's window and opener, with helpers that read the grid by the
// labels of its cells.
class SBMediaPickerControllerTest : public pickertest::PickerTest {
 protected:
  // Two pictures and two videos in the library, a picture and a video in the album "Trip".
  void fillLibrary() {
    writePicture(QStringLiteral("Pictures/older.png"));
    writePicture(QStringLiteral("Pictures/Trip/beach.png"));
    // 60 frames at 10 a second last 6.0 seconds and 59 last 5.9, one on each side of the shortest
    // length that a tap accepts. Changing either number would move a file across that limit.
    writeVideo(QStringLiteral("Videos/long.mov"), 60, 10);
    writeVideo(QStringLiteral("Videos/Trip/short.mov"), 59, 10);
  }
  void open(bool videos) {
    // Each opening makes a new picker, so a reference taken from grid() belongs to the opening it
    // came from. Import type and delegate are set before presenting, so the first listing is
    // already of the right kind.
    picker = SBMediaPickerController::create();
    picker->setIsVideoImportType(videos);
    picker->setMediaItemDelegate(opener);
    // The picker is the root of a navigation controller, and that controller is what top() returns
    // while nothing covers the picker.
    opener->present(std::make_shared<NavigationController>(picker), false);
    settle();
  }
  // Reaches the grid through picker, so open() must have run first.
  CollectionView& grid() { return picker->photoLibraryController().albumPhotoView().albumPhotosCollectionView(); }
  // The file names the grid shows, from the top-left.
  QStringList gridNames() {
    QStringList names;
    for (int item = 0; item < grid().numberOfItems(0); ++item) {
      // An item out of view may have no cell yet. It is scrolled to and laid out first, because
      // the result of cellForItem is used at once.
      grid().scrollToItem({0, item}, CollectionView::ScrollPosition::None, false);
      window->layoutIfNeeded();
      names << grid().cellForItem({0, item})->accessibilityLabel();
    }
    return names;
  }
  // Opens the album list from the title and chooses the album of that (upper-cased) title.
  void chooseAlbum(const QString& title) {
    picker->didSelectAlbumButton();
    settle();
    ASSERT_TRUE(tap(title)) << title.toStdString();
  }
  // Hand-overs count from 0 in the order the opener received them. For one that never came, at()
  // throws, which fails the test instead of reading past the end.
  QStringList chosenIdentifiers(size_t handOver) const {
    QStringList identifiers;
    for (const QVariant& item : opener->chosen.at(handOver))
      identifiers << item.toMap().value(SBMediaPickerControllerDelegate::phAssetIdentifierKey).toString();
    return identifiers;
  }

  std::shared_ptr<SBMediaPickerController> picker;
};

// Follows the title and the grid from all items into one album and back again.
TEST_F(SBMediaPickerControllerTest, VideoImportListsOnlyVideosNewestFirstInEveryAlbumItsTitleNames) {
  fillLibrary();
  open(true);
  EXPECT_EQ(picker->albumTitleControl()->albumTitleLabel().text(), QStringLiteral("ALL ITEMS"));
  EXPECT_EQ(picker->photoLibraryController().albumPhotoView().instructionLabel().text(),
            QStringLiteral("Select Video"));
  // The end of the library's list comes first.
  const auto& manager = picker->photoLibraryController().phAssetLibraryManager();
  ASSERT_EQ(manager.assetCount(), 2u);
  const QStringList names = gridNames();
  // The grid runs backwards through the manager's list: with 2 assets, item 0 is index 1. The
  // identifier is cut to its last part, so "Videos/Trip/short.mov" becomes "short.mov", which is
  // the form of the cell's label.
  EXPECT_EQ(names.value(0), manager.assetAtIndex(1)->localIdentifier.section(QLatin1Char('/'), -1));
  // Compared as sets, since the order was checked against the manager above; which of the two
  // files counts as newer is left open.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
            (QSet<QString>{QStringLiteral("long.mov"), QStringLiteral("short.mov")}));

  chooseAlbum(QStringLiteral("TRIP"));
  // The album also holds beach.png, which a video import leaves out.
  EXPECT_EQ(gridNames(), QStringList{QStringLiteral("short.mov")});
  EXPECT_EQ(picker->albumTitleControl()->albumTitleLabel().text(), QStringLiteral("TRIP"));
  // Choosing an album also closes the album list, so the picker's own navigation controller is on
  // top again.
  EXPECT_EQ(top(), static_cast<ViewController*>(picker->navigationController()));

  chooseAlbum(QStringLiteral("ALL ITEMS"));
  EXPECT_EQ(gridNames().size(), 2);
  EXPECT_EQ(picker->albumTitleControl()->albumTitleLabel().text(), QStringLiteral("ALL ITEMS"));
}

// Only full access lists anything: limited access shows how to grant it instead.
TEST_F(SBMediaPickerControllerTest, WithoutFullAccessTheListsStayEmptyAndSayWhy) {
  fillLibrary();
  for (const auto status : {AuthorizationStatus::Limited, AuthorizationStatus::Denied}) {
    SCOPED_TRACE(int(status));
    // Access changes before each opening, so each status is met by a new picker.
    setAuthorization(status);
    open(false);
    EXPECT_EQ(grid().numberOfItems(0), 0);
    EXPECT_NE(driver.findByText(QStringLiteral("No items\navailable")), nullptr);
    picker->didSelectAlbumButton();
    settle();
    // The album list still opens without full access. It comes in a navigation controller of its
    // own, hence the two casts.
    auto* albums = dynamic_cast<NavigationController*>(top());
    ASSERT_NE(albums, nullptr);
    auto* list = dynamic_cast<SBPhotoLibraryAlbumViewController*>(albums->topViewController());
    ASSERT_NE(list, nullptr);
    TableView& table = list->albumView().albumTableView();
    for (int section = 0; section < 3; ++section) EXPECT_EQ(table.numberOfRows(section), 0);
    EXPECT_TRUE(list->albumView().infoLabel().text().startsWith(
        QStringLiteral("You need to allow access to your photos for this app")));
    // Screens are taken down from the top, the album list before the picker, so that the opener is
    // free to present the next round's picker.
    list->didCancelAlbumMenu();
    settle();
    opener->dismiss(false);
    settle();
  }
}

// That the tip was shown is kept in the shared settings and not in the picker, so a second, newly
// made picker shows none.
TEST_F(SBMediaPickerControllerTest, TheChangeAlbumTipShowsOnTheFirstOpeningOnly) {
  fillLibrary();
  open(false);
  ASSERT_NE(picker->popTip(), nullptr);
  EXPECT_EQ(picker->popTip()->text(), QStringLiteral("Change Album"));
  picker->showTipWithMessage(QStringLiteral("Another"), {}, PopTipView::Direction::Down);
  EXPECT_EQ(picker->popTip()->text(), QStringLiteral("Change Album"));  // one tip at a time
  // The offset is moved and the scroll callback called by hand, which stands for a user's scroll;
  // scrolling puts the tip away.
  grid().setContentOffset({0, 10});
  picker->photoLibraryController().scrollViewDidScroll(grid());
  EXPECT_EQ(picker->popTip(), nullptr);
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didShowChangeAlbumOnboard());

  opener->dismiss(false);
  open(false);
  EXPECT_EQ(picker->popTip(), nullptr);
}

// A photo is handed over at once, with every earlier choice, even one from another album.
TEST_F(SBMediaPickerControllerTest, APhotoTapHandsTheSelectionOverAndTheSelectionSurvivesAnAlbumChange) {
  // Over the four photo taps the selection goes {older}, {older, beach}, {beach}, {}. The first
  // three are handed over as entries 0 to 2 of chosen; the empty one raises an alert instead, so
  // the count stays at 3.
  fillLibrary();
  open(false);
  ASSERT_TRUE(tap(QStringLiteral("older.png")));
  ASSERT_EQ(opener->chosen.size(), 1u);
  const QVariantMap item = opener->chosen.front().front().toMap();
  EXPECT_EQ(item.value(Grid::infoDictionaryTypeKey), QStringLiteral("MediaAssetInfo"));
  EXPECT_EQ(item.value(Grid::assetTypeKey).toInt(), Grid::PhotoAsset);
  EXPECT_EQ(item.value(Grid::useLivePhotoKey).toBool(), false);
  // The size is handed over as 0 although the file has content, so a receiver cannot take it for
  // the real size.
  EXPECT_EQ(item.value(Grid::fileSizeKey).toULongLong(), 0u);
  EXPECT_TRUE(item.value(Grid::assetDateKey).toDateTime().isValid());
  EXPECT_EQ(item.value(SBMediaPickerControllerDelegate::phAssetIdentifierKey), QStringLiteral("Pictures/older.png"));

  chooseAlbum(QStringLiteral("TRIP"));
  ASSERT_TRUE(tap(QStringLiteral("beach.png")));
  ASSERT_EQ(opener->chosen.size(), 2u);
  EXPECT_EQ(chosenIdentifiers(1),
            (QStringList{QStringLiteral("Pictures/older.png"), QStringLiteral("Pictures/Trip/beach.png")}));

  // A second tap takes the photo back out, and an empty hand-over is refused.
  chooseAlbum(QStringLiteral("ALL ITEMS"));
  ASSERT_TRUE(tap(QStringLiteral("older.png")));
  EXPECT_EQ(chosenIdentifiers(2), QStringList{QStringLiteral("Pictures/Trip/beach.png")});
  ASSERT_TRUE(tap(QStringLiteral("beach.png")));
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->title(), QStringLiteral("No Items Selected"));
  EXPECT_EQ(opener->chosen.size(), 3u);
}

// A live photo is listed and handed over as a still picture, without a mark.
TEST_F(SBMediaPickerControllerTest, ALivePhotoIsChosenAsAStillPicture) {
  // A picture and a video of the same base name in one folder make up the live photo; the item
  // goes by the name of its .jpg.
  writePicture(QStringLiteral("Pictures/moment.jpg"));
  writeVideo(QStringLiteral("Pictures/moment.mov"));
  open(false);
  auto* cell = dynamic_cast<SBPhotoLibraryAlbumPhotoCell*>(driver.find(QStringLiteral("moment.jpg")));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->livePhotoMark().image().isNull());
  EXPECT_TRUE(cell->labelBackView().isHidden());
  ASSERT_TRUE(tap(QStringLiteral("moment.jpg")));
  ASSERT_EQ(opener->chosen.size(), 1u);
  const QVariantMap item = opener->chosen.front().front().toMap();
  EXPECT_EQ(item.value(Grid::assetTypeKey).toInt(), Grid::PhotoAsset);
  EXPECT_FALSE(item.value(Grid::useLivePhotoKey).toBool());
}

// The limit is inclusive: 5.9 seconds is refused and 6.0 passes. Passing only opens the preview,
// and the video is handed over once its use is confirmed there, unlike a photo, which goes on the
// tap itself.
TEST_F(SBMediaPickerControllerTest, AVideoUnderSixSecondsIsRefusedAndOneOfSixOpensItsPreviewWhoseUseChoosesIt) {
  fillLibrary();
  open(true);
  ASSERT_TRUE(tap(QStringLiteral("short.mov")));
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->message(), QStringLiteral("Video must be 6 seconds or more"));
  // The alert has to be answered first, or it would still be what top() returns when the preview
  // is looked up below.
  answerAlert();
  EXPECT_TRUE(opener->chosen.empty());

  ASSERT_TRUE(tap(QStringLiteral("long.mov")));
  auto* stack = dynamic_cast<NavigationController*>(top());
  ASSERT_NE(stack, nullptr);
  auto* preview = dynamic_cast<SBVideoPickerPreviewController*>(stack->topViewController());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->title(), QStringLiteral("VIDEO"));
  preview->didPressUseVideo();
  settle();
  ASSERT_EQ(opener->chosen.size(), 1u);
  EXPECT_EQ(chosenIdentifiers(0), QStringList{QStringLiteral("Videos/long.mov")});
  EXPECT_EQ(opener->chosen.front().front().toMap().value(Grid::assetTypeKey).toInt(), Grid::VideoAsset);
}

// A long press shows the item's bare preview with a Use that chooses a video of any length.
TEST_F(SBMediaPickerControllerTest, ALongPressPreviewsTheItemAndItsUseChoosesEvenAShortVideo) {
  fillLibrary();
  open(true);
  View* cell = driver.find(QStringLiteral("short.mov"));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver.longPress(*cell));
  settle();
  auto* menu = dynamic_cast<SBPhotoLibraryItemMenuController*>(top());
  ASSERT_NE(menu, nullptr);
  // A cast to a reference throws std::bad_cast if the preview is of another class, so it needs no
  // null check.
  auto& preview = dynamic_cast<SBVideoPickerPreviewController&>(menu->preview());
  EXPECT_TRUE(preview.isPreviewing());
  // The bare preview has no button at the right of its navigation bar, so the "Use" tapped next is
  // not that one.
  EXPECT_EQ(preview.navigationItem().rightBarButtonItem(), nullptr);
  ASSERT_TRUE(tap(QStringLiteral("Use")));
  ASSERT_EQ(opener->chosen.size(), 1u);
  // This is the 5.9-second video that a plain tap refuses; the shortest length is not applied on
  // this path.
  EXPECT_EQ(chosenIdentifiers(0), QStringList{QStringLiteral("Videos/Trip/short.mov")});
  EXPECT_EQ(top(), static_cast<ViewController*>(picker->navigationController()));
}

TEST_F(SBMediaPickerControllerTest, APhotoRemovedFromTheLibraryLeavesTheGridAndTheSelection) {
  fillLibrary();
  open(false);
  ASSERT_TRUE(tap(QStringLiteral("older.png")));
  // The file is deleted on disk without telling the picker, which has to notice by itself. The
  // test therefore waits for the manager's count to fall from 2 to 1.
  ASSERT_TRUE(QFile::remove(pathOf(QStringLiteral("Pictures/older.png"))));
  ASSERT_TRUE(
      driver.waitFor([&] { return picker->photoLibraryController().phAssetLibraryManager().assetCount() == 1; }));
  // The manager's count may change before the cells do, so layout and animations are finished
  // before the grid is read.
  settle();
  EXPECT_TRUE(picker->photoLibraryController().selection().isEmpty());
  EXPECT_EQ(gridNames(), QStringList{QStringLiteral("beach.png")});
}

// On a tablet the grid's items are 148 points; turned wider than high it takes wider insets.
TEST_F(SBMediaPickerControllerTest, OnATabletTheGridFollowsTheWindowsTurn) {
  // Device class and size are set before opening, so the grid is laid out for a tablet from the
  // start.
  window->setTraitCollection(TraitCollection::pad());
  window->setFrame({0, 0, 768, 1024});
  fillLibrary();
  open(false);
  EXPECT_EQ(grid().layout().itemSize, QSizeF(148, 148));
  // QMarginsF takes left, top, right, bottom: 4 at the sides, 2 above and 174 below. After the
  // turn to 1024 by 768 the sides become 16 and the top 8, while the bottom stays 174.
  EXPECT_EQ(grid().layout().sectionInset, QMarginsF(4, 2, 4, 174));
  window->transitionToSize({1024, 768});
  settle();
  EXPECT_EQ(grid().layout().sectionInset, QMarginsF(16, 8, 16, 174));
}

// No files are written here, so the picker shows its message for an empty list before it is
// closed.
TEST_F(SBMediaPickerControllerTest, CloseTellsTheOpenerAndLeavesTheDismissalToIt) {
  open(false);
  EXPECT_NE(driver.findByText(QStringLiteral("No items\navailable")), nullptr);
  ASSERT_TRUE(tap(QStringLiteral("Close")));
  EXPECT_EQ(opener->cancels, 1);
  // The opener counts the cancel and dismisses nothing, so the picker must still be on top; a
  // picker that closed itself would fail here.
  EXPECT_EQ(top(), static_cast<ViewController*>(picker->navigationController()));
}

}  // namespace
