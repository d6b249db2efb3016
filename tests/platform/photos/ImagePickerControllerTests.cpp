/*
 * Drives the image picker as a person would, tapping titles in a test window and checking what its
 * delegate is told. The fixture owns the window, the root controller that presents the picker, and
 * the recorder that collects picks and cancellations. Library tests write their pictures before
 * presenting; camera tests select the synthetic source and move a null audio device forward by
 * hand. Animations are finished between steps so that the next tap meets the settled screen.
 */
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/capture/CaptureAuthorization.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Window.h"
#include "tests/support/PhotoLibraryFixtures.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using namespace platform::photos;
using platform::capture::CaptureMediaType;
using CameraAccess = platform::capture::AuthorizationStatus;
namespace CaptureAuthorization = platform::capture::CaptureAuthorization;
using platform::ui::Animator;
using platform::ui::TestDriver;

namespace {

// Keeps copies of the results, so tests can inspect them after the callback has returned. Entries
// pile up until a test clears them.
class PickRecorder : public ImagePickerControllerDelegate {
 public:
  void imagePickerControllerDidFinishPicking(ImagePickerController&, const ImagePickerResult& result) override {
    picked.push_back(result);
  }
  void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancelled; }
  std::vector<ImagePickerResult> picked;
  int cancelled = 0;
};

class ImagePickerControllerTest : public testsupport::PhotoLibraryTest {
 protected:
  // The base fixture is set up first, then the window gets its root and is shown, so present()
  // finds a visible window in each test.
  void SetUp() override {
    PhotoLibraryTest::SetUp();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // The capture source is set through a static call and outlives the test, so it is put back for
    // tests that did not choose one.
    platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Automatic);
    PhotoLibraryTest::TearDown();
  }
  // Source, editing and delegate are set before the picker is presented. The delegate is passed as
  // a plain pointer to the fixture's recorder. Callers may drop the returned pointer: the picker
  // stays on screen and can still be tapped.
  std::shared_ptr<ImagePickerController> present(ImagePickerController::SourceType source, bool editing) {
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(editing);
    picker->setDelegate(&recorder);
    root->present(picker, false);
    Animator::shared().finishAll();
    return picker;
  }
  // Has to stay declared above driver, whose initializer dereferences it; members are initialized
  // in the order of their declaration.
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
  TestDriver driver{*window};
  PickRecorder recorder;
};
}  // namespace

TEST_F(ImagePickerControllerTest, ALibraryPictureIsConfirmedAndCutToItsSquareMiddle) {
  writePicture(QStringLiteral("Pictures/wide.png"), {90, 60}, Qt::red);
  QImage halves(60, 90, QImage::Format_RGB32);  // tall: blue on top, green below
  // A new QImage holds uninitialized pixels, so the whole picture is filled before the lower half,
  // rows 45 to 89, is painted over.
  halves.fill(Qt::blue);
  for (int y = 45; y < 90; ++y)
    for (int x = 0; x < 60; ++x) halves.setPixelColor(x, y, Qt::green);
  // Saved before the picker is presented, so the library already holds it when the list is built.
  ASSERT_TRUE(halves.save(pathOf(QStringLiteral("Pictures/tall.png"))));
  present(ImagePickerController::SourceType::PhotoLibrary, true);

  // Pictures are found by file name without extension; "tall" picks this one out from "wide".
  ASSERT_TRUE(driver.tap(QStringLiteral("tall")));
  Animator::shared().finishAll();
  EXPECT_TRUE(recorder.picked.empty()) << "editing waits for the person to confirm";
  ASSERT_TRUE(driver.tap(QStringLiteral("Choose")));
  // Checked with ASSERT because the next line takes the first element.
  ASSERT_EQ(recorder.picked.size(), 1u);
  const ImagePickerResult& result = recorder.picked[0];
  // The original comes back whole; only the edited image is cut.
  EXPECT_EQ(result.originalImage.bitmap().size(), QSize(60, 90));
  const QImage square = result.editedImage.bitmap();
  ASSERT_EQ(square.size(), QSize(60, 60));
  // The square's side is the shorter one, 60, and (90 - 60) / 2 = 15 rows go from the top. Row 10
  // of the square is then row 25 of the picture, above the split at 45, and row 50 is row 65,
  // below it.
  EXPECT_EQ(square.pixelColor(30, 10), QColor(Qt::blue)) << "cut from the middle: rows 15 to 75";
  EXPECT_EQ(square.pixelColor(30, 50), QColor(Qt::green));
}

