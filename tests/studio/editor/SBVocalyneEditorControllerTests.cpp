/*
 * Tests the editor controller as a whole: what each mode does to the bars and the grid, how a
 * pending take is picked up or discarded at opening, which prompts appear after work, and how a
 * new project travels from the start menu to the editor. Where a test depends on a pending take or
 * on the shared settings, it prepares them before the editor opens, because opening acts on them.
 */
#include "platform/services/StoreSheet.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/PopTipView.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "studio/start/SBVocalyneProjectStitchInfoView.h"
#include "studio/start/SBVocalyneTimeController.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"

#include <set>

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerTest : public editortest::EditorControllerTest {};

TEST_F(SBVocalyneEditorControllerTest, EachModeSetsItsTitleBarButtonsToolbarAndGridHandling) {
  // One row per mode. A button that is absent is written as "none", and the disabled set lists the
  // toolbar buttons that must not react in that mode.
  const struct {
    int mode;
    QString title, left, right;
    std::set<QString> disabled;
    bool gridTakesTouches, tapRecogniser, editingMode;
  } modes[] = {
      {1,
       "SOUND",
       "Get Audio Files",
       "Close Sound Menu",
       {"Preview", "Watermark", "Video Filters", "Border Style"},
       true,
       false,
       false},
      {2, "WATERMARK", "Close Menu", "none", {"Sound", "Preview", "Video Filters", "Border Style"}, false, true, false},
      {3, "ADD VIDEO", "Re-Record video", "Accept Video", {}, false, true, false},
      {4, "ADD VIDEO", "Back to Camera", "Accept Video", {}, true, false, true},
      {5, "PREVIEW", "Close Menu", "none", {}, false, true, false},
      {6, "FILTERS", "Close Menu", "none", {"Sound", "Preview", "Watermark", "Border Style"}, false, true, false},
      {7, "STYLE", "Close Menu", "none", {"Sound", "Preview", "Watermark", "Video Filters"}, false, true, false},
      {0, "CREATE", "Close Menu", "SAVE & SHARE", {}, true, false, false},
      {42, "CREATE", "Close Menu", "SAVE & SHARE", {}, true, false, false},
  };
  openEditor();
  SBCenteredScrollView& scrollView = editorController->mainEditorView().mainScrollView();
  // The scroll view may have recognisers of its own, so the count in the create mode is the
  // baseline and only the difference matters.
  const size_t recognisersAtCreate = scrollView.gestureRecognizers().size();
  for (const auto& c : modes) {
    SCOPED_TRACE(c.mode);
    editorController->setTopBarForMode(c.mode);
    // An unknown mode such as 42 is stored as it is, although it gets the title and buttons of the
    // create mode.
    EXPECT_EQ(editorController->currentMode(), c.mode);
    EXPECT_EQ(editorController->title(), c.title);
    EXPECT_EQ(label(editorController->navigationItem().leftBarButtonItem()), c.left);
    EXPECT_EQ(label(editorController->navigationItem().rightBarButtonItem()), c.right);
    EXPECT_EQ(disabledToolbarButtons(), c.disabled);
    EXPECT_EQ(editorController->gridView().isUserInteractionEnabled(), c.gridTakesTouches);
    EXPECT_EQ(editorController->tapScrollGesture() != nullptr, c.tapRecogniser);
    EXPECT_EQ(scrollView.gestureRecognizers().size(), recognisersAtCreate + (c.tapRecogniser ? 1 : 0));
    EXPECT_EQ(scrollView.handleEditingMode(), c.editingMode);
    editorController->setTopBarForMode(0);
  }
}

TEST_F(SBVocalyneEditorControllerTest, ModesThatFollowEachOtherKeepOneGridTapAndTheCurrentModeChangesNothing) {
  openEditor();
  SBCenteredScrollView& scrollView = editorController->mainEditorView().mainScrollView();
  const size_t recognisersAtCreate = scrollView.gestureRecognizers().size();
  // Both modes use the grid tap. The second must replace or keep the first one's recogniser;
  // adding another would make the count two above the baseline.
  editorController->setTopBarForMode(5);
  editorController->setTopBarForMode(3);
  EXPECT_EQ(scrollView.gestureRecognizers().size(), recognisersAtCreate + 1);

  // A marker title: if the repeated mode set up its bar again, the title would go back to "ADD
  // VIDEO".
  editorController->setTitle("changed elsewhere");
  editorController->setTopBarForMode(3);
  EXPECT_EQ(editorController->title(), "changed elsewhere");
}

