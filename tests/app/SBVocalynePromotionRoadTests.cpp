#include "platform/ui/controllers/StoreProductViewController.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/start/SBVideoAppAdView.h"
#include "studio/start/SBVocalyneProjectStitchInfoView.h"
#include "studio/start/SBVocalyneProjectView.h"
#include "tests/app/StudioRoadTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// The maker's promotions as the program shows them, in a phone window and in a wide
// one: each shows its close control in the window, and a click meant for the screen
// under it never lands on it.
class SBVocalynePromotionRoadTest : public roadtest::SBVocalyneStudioWindowTest {
 protected:
  // A new run of the program, with the video card not yet shown.
  void restartWithTheVideoCard() {
    window->rootViewController()->dismiss(false);
    driver.finishAnimations();
    window->setRootViewController(nullptr);
    SBVocalyneSettings::sharedSettings().setDidShowLentrixAd(false);
    SBVocalyneProjectMenuController::resetAppAdCheck();
    launch();
  }
  SBVocalyneProjectMenuController* menu() const {
    return dynamic_cast<SBVocalyneProjectMenuController*>(stack().topViewController());
  }
  // Whether `control` is shown, whole, inside the window.
  bool wholeInWindow(const View& control) const {
    return driver.isVisible(control) &&
           window->bounds().contains(control.convertRect(control.bounds(), nullptr).adjusted(1, 1, -1, -1));
  }
  bool storeSheetShown() const {
    return dynamic_cast<StoreProductViewController*>(window->topPresentedViewController()) != nullptr;
  }
};

TEST_P(SBVocalynePromotionRoadTest, TheEditorsPromotionShowsItsCloseControl) {
  SBVocalyneSettings::sharedSettings().setSharedProjectCount(2);
  SBVocalyneSettings::sharedSettings().setDidShowQLMAd(false);
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  SBVocalyneProjectStitchInfoView& promotion = editorScreen()->mainEditorView().projectInfoView();
  ASSERT_TRUE(settleUntil([&] { return driver.isVisible(promotion); }));
  window->layoutIfNeeded();
  EXPECT_TRUE(wholeInWindow(promotion.closeButton()));
  ASSERT_TRUE(driver.tap(promotion.closeButton()));
  ASSERT_TRUE(settleUntil([&] { return promotion.isHidden(); }));
  EXPECT_TRUE(driver.isVisible(*driver.find(QStringLiteral("SAVE & SHARE")))) << "the editor's bar is back";
  EXPECT_FALSE(storeSheetShown());
}

// Each collage promotion sheet's "Download Now!" opens the same store page inside the
// program as the start menu's collage button: a desktop has no store app to hand the
// link to. Done on the page leads back to the screen under the sheet: the start menu's
// first, then, from it, a new project's editor's.
TEST_P(SBVocalynePromotionRoadTest, EachSheetsDownloadNowOpensTheCollageAppsStorePage) {
  struct Sheet {
    const char* name;
    std::function<SBVocalyneProjectStitchInfoView*()> open;
    const char* shownAfter;
  };
  const Sheet sheets[] = {
      {"the start menu's",
       [&]() -> SBVocalyneProjectStitchInfoView* {
         if (!settleUntil([&] { return menu() && takesInput(); })) return nullptr;
         SBVocalyneProjectStitchInfoView& sheet = menu()->projectView().projectInfoView();
         sheet.setShowTextMode(false);
         sheet.setShowEditorPopupMode(false);
         sheet.setupTextToDisplay();
         sheet.computeHeightConstraintForInfoLabel();
         sheet.setHidden(false);
         sheet.setupVideoPlayer();
         return &sheet;
       },
       "Join Collaboration"},
      {"the editor's",
       [&]() -> SBVocalyneProjectStitchInfoView* {
         SBVocalyneSettings::sharedSettings().setSharedProjectCount(2);
         SBVocalyneSettings::sharedSettings().setDidShowQLMAd(false);
         startNewProject();
         return editorScreen() ? &editorScreen()->mainEditorView().projectInfoView() : nullptr;
       },
       "SAVE & SHARE"},
  };
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    SBVocalyneProjectStitchInfoView* const promotion = sheet.open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(promotion);
    ASSERT_TRUE(settleUntil([&] { return driver.isVisible(*promotion) && takesInput(); }));
    ASSERT_TRUE(driver.tap(promotion->doneButton()));
    ASSERT_TRUE(settleUntil([&] { return (storeSheetShown() || alert()) && takesInput(); }));
    ASSERT_FALSE(alert()) << alert()->title().toStdString();
    for (const char* text : {"Quadlume", "Photo collages in a grid"}) {
      const View* shown = driver.find(QString::fromLatin1(text));
      EXPECT_TRUE(shown && driver.isVisible(*shown)) << text;
    }
    ASSERT_TRUE(driver.tap(QStringLiteral("Done")));
    ASSERT_TRUE(settleUntil([&] { return !storeSheetShown(); }));
    EXPECT_TRUE(promotion->isHidden());
    const View* home = driver.find(QString::fromLatin1(sheet.shownAfter));
    EXPECT_TRUE(home && driver.isVisible(*home)) << "back under the sheet";
  }
}

