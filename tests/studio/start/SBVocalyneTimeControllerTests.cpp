/*
 * Drives the screen where a recording length is chosen and checks what reaches the shared
 * settings, the working project and the analytics records. Tests set the stored lengths first,
 * call open() to put a new screen in the window, then act on it either through its delegate
 * methods or by label through the driver. Lengths are whole or fractional seconds in two settings,
 * the recording interval and the custom interval, and many expectations turn on how those two
 * agree.
 */
#include "platform/ui/render/Renderer.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/start/SBVocalyneTimeController.h"
#include "studio/start/SBVocalyneTimeView.h"
#include "tests/studio/start/StartScreenTestSupport.h"
#include "tests/support/ImageProbe.h"

using namespace platform::ui;
using projecttest::classicGridWithCells;

namespace {

// The tip test matches this label exactly, so a change of wording in the screen has to be made
// here too or no tip is found.
const QString tipAccessibilityLabel = QStringLiteral(
    "Helpful Tip,You should record for the full duration.,The app will stop recording once the time limit is reached");

class SBVocalyneTimeControllerTest : public starttest::StartScreenTest {
 protected:
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  std::shared_ptr<SBVocalyneTimeController> screen;

  // The frame is handed over before show() lays the screen out. Calling open() again replaces both
  // screen and navigation, which is how a test sees the screen start from settings changed since.
  void open(const QVariantMap& frame = classicGridWithCells(4)) {
    screen = SBVocalyneTimeController::create();
    screen->setFrameDictionary(frame);
    show(screen);
  }
  // Needs open() first, and has to be asked again after another open(), since it reads through the
  // current screen.
  PickerView& picker() { return screen->timeSelectionView().timePickerView(); }
  // Turns one wheel as the user would; the other stays where it is.
  void turn(int component, int row) {
    // The wheel is moved before the screen is told, so a handler that reads both wheels finds the
    // new position. Note that turn() takes the component first, while these two calls take the row
    // first.
    picker().selectRow(row, component, false);
    screen->didSelectRow(picker(), row, component);
  }
  // Calls the table's delegate method directly, so the row need not be in sight; tests that care
  // about position tap through the driver instead.
  void tapRow(int row) { screen->didSelectRow(screen->timeSelectionView().timeTableView(), IndexPath{0, row}); }
};

// An empty row means that no row is checked. A length of 205 is checked on row 5 when the custom
// length is also 205, but on none when the custom length is 60.
TEST_F(SBVocalyneTimeControllerTest, TheStoredLengthDecidesWhichRowIsChecked) {
  struct Case {
    double length;
    double custom;
    std::optional<int> row;
  };
  const Case cases[] = {
      {15.0, 60, 0},   // the first use
      {15.9, 60, 0},   // rounded down
      {600, 60, 4},    //
      {6.5, 6.5, {}},  // a length no row offers
      {205, 205, 5},   // 3:25 from the picker
      {205, 60, {}},   // a stale custom length
  };
  open();
  // One open screen serves all the cases, so checkedRow() has to follow the settings as they are
  // now, not as they were at opening.
  for (const Case& c : cases) {
    settings.setRecordingInterval(c.length);
    settings.setCustomTimeInterval(c.custom);
    EXPECT_EQ(screen->checkedRow(), c.row) << c.length << " / " << c.custom;
  }
  // Reopened so that the cells are built from the stored 15 seconds; the check is then looked for
  // on the cell itself, as its accessory view.
  settings.setRecordingInterval(15);
  open();
  View* first = driver.findByLabel(QStringLiteral("15 seconds"));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(static_cast<TableViewCell*>(first)->accessoryView(), nullptr);
}

TEST_F(SBVocalyneTimeControllerTest, TheCustomRowOpensThePickerAtTheStoredCustomLengthAndClosesIt) {
  // 125 seconds is 2 minutes 5 seconds, hence wheel rows 2 and 5. Opening the picker also makes
  // the custom length the recording length, and closing it keeps that.
  settings.setCustomTimeInterval(125);
  open();
  tapRow(SBVocalyneTimeController::customRow);
  EXPECT_TRUE(screen->isPickerShown());
  EXPECT_EQ(picker().selectedRow(0), 2);
  EXPECT_EQ(picker().selectedRow(1), 5);
  EXPECT_EQ(settings.recordingInterval(), 125);
  EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), QStringLiteral("DONE"));
  tapRow(SBVocalyneTimeController::customRow);
  EXPECT_FALSE(screen->isPickerShown());
  EXPECT_EQ(settings.recordingInterval(), 125);
  EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), QStringLiteral("NEXT"));
}