TEST_F(SBVocalyneEditorControllerTest, InTheGuideVideoModeEveryTouchOnTheGridReachesThePlacementView) {
  openEditor();
  auto placement = std::make_shared<SBVocalyneClipVideoPlayerView>(QRectF(0, 0, 50, 50));
  // The placement view sits in cell 1, while the touch is aimed at cell 0, so it can only be hit
  // when the grid redirects touches.
  editorController->recordingVideoViews()[1]->addSubview(placement);
  View& scrollView = editorController->mainEditorView().mainScrollView();
  const QPointF firstCell = editorController->recordingVideoViews()[0]->convertPoint({5, 5}, nullptr);
  EXPECT_NE(window->hitTest(firstCell), placement.get());
  editorController->setTopBarForMode(SBVocalyneEditorController::GuideVideoConfirmationMode);
  EXPECT_EQ(window->hitTest(firstCell), placement.get());
  EXPECT_NE(window->hitTest(scrollView.convertPoint({-1, -1}, nullptr)), placement.get());  // outside the grid
}

TEST_F(SBVocalyneEditorControllerTest, SaveAndShareWaitsForARecordedCell) {
  openEditor();
  EXPECT_FALSE(editorController->navigationItem().rightBarButtonItem()->isEnabled());
  openEditor(1);
  EXPECT_TRUE(editorController->navigationItem().rightBarButtonItem()->isEnabled());
  EXPECT_EQ(editorController->title(), "CREATE");
  EXPECT_EQ(editorController->recordingVideoViews().size(), 4u);
}

TEST_F(SBVocalyneEditorControllerTest, APendingTakeReopensItsCellsConfirmation) {
  auto pendingProject = createProject(4);
  const QString spot = pendingProject->sortedClips()[2]->spotID();
  const QVariantMap pending{{SBRecordingMetadata::spotIDKey, spot},
                            {SBRecordingMetadata::videoURLKey, pendingProject->generateNewVideoURL()}};
  // The take is stored in the project and also handed to the editor, and settle() lets the stored
  // state come to rest before the editor opens.
  pendingProject->setRecordingMetadata(pending);
  settle();
  showEditor(pending);

  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::RecordConfirmationMode);
  ASSERT_NE(editorController->selectedRecordView(), nullptr);
  EXPECT_EQ(editorController->selectedRecordView()->videoAsset()->spotID(), spot);
  // Once picked up, the take moves from the unfinished dictionary to the current recording data,
  // so just one of the two holds it.
  EXPECT_EQ(editorController->metaRecordingData(), pending);
  EXPECT_FALSE(editorController->unfinishedRecordingDictionary());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->recordingMetadata(), pending);  // kept until accepted
}

TEST_F(SBVocalyneEditorControllerTest, APendingTakeOfNoCellIsThrownAwayOnlyInsideTheProjectFolder) {
  auto pendingProject = createProject(4);
  const QUrl insideVideo = pendingProject->generateNewVideoURL();
  const QUrl outsideAudio = QUrl::fromLocalFile(home.path() + "/elsewhere.m4a");
  projecttest::writeFile(insideVideo);
  projecttest::writeFile(outsideAudio);
  // No cell has spot 99, so the take cannot be confirmed. One of its files lies in the project
  // folder and the other outside it, to show that the clean-up leaves foreign files alone.
  const QVariantMap pending{{SBRecordingMetadata::spotIDKey, QStringLiteral("99")},
                            {SBRecordingMetadata::videoURLKey, insideVideo},
                            {SBRecordingMetadata::audioURLKey, outsideAudio}};
  pendingProject->setRecordingMetadata(pending);
  settle();
  showEditor(pending);
  settle();

  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_EQ(editorController->selectedRecordView(), nullptr);
  EXPECT_FALSE(editorController->metaRecordingData());
  EXPECT_FALSE(projecttest::exists(insideVideo));
  EXPECT_TRUE(projecttest::exists(outsideAudio));
  EXPECT_FALSE(relaunch()->recordingMetadata());  // not offered again at the next opening
}