// Once it has been in sight a moment, the card takes its own clicks: its close closes it.
TEST_P(SBVocalynePromotionRoadTest, TheStartMenusCardShowsItsCloseControl) {
  ASSERT_NO_FATAL_FAILURE(restartWithTheVideoCard());
  ASSERT_TRUE(settleUntil([&] { return menu() && driver.isVisible(menu()->projectView().videoAppAdView()); }));
  SBVideoAppAdView& card = menu()->projectView().videoAppAdView();
  window->layoutIfNeeded();
  EXPECT_TRUE(wholeInWindow(card.closeButton()));
  ASSERT_TRUE(driver.waitFor([&] { return card.isUserInteractionEnabled(); }, 5));
  ASSERT_TRUE(driver.tap(card.closeButton()));
  EXPECT_TRUE(settleUntil([&] { return card.isHidden(); }));
  EXPECT_FALSE(storeSheetShown());
}

// The start menu's collage promotion opens the app's store page, which names the app
// and says what it does, and whose Done closes it.
TEST_P(SBVocalynePromotionRoadTest, TheCollagePromotionOpensAPageThatSaysWhatTheAppIs) {
  ASSERT_TRUE(settleUntil([&] { return menu() && takesInput(); }));
  Button& promotion = menu()->projectView().getQuadlumeButton();
  ASSERT_TRUE(driver.isVisible(promotion));
  ASSERT_TRUE(driver.tap(promotion));
  ASSERT_TRUE(settleUntil([&] { return storeSheetShown() && takesInput(); }));
  for (const char* text : {"Quadlume", "Photo collages in a grid"}) {
    const View* shown = driver.find(QString::fromLatin1(text));
    EXPECT_TRUE(shown && driver.isVisible(*shown)) << text;
  }
  EXPECT_EQ(driver.find(QStringLiteral("Store item 1000000001")), nullptr);
  ASSERT_TRUE(driver.tap(QStringLiteral("Done")));
  EXPECT_TRUE(settleUntil([&] { return !storeSheetShown(); }));
}

// Join Collaboration clicked as the card comes up: the click is the menu's, not Install's.
TEST_P(SBVocalynePromotionRoadTest, AClickMeantForTheStartMenuPassesThroughTheCardComingUp) {
  ASSERT_NO_FATAL_FAILURE(restartWithTheVideoCard());
  ASSERT_TRUE(settleUntil([&] { return menu() && driver.isVisible(menu()->projectView().videoAppAdView()); }));
  SBVideoAppAdView& card = menu()->projectView().videoAppAdView();
  Button& join = menu()->projectView().joinCollabButton();
  const View* hit = window->hitTest(join.convertPoint(join.bounds().center(), nullptr));
  EXPECT_TRUE(hit && !hit->isDescendantOf(card)) << "the card coming up takes the click";
  ASSERT_TRUE(driver.tap(join));
  driver.finishAnimations();
  EXPECT_FALSE(storeSheetShown()) << "the click did not land on Install";
  EXPECT_TRUE(card.isHidden()) << "the card gives way to the menu";
}

INSTANTIATE_TEST_SUITE_P(Windows, SBVocalynePromotionRoadTest, roadtest::studioWindows(), roadtest::studioWindowName);

}  // namespace
