/*
 * Follows a cell of the editor's grid from the tap to the merged take. The first fixture poses
 * camera and microphone rights and free space, swaps the camera screen for a plain controller, and
 * notes the selected cell each time it opens. Its tests cover the permission card, the storage
 * alert, deleting and shaped layouts. The second fixture builds on it: it writes a short take into
 * the project, brings the editor into its confirmation, and then accepts, fails, refuses or redoes
 * that take.
 */
#include "platform/capture/CaptureAuthorization.h"
#include "platform/foundation/FileSystemSpace.h"
#include "platform/media/MediaError.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextLayout.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/render/SBVocalyneAssetMerge.h"
#include "tests/studio/editor/EditorPreviewTestSupport.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/MediaProbe.h"

using namespace platform::ui;
using platform::capture::CaptureMediaType;
using platform::foundation::FileSystemSpace::setSourceForTesting;
namespace CaptureAuthorization = platform::capture::CaptureAuthorization;
using CaptureStatus = platform::capture::AuthorizationStatus;

namespace {

// Well above the 1,024,000,000 bytes that the tests below find to be the limit for opening the
// camera without an alert.
constexpr qint64 plentyOfSpace = 5'000'000'000;

// The editor over a 2x2 project with the camera, microphone and free space as each test
// sets them; the camera screen is a stand-in that notes the cell it was opened for.
class SBVocalyneEditorControllerCellActionsTest : public editortest::EditorPreviewTest {
 protected:
  void SetUp() override {
    EditorPreviewTest::SetUp();
    // Rights and space start out good, so a test changes only the one it is about.
    setCapture(CaptureStatus::Authorized, CaptureStatus::Authorized);
    poseFreeSpace(plentyOfSpace);
  }
  // The space source and the permission prompt are static hooks that outlast the fixture. They are
  // cleared so that the next test does not call into objects of this one.
  void TearDown() override {
    setSourceForTesting({});
    CaptureAuthorization::setPrompt({});
    EditorPreviewTest::TearDown();
  }
  static void setCapture(CaptureStatus camera, CaptureStatus microphone) {
    CaptureAuthorization::setStatus(CaptureMediaType::Video, camera);
    CaptureAuthorization::setStatus(CaptureMediaType::Audio, microphone);
  }
  // The same answer is given for whatever path is asked about. An empty optional stands for space
  // that cannot be read.
  static void poseFreeSpace(std::optional<qint64> bytes) {
    setSourceForTesting([bytes](const QString&) { return bytes; });
  }
  void open(int recorded = 0, const QVariantMap& grid = projecttest::classicGridWithCells(4)) {
    // The classic grid goes through the shared helper, which can also fill cells with takes.
    // Another grid needs a new project made from it, so the old one is discarded first, and
    // `recorded` has no effect on that path.
    if (grid == projecttest::classicGridWithCells(4)) {
      openEditor(recorded);
    } else {
      SBVocalyneAsset::discardExistingProject();
      project = SBVocalyneAsset::vocalyneAssetWithGrid(grid);
      settle();
      showEditor({}, grid);
    }
    // Openings are counted from here, so each call to open() starts at zero even within one test.
    camerasOpenedFor.clear();
    // The cell is noted at the moment the segue builds its target, which proves that the selection
    // was already made when the camera was asked for.
    editorController->registerSegue(SBVocalyneEditorController::showCameraSegue, ViewController::SegueKind::Present,
                                    [this] {
                                      camerasOpenedFor.push_back(editorController->selectedRecordView());
                                      return std::make_shared<ViewController>();
                                    });
  }
  // Does nothing when no screen is up, so it can follow a step that may or may not have presented
  // one. Finishing the animations lets the next screen be presented.
  void closePresented() {
    if (ViewController* shown = presented()) shown->dismiss(false);
    driver.finishAnimations();
  }
  std::shared_ptr<SBRecordedVideoView> cell(int index) { return editorController->recordingVideoViews().at(index); }
  // Returns whether the tap reached the cell. Tests that expect it to be ignored leave the result
  // unchecked.
  bool tapCell(int index) {
    const bool tapped = driver.tap(*cell(index));
    driver.finishAnimations();
    return tapped;
  }
  SBAppPermissionView& card() { return *editorController->mainEditorView().permissionView(); }
  bool cardShown() { return driver.isVisible(card()); }
  QStringList cardRows() {
    QStringList titles;
    for (const QVariant& row : card().buttonDictionaryArray())
      titles << row.toMap().value(SBAppPermissionView::buttonTitleKey).toString();
    return titles;
  }
  // The list is empty when there is no alert, so comparing it with titles also checks that one is
  // up.
  QStringList alertButtons() {
    QStringList titles;
    if (alert())
      for (const auto& action : alert()->actions()) titles << action->title();
    return titles;
  }