TEST_F(SBVocalyneEditorControllerTest, AfterWorkPromptsAskOnceEach) {
  auto& settings = SBVocalyneSettings::sharedSettings();
  auto& store = platform::services::StoreSheet::shared();
  // The log belongs to a shared object and may hold requests from earlier tests, which would upset
  // the count of one.
  store.log().clear();
  // The count goes up by one with each of the next two openings, and its value picks the prompt:
  // starting at 2 asks for a review and leaves 3, and starting at 3 shows the referral alert and
  // leaves 4.
  settings.setRateCount(2);
  openEditor();
  EXPECT_EQ(store.log().records(QStringLiteral("requestReview")).size(), 1u);
  EXPECT_EQ(events("RequestReview").size(), 1u);
  EXPECT_EQ(settings.rateCount(), 3);

  openEditor();
  auto* alert = dynamic_cast<AlertController*>(navigation->presentedViewController());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Support Us Please!");
  EXPECT_EQ(settings.rateCount(), 4);
  EXPECT_EQ(events("RequestReferFriend").size(), 1u);
  // Dismissed without animation so that the alert is gone before the next opening.
  navigation->dismiss(false);

  settings.setSharedProjectCount(2);
  settings.setDidShowQLMAd(false);
  openEditor();
  EXPECT_TRUE(settings.didShowQLMAd());
  EXPECT_FALSE(editorController->mainEditorView().projectInfoView().isHidden());
  EXPECT_EQ(editorController->navigationItem().rightBarButtonItem(), nullptr);
  EXPECT_EQ(events("ReferralQLMQShowVideoFromEditor").size(), 1u);

  openEditor();  // shown once per installation
  EXPECT_TRUE(editorController->mainEditorView().projectInfoView().isHidden());
}

TEST_F(SBVocalyneEditorControllerTest, TheFirstOpeningPointsAtTheFirstCell) {
  // Cleared so that this counts as a first opening; the last check shows that the opening sets it.
  SBVocalyneSettings::sharedSettings().setDidShowStartRecordOnboard(false);
  openEditor();
  PopTipView* tip = editorController->mainEditorView().popTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), "Start Recording");
  EXPECT_EQ(tip->direction(), PopTipView::Direction::Down);
  const auto firstCell = editorController->recordingVideoViews().front();
  const QPointF cellCentre = firstCell->convertPoint(firstCell->bounds().center(), nullptr);
  const QRectF bubble = tip->convertRect(tip->bubbleRect(), nullptr);
  // Half the bubble's width either way means that the cell's centre lies within the bubble's span:
  // for a bubble 200 wide, up to 100 off centre is accepted.
  EXPECT_NEAR(bubble.center().x(), cellCentre.x(), bubble.width() / 2);  // just below the first cell's centre
  EXPECT_GT(bubble.top(), cellCentre.y());
  EXPECT_LT(bubble.top(), cellCentre.y() + 40);
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didShowStartRecordOnboard());
}

TEST_F(SBVocalyneEditorControllerTest, ANewProjectGoesFromTheStartMenuThroughLayoutAndLengthToTheEditor) {
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setDidCompleteOnboard(true);
  settings.setDidShowLentrixAd(true);
  // The shared settings and the menu's own check can outlive a test, so they are set before the
  // menu is created; otherwise onboarding or an advert could come up first.
  SBVocalyneProjectMenuController::resetAppAdCheck();
  show(SBVocalyneProjectMenuController::create());
  // A fatal assertion inside a helper ends just the helper; this wrapper ends the test as well,
  // before later taps go to the wrong screen.
  ASSERT_NO_FATAL_FAILURE(chooseThirdClassicLayout());
  ASSERT_TRUE(driver.tap(QStringLiteral("15 seconds")));
  ASSERT_TRUE(driver.tap(QStringLiteral("NEXT")));
  driver.finishAnimations();
  window->layoutIfNeeded();

  auto* shown = dynamic_cast<SBVocalyneEditorController*>(navigation->topViewController());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(navigation->viewControllers().size(), 2u);  // the pickers left the stack
  // The expected number comes from the chosen layout, so the choice made in the picker must have
  // reached the editor.
  EXPECT_EQ(shown->recordingVideoViews().size(), size_t(thirdClassicLayoutSpots()));
  EXPECT_TRUE(driver.isVisible(*shown->recordingVideoViews().front()));
  EXPECT_EQ(shown->title(), "CREATE");
}

}  // namespace
