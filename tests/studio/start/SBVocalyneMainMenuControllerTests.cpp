/*
 * Checks the picker's paging arithmetic, the thumbnail sizes and the way the aspect ratio travels
 * between a layout, the shared settings and the ratio buttons. The paging test calls static
 * functions and needs no screen; the others show a controller, work its handlers or buttons and
 * read the views and settings. Ratios are passed as the codes 0 for 1:1, 1 for 16:9 and 2 for 4:5.
 * The settings are shared, so a test that depends on the stored ratio sets it first.
 */
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/start/SBVocalyneImageCollectionCell.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "studio/start/SBVocalyneMainMenuView.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <set>

using namespace platform::ui;
using Picker = SBVocalyneMainMenuController;

namespace {

class SBVocalyneMainMenuControllerTest : public starttest::StartScreenTest {
 protected:
  std::shared_ptr<SBVocalyneMainMenuController> picker;
  void open() {
    picker = SBVocalyneMainMenuController::create();
    show(picker);
  }
  QVariantMap shapedFrameOfRatio(int ratio) {
    // The group number is not taken as the ratio: each layout is asked for its own, and the first
    // match wins. With no match the test is marked as failed and an empty map goes back to the
    // caller.
    for (int group = 1; group <= 3; ++group) {
      for (const QVariant& frame : SBFrameFactory::customFrameGridsForRatioType(group)) {
        if (SBFrameFactory::ratioTypeForCustomGrid(frame.toMap()) == ratio) return frame.toMap();
      }
    }
    ADD_FAILURE() << "no shaped layout of ratio " << ratio;
    return {};
  }
};

TEST(SBVocalyneMainMenuPagesTest, PagesHoldTwelveLayoutsAndShowEveryOne) {
  struct Case {
    int layouts;
    int pages;
    int onLastPage;
  };
  // An empty list still has one page, with nothing on it. 13 layouts spill one onto a second page,
  // and 61 leave one on the sixth, since 5 * 12 + 1 = 61.
  const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {12, 1, 12}, {13, 2, 1}, {60, 5, 12}, {61, 6, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(Picker::pageCount(c.layouts), c.pages) << c.layouts;
    EXPECT_EQ(Picker::layoutsOnPage(c.layouts, c.pages - 1), c.onLastPage) << c.layouts;
    std::set<int> shown;
    for (int page = 0; page < c.pages; ++page) {
      for (int slot = 0; slot < Picker::layoutsOnPage(c.layouts, page); ++slot) {
        const auto index = Picker::listIndex(c.layouts, {page, slot});
        ASSERT_TRUE(index.has_value()) << c.layouts << " " << page << "/" << slot;
        // The set drops repeated indexes, so its size reaches the layout count only if no two
        // slots lead to the same layout.
        shown.insert(*index);
        EXPECT_EQ(Picker::getIndexPathForItem(*index), (IndexPath{page, slot}));
      }
    }
    EXPECT_EQ(int(shown.size()), c.layouts) << c.layouts;
    // The slot just after the last layout must give no index, even where it runs off a full page,
    // as page 0 slot 12 does for 12 layouts.
    EXPECT_FALSE(Picker::listIndex(c.layouts, {c.pages - 1, c.onLastPage}).has_value()) << c.layouts;
  }
}

TEST_F(SBVocalyneMainMenuControllerTest, TheClassicCatalogueFillsFivePagesOfTwelve) {
  open();
  CollectionView& collection = picker->mainMenuView().frameCollectionView();
  ASSERT_EQ(picker->frameArray().size(), 60);
  EXPECT_EQ(collection.numberOfSections(), 5);
  EXPECT_EQ(picker->mainMenuView().pageControl().numberOfPages(), 5);
  for (int page = 0; page < 5; ++page) EXPECT_EQ(collection.numberOfItems(page), 12) << page;
  // No mode has been chosen yet at this point, and the grid is expected to take no touches.
  EXPECT_FALSE(collection.isUserInteractionEnabled());
}

TEST_F(SBVocalyneMainMenuControllerTest, ThumbnailsAreDrawnAtTheRatioOfTheirLayout) {
  struct Case {
    const char* name;
    int storedRatio;
    int shapedRatio;  // -1: a classic layout
    QSizeF size;
  };
  // The longer side is 160 and the other follows from the ratio: 160 * 9 / 16 = 90 and 160 * 4 / 5
  // = 128. A shaped layout goes by its own ratio, hence the rows where it differs from the stored
  // one.
  const Case cases[] = {
      {"classic 1:1", 0, -1, {160, 160}},       {"classic 16:9", 1, -1, {160, 90}},
      {"classic 4:5", 2, -1, {128, 160}},       {"shaped 16:9 at 1:1", 0, 1, {160, 90}},
      {"shaped 4:5 at 16:9", 1, 2, {128, 160}},
  };
  for (const Case& c : cases) {
    SBVocalyneSettings::sharedSettings().setRatioType(c.storedRatio);
    const QVariantMap frame =
        c.shapedRatio < 0 ? SBFrameFactory::frameGrids().value(0).toMap() : shapedFrameOfRatio(c.shapedRatio);
    EXPECT_EQ(Picker::thumbnailSizeForFrame(frame), c.size) << c.name;
  }
  SBVocalyneSettings::sharedSettings().setRatioType(1);
  open();
  picker->didSelectClassicButton(picker->mainMenuView().classicFrameButton());
  driver.finishAnimations();
  window->layoutIfNeeded();
  auto* cell = picker->mainMenuView().frameCollectionView().cellForItem({0, 0});
  ASSERT_NE(cell, nullptr);
  const QImage thumbnail = static_cast<SBVocalyneImageCollectionCell*>(cell)->imageDisplayView().image();
  // The image has whole pixels, so the ratio may be slightly off 1.78; a square thumbnail, at 1.0,
  // would still fail.
  EXPECT_NEAR(double(thumbnail.width()) / thumbnail.height(), 160.0 / 90.0, 0.02);
}

TEST_F(SBVocalyneMainMenuControllerTest, AShapedLayoutStoresItsOwnRatio) {
  SBVocalyneSettings::sharedSettings().setRatioType(0);
  open();
  SBVocalyneMainMenuView& view = picker->mainMenuView();
  picker->didSelectUniqueButton(view.overlayView().uniqueButton());
  driver.finishAnimations();
  // The ratio buttons are out of sight while shaped layouts are listed.
  EXPECT_EQ(view.ratioFourFiveButton().alpha(), 0);
  const QVariantMap tall = shapedFrameOfRatio(2);
  const int index = int(picker->frameArray().indexOf(tall));
  // indexOf() gives -1 for a layout that is not listed, and that must not be turned into an index
  // path.
  ASSERT_GE(index, 0);
  picker->didSelectItem(view.frameCollectionView(), Picker::getIndexPathForItem(index));
  driver.finishAnimations();
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().ratioType(), 2);
  auto* length = dynamic_cast<SBVocalyneTimeController*>(navigation->topViewController());
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->frameDictionary(), tall);

  // Going back and switching to classic must show the ratio the shaped layout left in the
  // settings, 2, and not the 0 the test began with.
  navigation->popViewController(false);
  picker->didSelectClassicButton(view.classicFrameButton());
  driver.finishAnimations();
  EXPECT_TRUE(view.ratioFourFiveButton().isSelected());
  EXPECT_FALSE(view.ratioOneOneButton().isSelected());
  // The shaped layout is not in the classic list; nothing is looked up past its end.
  EXPECT_EQ(picker->frameSelectedIndex(), std::nullopt);
}

TEST_F(SBVocalyneMainMenuControllerTest, TheRatioButtonsStoreTheRatioTheyStandFor) {
  SBVocalyneSettings::sharedSettings().setRatioType(0);
  open();
  SBVocalyneMainMenuView& view = picker->mainMenuView();
  picker->didSelectClassicButton(view.classicFrameButton());
  driver.finishAnimations();
  // With the stored ratio starting at 0, this order makes each tap change it: 0 to 1, to 2, to 0.
  // Tapping 1:1 first would prove nothing.
  const std::pair<Button*, int> buttons[] = {
      {&view.ratioSixteenNineButton(), 1}, {&view.ratioFourFiveButton(), 2}, {&view.ratioOneOneButton(), 0}};
  for (const auto& [button, ratio] : buttons) {
    ASSERT_TRUE(driver.tap(*button)) << ratio;
    EXPECT_EQ(SBVocalyneSettings::sharedSettings().ratioType(), ratio);
    EXPECT_TRUE(button->isSelected()) << ratio;
    EXPECT_EQ(button->layer().borderColor(), sbAppRedColor()) << ratio;
  }
}

}  // namespace