  // The pointers serve only for comparison with cells of the editor that is open now, and open()
  // empties the list before another round.
  std::vector<SBRecordedVideoView*> camerasOpenedFor;
};

TEST_F(SBVocalyneEditorControllerCellActionsTest,
       AnEmptyCellOpensTheCameraOnlyWithBothRightsAndMoreThanTheNeededSpace) {
  // Space must exceed the limit: one byte more opens the camera, while exactly 1,024,000,000
  // brings the alert. Unknown space counts as too little. The rows without a right have plenty of
  // space, so the card is put down to the right alone.
  const struct {
    const char* name;
    CaptureStatus camera, microphone;
    std::optional<qint64> freeBytes;
    bool camerasOpens, lowStorageAlert, permissionCard;
  } cases[] = {
      {"all there", CaptureStatus::Authorized, CaptureStatus::Authorized, 1'024'000'001, true, false, false},
      {"exactly the needed space", CaptureStatus::Authorized, CaptureStatus::Authorized, 1'024'000'000, false, true,
       false},
      {"free space unknown", CaptureStatus::Authorized, CaptureStatus::Authorized, std::nullopt, false, true, false},
      {"no camera", CaptureStatus::NotDetermined, CaptureStatus::Authorized, plentyOfSpace, false, false, true},
      {"microphone refused", CaptureStatus::Authorized, CaptureStatus::Denied, plentyOfSpace, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setCapture(c.camera, c.microphone);
    poseFreeSpace(c.freeBytes);
    open();
    ASSERT_TRUE(tapCell(2));
    // The cell is selected before rights and space are checked, so it stays chosen behind the card
    // or alert and the camera can still open for it later.
    EXPECT_EQ(editorController->selectedRecordView(), cell(2).get());
    EXPECT_EQ(camerasOpenedFor.size(), c.camerasOpens ? 1u : 0u);
    if (c.camerasOpens) {
      EXPECT_EQ(camerasOpenedFor.front(), cell(2).get());
    }
    // The alert is tested for null first, since most of the rows show none.
    EXPECT_EQ(alert() && alert()->title() == "Low Storage Space", c.lowStorageAlert);
    EXPECT_EQ(cardShown(), c.permissionCard);
    if (c.permissionCard) {
      // Both rows are listed even when one of the rights is already granted.
      EXPECT_EQ(cardRows(), QStringList({"Camera Access", "Microphone Access"}));
      EXPECT_EQ(card().tableHeaderTitleLabel().attributedText().string(),
                SBVocalyneEditorController::getCameraHeaderString().string());
      EXPECT_EQ(card().bounds().size(), card().intrinsicContentSize()) << "room for both rows";
    }
    closePresented();
  }
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, LowStorageStillLetsTheUserContinueToTheCamera) {
  // A thousand bytes are far below the limit, and yet the user may go on: low space warns, it does
  // not forbid.
  poseFreeSpace(1'000);
  open();
  ASSERT_TRUE(tapCell(0));
  EXPECT_EQ(alertButtons(), QStringList({"Cancel", "Continue"}));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  driver.finishAnimations();
  EXPECT_TRUE(camerasOpenedFor.empty());

  // After Cancel a fresh tap has to bring the alert back, as the refusal is not remembered.
  ASSERT_TRUE(tapCell(0));
  ASSERT_TRUE(driver.tap(QStringLiteral("Continue")));
  driver.finishAnimations();
  ASSERT_EQ(camerasOpenedFor.size(), 1u);
  EXPECT_EQ(camerasOpenedFor.front(), cell(0).get());
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, TapsCountOnlyInTheCreateMode) {
  open();
  editorController->setTopBarForMode(SBVocalyneEditorController::GuideVideoConfirmationMode);
  // The grid still takes touches in this mode, so the tap is turned down by the editor's mode and
  // not by a disabled view.
  ASSERT_TRUE(editorController->gridView().isUserInteractionEnabled());
  tapCell(1);
  EXPECT_EQ(editorController->selectedRecordView(), nullptr);
  EXPECT_TRUE(camerasOpenedFor.empty());

  editorController->setTopBarForMode(SBVocalyneEditorController::CreateMode);
  editorController->setupRecordViewSelectionForVolume(true);
  // The mode is right again here, so only the sound panel's selection can be holding the tap back.
  tapCell(1);
  EXPECT_TRUE(camerasOpenedFor.empty()) << "the sound panel takes the cells' touches";
  editorController->setupRecordViewSelectionForVolume(false);
  tapCell(1);
  // One opening over the whole test shows that the earlier taps were dropped, not kept for later.
  EXPECT_EQ(camerasOpenedFor.size(), 1u);
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, ARecordedCellOffersRecordingAgainOrDeletingItsTake) {
  open(2);
  const auto clip = cell(1)->videoAsset();
  // The take gets an audio file that exists on disk, so that deleting it has something to remove.
  const QUrl audio = clip->generateNewAudioURL();
  projecttest::writeFile(audio);
  clip->setAudioURL(audio);

  ASSERT_TRUE(tapCell(1));
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "Select Option");
  EXPECT_EQ(alertButtons(), QStringList({"Record", "Delete", "Cancel"}));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  driver.finishAnimations();
  // Cancel clears the selection, so no later step can act on a cell the user has left.
  EXPECT_EQ(editorController->selectedRecordView(), nullptr);

  ASSERT_TRUE(tapCell(1));
  ASSERT_TRUE(driver.tap(QStringLiteral("Record")));
  driver.finishAnimations();
  ASSERT_EQ(camerasOpenedFor.size(), 1u);
  EXPECT_EQ(camerasOpenedFor.front(), cell(1).get());
  closePresented();

  ASSERT_TRUE(tapCell(1));
  // This Delete belongs to the sheet and only leads to the question. The one further down, in the
  // second alert, removes the take.
  ASSERT_TRUE(driver.tap(QStringLiteral("Delete")));
  driver.finishAnimations();
  ASSERT_NE(alert(), nullptr) << "deleting asks again";
  EXPECT_EQ(alert()->message(), "Are you sure you want to delete this video?");
  EXPECT_TRUE(cell(1)->isRecorded());
  ASSERT_TRUE(driver.tap(QStringLiteral("Delete")));
  driver.finishAnimations();
  EXPECT_FALSE(cell(1)->isRecorded());
  settle();  // the take's files go once the project is saved without them
  EXPECT_FALSE(projecttest::exists(audio));
  EXPECT_EQ(cell(1)->accessibilityValue(), "Empty Spot");
  // Deleting ends the choice of the cell, and the take in the cell next to it stays.
  EXPECT_EQ(editorController->selectedRecordView(), nullptr);
  EXPECT_TRUE(cell(0)->isRecorded());
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, RecordingAgainWithoutRightsAsksForThemInItsOwnWords) {
  // Neither state counts as a right, whether refused or not yet decided, so both lead to the card.
  setCapture(CaptureStatus::Denied, CaptureStatus::NotDetermined);
  open(1);
  ASSERT_TRUE(tapCell(0));
  ASSERT_TRUE(driver.tap(QStringLiteral("Record")));
  driver.finishAnimations();
  EXPECT_TRUE(cardShown());
  // The same card carries other titles here than for an empty cell, where its rows read Camera
  // Access and Microphone Access.
  EXPECT_EQ(cardRows(), QStringList({"Enable Camera", "Enable Microphone"}));
  EXPECT_TRUE(camerasOpenedFor.empty());
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, ThePermissionCardsMessageStandsOutOnItsHeader) {
  setCapture(CaptureStatus::NotDetermined, CaptureStatus::NotDetermined);
  open();
  ASSERT_TRUE(tapCell(3));
  ASSERT_TRUE(cardShown());
  const QImage shown = driver.screenshot();
  // The title is the first of the centred lines; the lower half of the text is the message.
  const Label& header = card().tableHeaderTitleLabel();
  // The text is laid out again at the label's width to learn its height, since the label itself
  // may be taller than its lines.
  TextLayout text(header.attributedText(), header.font());
  const QSizeF used = text.layout(header.bounds().width(), 0);
  // The label's area is turned into window coordinates, the ones the screenshot uses.
  const QRectF area = header.convertRect(header.bounds(), nullptr);
  // Starts at the label's middle and covers half the text's height. In a label 100 points high
  // with 80 points of text, that is y 50 to 90.
  const QRectF message(area.left(), area.center().y(), area.width(), used.height() / 2);
  // White on the card's red measures about 4.4; the medium grey it replaced about 1.
  EXPECT_GE(testsupport::contrastWithin(shown, message.toAlignedRect()), 3.5);
}

TEST_F(SBVocalyneEditorControllerCellActionsTest,
       ThePermissionCardAsksForWhatIsUndecidedAndSendsRefusalsToTheSettings) {
  setCapture(CaptureStatus::Denied, CaptureStatus::NotDetermined);
  std::vector<CaptureMediaType> asked;
  // Notes which right is asked for and grants it on the spot. What was asked shows whether the
  // card prompts for a right or sends the user elsewhere.
  CaptureAuthorization::setPrompt([&](CaptureMediaType type, std::function<void(bool)> answer) {
    asked.push_back(type);
    answer(true);
  });
  QList<QUrl> opened;
  // The settings scheme must count as openable and the opener must report success, as no settings
  // app is there to take the address.
  Application::shared().setOpenableSchemes({QStringLiteral("app-settings")});
  Application::shared().setURLOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  open();
  ASSERT_TRUE(tapCell(3));
  ASSERT_TRUE(cardShown());

  ASSERT_TRUE(driver.tap(QStringLiteral("Microphone Access")));
  ASSERT_TRUE(driver.waitFor([&] { return !asked.empty(); }));
  // The condition is never true, so this just lets the run loop turn for a moment. A second,
  // unwanted prompt would have shown up in `asked` by then.
  driver.waitFor([] { return false; }, 0.05);
  EXPECT_EQ(asked, std::vector<CaptureMediaType>{CaptureMediaType::Audio});
  window->layoutIfNeeded();
  // The microphone is the second row, below the camera. The layout just before lets it show its
  // new value.
  const View* microphoneRow = card().permissionTableView().cellForRow({0, 1});
  ASSERT_NE(microphoneRow, nullptr);
  EXPECT_EQ(microphoneRow->accessibilityValue(), "Enabled");
  EXPECT_TRUE(cardShown()) << "the camera is still refused";

  ASSERT_TRUE(driver.tap(QStringLiteral("Camera Access")));
  driver.finishAnimations();
  // The count is still one, from the microphone: a refused camera leads to the alert and on to the
  // settings instead.
  EXPECT_EQ(asked.size(), 1u) << "a refused right is not asked for again";
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "Camera and Microphone");
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  driver.finishAnimations();
  EXPECT_EQ(opened, QList<QUrl>({QUrl(Application::openSettingsURLString)}));

  // Granted in the settings: the next choice on the card goes on to the camera.
  setCapture(CaptureStatus::Authorized, CaptureStatus::Authorized);
  ASSERT_TRUE(driver.tap(QStringLiteral("Camera Access")));
  driver.finishAnimations();
  EXPECT_FALSE(cardShown());
  ASSERT_EQ(camerasOpenedFor.size(), 1u);
  EXPECT_EQ(camerasOpenedFor.front(), cell(3).get());
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, CancelOnTheCameraCardForgetsTheCellAndOnThePhotoCardOnlyHidesIt) {
  setCapture(CaptureStatus::NotDetermined, CaptureStatus::NotDetermined);
  open();
  ASSERT_TRUE(tapCell(0));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  driver.finishAnimations();
  EXPECT_FALSE(cardShown());
  EXPECT_EQ(editorController->selectedRecordView(), nullptr);

  // The selection is set directly, since a tap would bring up the camera card rather than the
  // photo card.
  editorController->sbCameraControllerDidChangeRecordVideoView(cell(2));
  // This flag decides how the card's buttons are understood, so it must be set before Cancel is
  // sent.
  editorController->setPermissionsIsPhoto(true);
  editorController->mainEditorView().showPermissionView(true, false);
  editorController->sbAppPermissionViewDidSelectButton(SBAppPermissionView::cancelButtonIndex);
  driver.finishAnimations();
  EXPECT_FALSE(cardShown());
  // The choice of a cell belongs to recording, so closing the photo card leaves it as it was.
  EXPECT_EQ(editorController->selectedRecordView(), cell(2).get());
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, ThePhotoCardAsksTheLibraryAndExplainsARefusal) {
  using platform::photos::PhotoLibrary;
  open();
  // The prompt refuses at once, but the alert may come later through the run loop, hence the wait
  // below.
  PhotoLibrary::setAuthorizationPrompt([](std::function<void(bool)> reply) { reply(false); });
  editorController->setPermissionsIsPhoto(true);
  // Before the prompt has been answered the row must not show as granted.
  EXPECT_FALSE(editorController->sbAppPermissionViewButtonAtIndexSelected(0));
  editorController->mainEditorView().showPermissionView(true, false);
  editorController->sbAppPermissionViewDidSelectButton(0);
  ASSERT_TRUE(driver.waitFor([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), "Camera Roll");
  EXPECT_EQ(alert()->message(),
            "You need to allow access to your photos for this app, please go to\nINFORMATION > CAMERA, MICROPHONE & "
            "PHOTOS\nto allow "
            "access to them");
  // TearDown clears only the capture prompt, so the one for photos is taken away here.
  PhotoLibrary::setAuthorizationPrompt({});
}

TEST_F(SBVocalyneEditorControllerCellActionsTest, InAShapedLayoutTheShapeUnderTheFingerChoosesTheCell) {
  // A circle drawn from outline files, and a slant and a cross drawn from mask pictures.
  for (const char* layout : {"271", "211", "253"}) {
    SCOPED_TRACE(layout);
    const auto shaped = SBFrameFactory::frameWithIdentifier(QString::fromLatin1(layout));
    ASSERT_TRUE(shaped);
    open(0, *shaped);
    ASSERT_TRUE(project->isCustomFrame());
    SBVocalyneVideoView& grid = editorController->gridView();
    // Points are measured in the grid's own size, which is also handed over with them so that the
    // project can scale its shapes.
    const QSizeF size = grid.bounds().size();
    // A point of one cell's shape that lies in another cell's rectangle belongs to the
    // shape's cell, whichever view is on top there.
    const auto cells = editorController->recordingVideoViews();
    // Scans the grid in steps of a twentieth of its size and keeps the first point that fits. The
    // loop conditions stop both loops once one is found.
    std::optional<std::pair<QPointF, std::shared_ptr<SBRecordedVideoView>>> overlap;
    for (double y = 0.05; y < 1 && !overlap; y += 0.05) {
      for (double x = 0.05; x < 1 && !overlap; x += 0.05) {
        const QPointF point(size.width() * x, size.height() * y);
        const auto clip = project->clipAssetAtPoint(point, size);
        // The shape gives a clip, and the tap is checked against the view that holds this clip.
        const auto owner =
            std::find_if(cells.begin(), cells.end(), [&](const auto& spot) { return spot->videoAsset() == clip; });
        // Such a point is the telling one: going by rectangles alone could pick the wrong cell
        // there, while elsewhere both ways agree.
        const bool inAnotherRectangle = std::any_of(cells.begin(), cells.end(), [&](const auto& spot) {
          return spot->videoAsset() != clip && spot->frame().contains(point);
        });
        if (clip && owner != cells.end() && inAnotherRectangle) overlap = std::pair(point, *owner);
      }
    }
    ASSERT_TRUE(overlap) << "the layout's shapes overlap each other's rectangles";
    // The count is taken just before the tap, so the check below speaks for this tap alone.
    const std::size_t opened = camerasOpenedFor.size();
    ASSERT_TRUE(driver.tapAt(grid.convertPoint(overlap->first, nullptr)));
    driver.finishAnimations();
    ASSERT_EQ(camerasOpenedFor.size(), opened + 1);
    EXPECT_EQ(camerasOpenedFor.back(), overlap->second.get());
    closePresented();
  }

  // A touch a cell reports outside every shape chooses nothing: no sheet for the cell
  // chosen before, no camera.
  SBVocalyneVideoView& grid = editorController->gridView();
  cell(0)->videoAsset()->setAudioURL(QUrl::fromLocalFile(home.path() + "/take.caf"));
  // A cell is selected beforehand so that a stale choice would show: if the outside touch reused
  // it, a screen would come up.
  editorController->sbCameraControllerDidChangeRecordVideoView(cell(0));
  GestureRecognizer& recogniser = *cell(0)->gestureRecognizers().front();
  // Four points up and left of the grid's corner is outside its bounds, so no shape can contain
  // the point. The touch is handed straight to the recogniser, without hit testing.
  const Touch outside{grid.convertPoint(QPointF(-4, -4), nullptr)};
  recogniser.touchesBegan(outside);
  recogniser.touchesEnded(outside);
  driver.finishAnimations();
  EXPECT_EQ(presented(), nullptr);
  // The one opening left is from the tap in the last layout, as open() cleared those before.
  EXPECT_EQ(camerasOpenedFor.size(), 1u);
}

}  // namespace

namespace {

using platform::media::MediaTime;

// A take the camera screen has just handed back, waiting in its Record confirmation.
class SBVocalyneEditorControllerTakeTest : public SBVocalyneEditorControllerCellActionsTest {
 protected:
  void SetUp() override {
    // The smaller project size keeps every merge small.
    QXDevice::deviceSingleton().setPhysicalMem(1024);
    // The memory size has to be set before the base fixture runs, so that it already holds when
    // projects are made.
    SBVocalyneEditorControllerCellActionsTest::SetUp();
  }
  QString inProject(const QString& name) const { return project->projectURL().toLocalFile() + "/" + name; }
  // A camera file of one colour placed in `spot`'s cell and a microphone tone, both
  // in the project's folder; the editor opens its confirmation as for a take the
  // camera screen handed back. Returns the take's metadata.
  QVariantMap confirmTake(int spot, double seconds, const QColor& colour, double start = 0) {
    // Two seconds make 60 frames of one colour, so a pixel of that colour in the merged video can
    // only come from the take.
    testsupport::writeVideoFile(inProject("camera.mov"),
                                {.size = {96, 96}, .frameColours = QList<QColor>(int(seconds * 30), colour)});
    testsupport::writeAudioFile(inProject("mic.m4a"), testsupport::sine(440, 0.5, seconds, 44100),
                                rendertest::takeAudioSettings());
    const auto clip = project->clipAssetAtIndex(spot);
    SBRecordingMetadata::CapturedFrameMeta meta;
    meta.orientation = 1;
    const QRectF cell = clip->frame();
    // The recorded frame counts y from the bottom edge. In a project 960 high, a cell from y 0 to
    // 480 at the top gets y 960 - 480 = 480.
    meta.recordingFrame = QRectF(cell.x(), project->dimension().height() - cell.bottom(), cell.width(), cell.height());
    meta.width = project->dimension().width();
    const QVariantMap take{{SBRecordingMetadata::spotIDKey, clip->spotID()},
                           {SBRecordingMetadata::videoURLKey, QUrl::fromLocalFile(inProject("camera.mov"))},
                           {SBRecordingMetadata::audioURLKey, QUrl::fromLocalFile(inProject("mic.m4a"))},
                           {SBRecordingMetadata::startTimeKey, start},
                           {SBRecordingMetadata::durationKey, seconds},
                           {SBRecordingMetadata::hasSkippedFrameKey, 0}};
    // The project stores the take together with the frame it was captured for, while the editor is
    // handed the take without it.
    QVariantMap pending = take;
    pending.insert(SBRecordingMetadata::capturedFrameMetaKey, meta.toDictionary());
    project->setRecordingMetadata(pending);
    // The metadata is written out before the editor looks for an unfinished recording.
    settle();
    editorController->setUnfinishedRecordingDictionary(take);
    editorController->checkUnfinishedRecording();
    // The editor shuts out input while it prepares the preview, so steps taken earlier would be
    // lost.
    EXPECT_TRUE(driver.waitFor([] { return !Application::shared().isIgnoringInteractionEvents(); }));
    driver.finishAnimations();
    closePresented();
    return take;
  }
  // Sets where the take is cut off on the project's timeline.
  void setTrimEnd(double seconds) {
    SBVideoTimeTrimmerControl& trimmer = editorController->trimMenu().timeControl();
    // The project's length is made at least one second longer than the trim end, so the end is not
    // cut short by the total. The take's end follows, and the stop last, because it may not lie
    // past the take's end.
    trimmer.setTotalTimeValue(std::max(trimmer.totalTimeValue(), seconds + 1));
    trimmer.setTrimmingVideoTotalTimeValue(seconds);
    trimmer.setStopTimeValue(seconds);
  }
  // Presses Accept and waits until the editor takes input again.
  void accept() {
    editorController->didPressRecordGood();
    // Input must be blocked before the call returns, or a second press could start another merge.
    // For this reason a take that is refused cannot go through this helper.
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    // Merging renders video, so the wait gets a far longer limit than the usual one.
    EXPECT_TRUE(driver.waitFor([] { return !Application::shared().isIgnoringInteractionEvents(); }, 120));
    driver.finishAnimations();
  }
  // Empty when the editor holds no take, which is the case once one has been accepted.
  std::optional<platform::media::MediaTimeRange> storedGridTimeRange() const {
    const auto metadata = editorController->metaRecordingData();
    if (!metadata) return std::nullopt;
    return platform::media::timeRangeFromVariant(metadata->value(SBVocalyneAssetMerge::gridTimeRangeKey));
  }
  // A point three quarters into the cell, as a fraction of the project, so it fits a video of
  // another size. For the top left quarter it is (0.375, 0.375), well away from the borders where
  // colours mix.
  QPointF cellFraction(int spot) const {
    const QRectF cell = project->clipAssetAtIndex(spot)->frame();
    return {(cell.x() + cell.width() * 0.75) / project->dimension().width(),
            (cell.y() + cell.height() * 0.75) / project->dimension().height()};
  }
};

TEST_F(SBVocalyneEditorControllerTakeTest, AcceptPutsTheTakeIntoItsCellOfTheProjectVideo) {
  open();
  const QVariantMap take = confirmTake(0, 2, Qt::red);
  // Checked first, because accepting makes sense only while a take is waiting for its
  // confirmation.
  ASSERT_EQ(editorController->currentMode(), SBVocalyneEditorController::RecordConfirmationMode);
  ASSERT_NE(editorController->videoPreviewView(), nullptr);
  accept();

  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  // The take must vanish from the editor and from the stored project, or the next start would
  // offer it again as unfinished.
  EXPECT_FALSE(editorController->metaRecordingData());
  EXPECT_EQ(editorController->selectedRecordView(), nullptr);
  EXPECT_FALSE(project->recordingMetadata());
  EXPECT_TRUE(cell(0)->isRecorded());
  const QString merged = project->videoURL().toLocalFile();
  const auto probed = testsupport::probeMediaFile(merged);
  ASSERT_TRUE(probed.readable);
  EXPECT_NEAR(probed.duration, 2.0, 0.1);
  // The tolerance is wide because video compression shifts colours.
  EXPECT_TRUE(testsupport::closeTo(rendertest::colourAt(merged, 1.0, cellFraction(0)), Qt::red, 40))
      << "the take in its cell";
  // None of the other cells may show the take's colour, which rules out a take stretched over the
  // whole grid.
  for (int other : {1, 2, 3})
    EXPECT_FALSE(testsupport::closeTo(rendertest::colourAt(merged, 1.0, cellFraction(other)), Qt::red, 40)) << other;
  // The camera's file has been merged into the project video and is not needed any more.
  EXPECT_FALSE(projecttest::exists(take.value(SBRecordingMetadata::videoURLKey).toUrl()));

  EXPECT_EQ(events("FirstGridFilled").size(), 1u);
  const auto applying = events("ApplyingMetaData");
  ASSERT_EQ(applying.size(), 1u);
  EXPECT_TRUE(applying[0].properties.contains("totalTrimTime"));
  EXPECT_EQ(events("AppliedMetaData").size(), 1u);
  // Only one cell is filled, so the event for the second must not be sent yet.
  EXPECT_TRUE(events("SecondGridFilled").empty());
  EXPECT_TRUE(editorController->navigationItem().rightBarButtonItem()->isEnabled());
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didShowEnhanceAudio());
  EXPECT_EQ(editorController->mainEditorView().loadingView().progressLabel().text(), "Loading...");
}

TEST_F(SBVocalyneEditorControllerTakeTest, TheGridTimeRangeRunsFromTheTakeToTheTrimEndInNanoseconds) {
  // The length is the trim end less the take's start: 4 - 1.5 = 2.5 and 3.25 - 3 = 0.25. The
  // starts are not 0 in two rows, so taking the trim end itself as the length would fail.
  const struct {
    double start, trimEnd, rangeStart, rangeDuration;
  } cases[] = {{0, 2, 0, 2}, {1.5, 4, 1.5, 2.5}, {3, 3.25, 3, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    open();
    // A take whose camera file is gone: the merge fails, and the range stays for a second try.
    const QVariantMap take = confirmTake(1, 2, Qt::blue, c.start);
    QFile::remove(take.value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile());
    // Set after the confirmation has opened, since opening it may set the trimmer's times anew.
    setTrimEnd(c.trimEnd);
    accept();
    // A successful merge would have cleared the metadata and the range with it, so the failure is
    // what keeps it readable.
    const auto range = storedGridTimeRange();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->start.timescale(), 1'000'000'000);
    EXPECT_EQ(range->duration.timescale(), 1'000'000'000);
    EXPECT_DOUBLE_EQ(range->start.seconds(), c.rangeStart);
    EXPECT_DOUBLE_EQ(range->duration.seconds(), c.rangeDuration);
    closePresented();
  }
}

TEST_F(SBVocalyneEditorControllerTakeTest, AFailedMergeKeepsTheTakeExplainsTheErrorAndTakesInputAgain) {
  open();
  const QVariantMap take = confirmTake(2, 2, Qt::green);
  // Only the camera's file goes. The project still knows the take, so the merge starts and then
  // fails on its input.
  QFile::remove(take.value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile());
  accept();

  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "Error");
  EXPECT_EQ(alert()->message(), "An error occured, please try again");
  EXPECT_EQ(alertButtons(), QStringList({"OK"}));
  const auto failed = events("ApplyingMetaDataFailed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_TRUE(failed[0].properties.value("reason").toString().startsWith("merge video error"));
  EXPECT_TRUE(events("AppliedMetaData").empty());
  // Mode, selection and metadata stay as they were, so the user can press Accept again for the
  // same take.
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::RecordConfirmationMode);
  EXPECT_EQ(editorController->selectedRecordView(), cell(2).get());
  EXPECT_TRUE(editorController->metaRecordingData());
  EXPECT_TRUE(project->recordingMetadata());
  // The audio file has to survive a failed merge, as a second attempt needs it.
  EXPECT_TRUE(projecttest::exists(take.value(SBRecordingMetadata::audioURLKey).toUrl()));
  EXPECT_FALSE(cell(2)->isRecorded());
}

TEST_F(SBVocalyneEditorControllerTakeTest, ATakeThatStartsAtOrAfterTheTrimEndCannotBeAccepted) {
  open();
  // Start and trim end are both 4, the border case: nothing of the take would be left, so it is
  // refused just like a later start.
  confirmTake(3, 2, Qt::red, 4);
  setTrimEnd(4);
  editorController->didPressRecordGood();
  driver.finishAnimations();
  // The check comes before the merge, so input was not blocked, no event was sent and no range was
  // stored.
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "Trim Video");
  EXPECT_TRUE(events("ApplyingMetaData").empty());
  EXPECT_FALSE(storedGridTimeRange());
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::RecordConfirmationMode);
}

TEST_F(SBVocalyneEditorControllerTakeTest, RedoThrowsTheTakeAwayAndReopensTheCameraOnTheSameCell) {
  open();
  QVariantMap take = confirmTake(1, 2, Qt::red);
  // Stored metadata may name any file; only the project's own go.
  const QUrl outside = QUrl::fromLocalFile(home.path() + "/keep.m4a");
  projecttest::writeFile(outside);
  // The take now names an audio file outside the project's folder, and the editor is led through
  // its confirmation once more with this altered take.
  take.insert(SBRecordingMetadata::audioURLKey, outside);
  project->setRecordingMetadata(take);
  editorController->setUnfinishedRecordingDictionary(take);
  editorController->checkUnfinishedRecording();
  driver.waitFor([] { return !Application::shared().isIgnoringInteractionEvents(); }, 20);
  driver.finishAnimations();
  closePresented();

  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(QStringLiteral("Re-Record video")));
  settle();  // the take's files go once the project is saved without it
  EXPECT_FALSE(projecttest::exists(take.value(SBRecordingMetadata::videoURLKey).toUrl()));
  // The video inside the project folder is gone while this one stays: the place of a file, not its
  // mention in the metadata, decides whether it is deleted.
  EXPECT_TRUE(projecttest::exists(outside));
  EXPECT_FALSE(editorController->metaRecordingData());
  EXPECT_FALSE(project->recordingMetadata());
  EXPECT_EQ(editorController->videoPreviewView(), nullptr);
  ASSERT_EQ(camerasOpenedFor.size(), 1u);
  // The cell is carried over to the new recording without another tap.
  EXPECT_EQ(camerasOpenedFor.front(), cell(1).get());
  EXPECT_EQ(events("CancelRecordPreview").size(), 1u);
  // The change of mode may finish after the camera has opened, so it is waited for rather than
  // read at once.
  EXPECT_TRUE(
      driver.waitFor([&] { return editorController->currentMode() == SBVocalyneEditorController::CreateMode; }));
}