TEST_F(SBVocalyneTimeControllerTest, OnAWideWindowThePickerLeavesTheRowsAndTheCustomRowInSight) {
  window->transitionToSize({667, 375});
  open();
  ASSERT_TRUE(driver.tap(SBVocalyneTimeController::customRowLabel()));
  driver.finishAnimations();
  window->layoutIfNeeded();
  const PickerView& wheels = picker();
  ASSERT_TRUE(driver.isVisible(wheels));
  // Converting to a null view gives window coordinates, which lets rectangles from different parts
  // of the view tree be compared.
  const QRectF shownPicker = wheels.convertRect(wheels.bounds(), nullptr);
  const TableView& list = screen->timeSelectionView().timeTableView();
  // What shows of a row is what the list does not clip away.
  const auto shownPart = [&](const View& row) {
    return row.convertRect(row.bounds(), nullptr) & list.convertRect(list.bounds(), nullptr);
  };
  for (View* row : driver.findAll([](const View& view) { return dynamic_cast<const TableViewCell*>(&view); })) {
    if (!driver.isVisible(*row)) continue;
    // Rectangles that merely share an edge do not intersect, so a row may end exactly where the
    // picker begins. A row clipped away entirely leaves an empty rectangle and passes.
    EXPECT_FALSE(shownPart(*row).intersects(shownPicker)) << row->accessibilityLabel().toStdString();
  }
  View* custom = driver.findByLabel(SBVocalyneTimeController::customRowLabel());
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(shownPart(*custom).size(), custom->bounds().size()) << "the custom row is wholly in sight";
}

TEST_F(SBVocalyneTimeControllerTest, TheTipsTextIsWhollyInTheWindowInEitherOrientation) {
  for (const QSizeF& size : {QSizeF(375, 667), QSizeF(667, 375)}) {
    const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(name.toStdString());
    window->transitionToSize(size);
    open();
    driver.finishAnimations();
    window->layoutIfNeeded();
    const auto shownTips = driver.findAll(
        [](const View& view) { return view.accessibilityLabel() == tipAccessibilityLabel && !view.isHidden(); });
    ASSERT_EQ(shownTips.size(), 1u) << "one tip, in the list or beside it";
    View& tip = *shownTips.front();
    // The text's pixels as the tip draws them alone, against those the window shows in its place.
    const auto lit = [](const QColor& pixel) { return pixel.alpha() > 128 && qGray(pixel.rgb()) > 100; };
    // Drawing the tip by itself gives the count of light pixels to expect when nothing clips or
    // covers it.
    const int drawn = testsupport::countWhere(Renderer::image(tip), lit);
    // Without this floor a tip that drew nothing would pass, since zero pixels shown is at least
    // nine tenths of zero.
    ASSERT_GT(drawn, 300) << "the tip has its three lines";
    const QImage shown = driver.screenshot();
    // Rounded outwards to whole pixels, then cut to the window, so text beyond the edge is missing
    // from the count. With 400 pixels drawn, at least 360 must show.
    const QRect place = tip.convertRect(tip.bounds(), nullptr).toAlignedRect() & shown.rect();
    EXPECT_GE(testsupport::countWhere(shown.copy(place), lit), drawn * 0.9);
  }
}

// The wheels can stand at 10:25, which is 625 seconds, or at 0:03; the stored length is then held
// to 600 or 6, and the seconds wheel moves to match it.
TEST_F(SBVocalyneTimeControllerTest, TheWheelsNeverStoreALengthOutsideSixSecondsToTenMinutes) {
  struct Case {
    const char* name;
    int minutes, seconds;  // where the wheels stand
    int component, row;    // the turn
    double length;
    int secondsAfter;
  };
  const Case cases[] = {
      {"3:25 turned to 10 minutes", 3, 25, 0, 10, 600, 0},
      {"seconds turned up at 10 minutes", 10, 0, 1, 30, 600, 0},
      {"minutes turned to 0 at 0 seconds", 1, 0, 0, 0, 6, 6},
      {"seconds turned to 0 at 0 minutes", 0, 20, 1, 0, 6, 6},
      {"seconds turned to 3 at 0 minutes", 0, 20, 1, 3, 6, 6},
      {"minutes turned to 0 at 3 seconds", 1, 3, 0, 0, 6, 6},
      {"seconds turned to 6 at 0 minutes", 0, 20, 1, 6, 6, 6},
      {"an ordinary turn", 2, 0, 1, 45, 165, 45},
  };
  open();
  tapRow(SBVocalyneTimeController::customRow);
  for (const Case& c : cases) {
    // Both wheels are placed without telling the screen, so each case starts from its own position
    // and only the turn is reported.
    picker().selectRow(c.minutes, 0, false);
    picker().selectRow(c.seconds, 1, false);
    turn(c.component, c.row);
    EXPECT_EQ(settings.recordingInterval(), c.length) << c.name;
    EXPECT_EQ(settings.customTimeInterval(), c.length) << c.name;
    EXPECT_EQ(picker().selectedRow(1), c.secondsAfter) << c.name;
  }
}