TEST_F(ImagePickerControllerTest, WithoutEditingAPictureComesBackAtOnceAndCancelEndsThePicker) {
  writePicture(QStringLiteral("Pictures/only.png"), {40, 30}, Qt::red);
  present(ImagePickerController::SourceType::PhotoLibrary, false);
  ASSERT_TRUE(driver.tap(QStringLiteral("only")));
  // No confirmation step and no run loop in between: the pick has to reach the delegate during the
  // tap itself.
  ASSERT_EQ(recorder.picked.size(), 1u);
  EXPECT_TRUE(recorder.picked[0].editedImage.isNull());
  // PNG is lossless, so the colour can be compared exactly.
  EXPECT_EQ(recorder.picked[0].originalImage.bitmap().pixelColor(5, 5), QColor(Qt::red));
  // The picker is still up after a pick, so Cancel can be tapped and is reported separately.
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  EXPECT_EQ(recorder.cancelled, 1);
}

// A library with no pictures says so in place of a blank page; one the person refused
// says why, with the way to the settings.
TEST_F(ImagePickerControllerTest, AnEmptyLibrarySaysItHasNoPhotosAndARefusedOneSaysWhy) {
  const struct {
    const char* name;
    AuthorizationStatus access;
    const char* said;
    bool settings;
  } cases[] = {
      {"empty", AuthorizationStatus::Authorized, "No Photos", false},
      {"refused", AuthorizationStatus::Denied,
       "There is no access to your photos. Allow it in the settings to choose a picture.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Access is set before the shared library is reset, so the library the picker uses next starts
    // out under this case's access.
    setAuthorization(c.access);
    PhotoLibrary::resetShared();
    present(ImagePickerController::SourceType::PhotoLibrary, false);
    // Lays the window out first, as visibility depends on where the views end up.
    window->layoutIfNeeded();
    const auto* notice = driver.find(QString::fromUtf8(c.said));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(driver.isVisible(*notice));
    const auto* settings = driver.find(QStringLiteral("Open Settings"));
    // A button that does not exist and one that is hidden both count as not offered; the null
    // check also guards the visibility call.
    EXPECT_EQ(settings && driver.isVisible(*settings), c.settings);
    // Takes this case's picker down so the next search cannot find its notice.
    root->dismiss(false);
    Animator::shared().finishAll();
  }
}

TEST_F(ImagePickerControllerTest, TheCameraTakesAStillOfWhatItShows) {
  using platform::capture::CaptureDeviceDiscovery::Source;
  platform::capture::CaptureDeviceDiscovery::setSource(Source::Synthetic);
  const auto device = std::make_shared<platform::audio::NullAudioDevice>();
  platform::audio::AudioSession::setDevice(device);
  // Asked after the synthetic source is chosen, so the answer does not depend on a real camera in
  // the machine.
  ASSERT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
  // Leave is granted beforehand, which keeps the permission prompt out of this test.
  CaptureAuthorization::setStatus(CaptureMediaType::Video, CameraAccess::Authorized);
  present(ImagePickerController::SourceType::Camera, true);
  device->advance(0.2);
  ASSERT_TRUE(driver.tap(QStringLiteral("Take Photo")));
  Animator::shared().finishAll();
  ASSERT_TRUE(driver.tap(QStringLiteral("Choose")));
  ASSERT_EQ(recorder.picked.size(), 1u);
  const QImage still = recorder.picked[0].originalImage.bitmap();
  ASSERT_FALSE(still.isNull());
  const QImage square = recorder.picked[0].editedImage.bitmap();
  EXPECT_EQ(square.width(), square.height());
  // The side is derived from the still itself, so the test assumes nothing about the camera's
  // frame size.
  EXPECT_EQ(square.height(), std::min(still.width(), still.height()));
}

// The camera waits for the person's leave, asked once; a refusal is told and shows no picture.
TEST_F(ImagePickerControllerTest, TheCameraRunsOnlyWithLeaveAskedOnce) {
  using platform::capture::CaptureDeviceDiscovery::Source;
  platform::capture::CaptureDeviceDiscovery::setSource(Source::Synthetic);
  const auto device = std::make_shared<platform::audio::NullAudioDevice>();
  platform::audio::AudioSession::setDevice(device);
  for (const bool allow : {false, true}) {
    // Back to undecided for each answer; otherwise the refusal from the first pass would settle
    // the second.
    CaptureAuthorization::setStatus(CaptureMediaType::Video, CameraAccess::NotDetermined);
    int asked = 0;
    // The prompt answers at once, inside the call. It refers to this pass's asked and allow, so
    // each pass installs its own and the last one is removed after the loop.
    CaptureAuthorization::setPrompt([&](CaptureMediaType type, std::function<void(bool)> answer) {
      EXPECT_EQ(type, CaptureMediaType::Video);
      ++asked;
      answer(allow);
    });
    // The second opening finds the status already decided and must not prompt again, which is why
    // asked is counted across both.
    for (int opened = 0; opened < 2; ++opened) {
      const auto picker = present(ImagePickerController::SourceType::Camera, false);
      testsupport::runLoopFor(0.1);
      device->advance(0.2);
      // The tap has to land even after a refusal; what differs is that no picture reaches the
      // delegate.
      ASSERT_TRUE(driver.tap(QStringLiteral("Take Photo")));
      EXPECT_EQ(recorder.picked.size(), allow ? 1u : 0u) << "a picture only with leave";
      EXPECT_EQ(driver.find(QStringLiteral("Open Settings")) != nullptr, !allow) << "a refusal is told";
      // Emptied so that each opening is judged by its own pick: one with leave, none without.
      recorder.picked.clear();
      root->dismiss(false);
    }
    EXPECT_EQ(asked, 1) << "asked once, the answer kept";
    EXPECT_EQ(CaptureAuthorization::status(CaptureMediaType::Video),
              allow ? CameraAccess::Authorized : CameraAccess::Denied);
  }
  CaptureAuthorization::setPrompt({});
}

TEST_F(ImagePickerControllerTest, MoveAndScaleKeepsChooseInsideTheWindowAtEverySize) {
  writePicture(QStringLiteral("Pictures/only.png"), {90, 60}, Qt::red);
  // The text may be found in a view inside the button, so the search climbs to the enclosing
  // Button. A frame is expressed in the superview's coordinates, hence the conversion from there
  // to the window. If no button is found the rectangle is empty, which the ASSERT in the loop
  // catches.
  const auto chooseInWindow = [&] {
    window->layoutIfNeeded();
    platform::ui::View* choose = driver.findByText(QStringLiteral("Choose"));
    while (choose && !dynamic_cast<platform::ui::Button*>(choose)) choose = choose->superview();
    return choose ? choose->superview()->convertRect(choose->frame(), window.get()) : QRectF();
  };
  for (const QSizeF size :
       {QSizeF(320, 480), QSizeF(375, 667), QSizeF(414, 896), QSizeF(667, 375), QSizeF(768, 1024)}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    // The window takes its size before the picker is presented, so these passes check a fresh
    // layout; turning an open picker is checked after the loop.
    window->transitionToSize(size);
    Animator::shared().finishAll();
    const auto picker = present(ImagePickerController::SourceType::PhotoLibrary, true);
    ASSERT_TRUE(driver.tap(QStringLiteral("only")));
    Animator::shared().finishAll();
    const QRectF choose = chooseInWindow();
    ASSERT_FALSE(choose.isEmpty());
    EXPECT_TRUE(window->bounds().contains(choose)) << "at " << choose.x() << "," << choose.y();
    // Together with the width below this pins the button exactly: in a 320x480 window it spans all
    // 320 and ends at 480.
    EXPECT_DOUBLE_EQ(choose.bottom(), window->bounds().bottom()) << "at the window's bottom edge";
    EXPECT_DOUBLE_EQ(choose.width(), size.width());
    // Screenshots are an optional extra, written only if the environment variable names a folder;
    // the checks do not depend on them.
    if (const QString shots = qEnvironmentVariable("VOCALYNE_SHOTS_DIR"); !shots.isEmpty()) {
      driver.saveScreenshot(
          QStringLiteral("%1/move-and-scale-%2x%3.png").arg(shots).arg(size.width()).arg(size.height()));
    }
    // Dismissed without choosing, so the next size starts again from the list and no pick is
    // recorded in the loop.
    picker->dismiss(false);
    Animator::shared().finishAll();
  }
  // Turned while the step shows.
  window->transitionToSize({375, 667});
  Animator::shared().finishAll();
  present(ImagePickerController::SourceType::PhotoLibrary, true);
  ASSERT_TRUE(driver.tap(QStringLiteral("only")));
  Animator::shared().finishAll();
  // Width and height change places while the confirmation step is open, so its layout has to
  // follow the window and not keep the positions it was opened with.
  window->transitionToSize({667, 375});
  Animator::shared().finishAll();
  EXPECT_TRUE(window->bounds().contains(chooseInWindow()));
  ASSERT_TRUE(driver.tap(QStringLiteral("Choose")));
  // The passes above never tapped Choose, so this pick is the only one, and it shows that the
  // button still works after the turn.
  EXPECT_EQ(recorder.picked.size(), 1u);
}