TEST_F(SBVocalyneEditorControllerTakeTest, TakeErrorsSpeakOfWhatWentWrongAndOfferHelpForLowResources) {
  using platform::media::mediaErrorDomain;
  const QString lowResources =
      "Your device is running low on resources, there might be too many apps are running in the background. Please "
      "close some of your backgrounds apps and perform a hard restart of your device. Press \"Learn More\" to get "
      "information on how to perform a hard restart";
  const QString generic = "An error occured, please try again";
  // The last two rows mark the borders: a media code without words of its own gets the general
  // message, and so does a code from the first group when it comes from another domain.
  const struct {
    QString domain;
    int code;
    QString message;
    QStringList buttons;
  } cases[] = {
      {mediaErrorDomain, -11800, lowResources, {"Learn More", "OK"}},
      {mediaErrorDomain, -11819, lowResources, {"Learn More", "OK"}},
      {mediaErrorDomain, -11821, lowResources, {"Learn More", "OK"}},
      {mediaErrorDomain, -11839, lowResources, {"Learn More", "OK"}},
      {mediaErrorDomain,
       -11807,
       "Your device's disk space is running low. Please free space to continue recording",
       {"OK"}},
      {mediaErrorDomain, -11847, "Something interrupted your recording session, please try again", {"OK"}},
      {mediaErrorDomain, -11820, generic, {"OK"}},
      {"SBRenderErrorDomain", -11821, generic, {"OK"}},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The lookup takes only a code and assumes the media domain. For -11821 it gives the message
    // about low resources, so it must not be asked about the row from the other domain.
    if (c.domain == mediaErrorDomain) {
      EXPECT_EQ(SBVocalyneEditorController::getErrorMessageForAVFoundationErrorDomainCode(c.code), c.message);
    }
    // The error is handed over directly, with no take or merge behind it, so the wording depends
    // on domain and code alone.
    editorController->showCameraRecordGoodErrorAlertWithError(platform::foundation::Error::make(c.domain, c.code, {}));
    driver.finishAnimations();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "Error");
    EXPECT_EQ(alert()->message(), c.message);
    EXPECT_EQ(alertButtons(), c.buttons);
    // Each alert is closed before the next error, so the checks do not read the one from the row
    // before.
    closePresented();
  }
}

}  // namespace