// A take or a reopened project sets the studio's length for its own project; the next
// new project offers again what the person chose here, never chosen the first length.
TEST_F(SBVocalyneTimeControllerTest, TheNextProjectOffersTheLengthsChosenHereAgain) {
  // Overwrites both lengths as a take would, so whatever restoreChosenLength() brings back must
  // have been kept apart from these two settings.
  const auto afterATakeOf = [&](double seconds) {
    settings.setRecordingInterval(seconds);
    settings.setCustomTimeInterval(seconds);
    SBVocalyneTimeController::restoreChosenLength();
  };
  afterATakeOf(8.4);
  EXPECT_EQ(settings.recordingInterval(), 15) << "never chosen";
  EXPECT_EQ(settings.customTimeInterval(), 60);

  open();
  tapRow(1);  // 30 seconds
  afterATakeOf(16.2);
  EXPECT_EQ(settings.recordingInterval(), 30);
  EXPECT_EQ(settings.customTimeInterval(), 60);

  // The picker opens at 1:00 from the custom 60; the turns make it 2:00 and then 2:45, which is
  // 165 seconds. The custom row being checked after reopening shows that the custom length came
  // back as well.
  tapRow(SBVocalyneTimeController::customRow);
  turn(0, 2);
  turn(1, 45);
  afterATakeOf(6.1);
  EXPECT_EQ(settings.recordingInterval(), 165);
  open();
  EXPECT_EQ(screen->checkedRow(), SBVocalyneTimeController::customRow);
  EXPECT_NE(driver.findByLabel(QStringLiteral("Custom Time: 2 min 45 sec (Max 10 min)")), nullptr)
      << "the custom row shows the length it holds";
}

TEST_F(SBVocalyneTimeControllerTest, NextCreatesTheProjectReportsItAndOpensTheEditor) {
  const QVariantMap frame = classicGridWithCells(6);
  // The fraction separates two uses of the length: the project keeps 45.9, while the event reports
  // 45. The count of 4 must appear as 5 in the setting, the event and the user property.
  settings.setRecordingInterval(45.9);
  settings.setStartProjectCount(4);
  open(frame);
  ASSERT_TRUE(driver.tap(QStringLiteral("NEXT")));
  driver.finishAnimations();

  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->frameID(), frame.value("identifier").toString());
  EXPECT_NEAR(project->duration(), 45.9, 1e-5);
  EXPECT_EQ(settings.startProjectCount(), 5u);
  const auto started = events(QStringLiteral("Start Project"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started.front().properties, (QVariantMap{{"StartedCount", 5},
                                                     {"GridPattern", frame.value("identifier")},
                                                     {"Spots", 6},
                                                     {"Duration", 45},
                                                     {"Collaborative", false},
                                                     {"isImport", false}}));
  EXPECT_EQ(platform::services::AnalyticsClient::sharedInstance().userProperties().value("projectsStarted"), 5);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->frame, frame);
}

TEST_F(SBVocalyneTimeControllerTest, ASecondNextReplacesTheWorkingProject) {
  open(classicGridWithCells(4));
  screen->didSelectNext();
  settle();
  // Goes back from the editor to the same screen object, so the second call meets a working
  // project that already exists. One project remains, with a clip for each of the four cells, yet
  // both starts are counted.
  navigation->popViewController(false);
  screen->didSelectNext();
  settle();
  EXPECT_EQ(SBAsset::URLForMediaProjects().size(), 1);
  const auto reopened = relaunch();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->sortedClips().size(), 4);
  EXPECT_EQ(settings.startProjectCount(), 2u);
}

}  // namespace
