/*
 * Drives the background audio screen as a user would, from the Select sheet through the
 * shared-folder list or the music picker to the preview, and checks what ends up in the folder and
 * in the song dictionary. Choosing Use reaches the screen as a notification, so the fixture posts
 * one with the preview as its sender. Imports finish later, and tests wait for the progress view,
 * the dictionary or an alert. Several tests also put guide-song files beside the background audio
 * to show that the two are kept apart.
 */
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/MediaPickerController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBVocalyneiTunesFileSharingView.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioController.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioView.h"
#include "tests/studio/songs/SharedFolderTestSupport.h"
#include "tests/support/AudioFiles.h"

#include <gtest/gtest.h>

using namespace platform::ui;
namespace Keys = SBMusicSongKeys;

namespace {

class EditorStandIn : public SBVocalyneEditorBackgroundAudioControllerDelegate {
 public:
  void sbVocalyneEditorBackgroundAudioControllerDidFinish(ViewController&) override { ++finished; }
  int finished = 0;
};

class SBVocalyneEditorBackgroundAudioControllerTest : public songstest::SharedFolderTest {
 protected:
  void SetUp() override {
    SharedFolderTest::SetUp();
    screen->setAudioDelegate(editor);
    present(navigation);
  }

  SBVocalyneEditorBackgroundAudioView& screenView() { return screen->backgroundAudioView(); }
  // The screen on top of the ones this screen presented.
  ViewController* topPresented() const {
    // Follows the chain of presented controllers to its end; with nothing presented, the
    // navigation controller itself is the result.
    ViewController* top = navigation.get();
    while (top->presentedViewController()) top = top->presentedViewController();
    return top;
  }
  template <typename Screen>
  Screen* firstScreenOf(ViewController* shown) const {
    // A screen may be shown bare or inside a navigation stack. For a stack it is the first
    // controller that counts, not the one on top. A null `shown` gives null, since dynamic_cast
    // passes null through, so callers can hand over whatever is presented.
    auto* stack = dynamic_cast<NavigationController*>(shown);
    if (stack && !stack->viewControllers().empty())
      return dynamic_cast<Screen*>(stack->viewControllers().front().get());
    return dynamic_cast<Screen*>(shown);
  }
  // Select, then "iTunes File Sharing": the list over the screen.
  SBVocalyneiTunesFileSharingController* openSharedFolder() {
    EXPECT_TRUE(tap("Select"));
    EXPECT_TRUE(tap("iTunes File Sharing"));
    return firstScreenOf<SBVocalyneiTunesFileSharingController>(navigation->presentedViewController());
  }
  // Opens the list, chooses the shared file `name` and returns its preview.
  SBMusicPreviewSongController* previewSharedFile(const QString& name) {
    SBVocalyneiTunesFileSharingController* list = openSharedFolder();
    if (!list) return nullptr;
    // The index in fileArray() serves as the row number, because the table shows the files in that
    // order.
    TableViewCell* cell =
        list->iTunesView().iTunesFileTableView().cellForRow({0, int(list->fileArray().indexOf(name))});
    if (!cell) return nullptr;
    driver.tap(*cell);
    settle();
    return firstScreenOf<SBMusicPreviewSongController>(topPresented());
  }
  // A short tone in MP3 at `name` below the shared folder; returns its bytes.
  QByteArray putSong(const QString& name, double frequency = 440) const {
    // The frequency is there to make two songs differ in their bytes, so that a test can tell
    // which one was stored.
    testsupport::writeMp3File(shared(name), 0.3, frequency);
    return contents(shared(name));
  }
  // What Use in the preview does.
  static void use(SBMusicPreviewSongController& preview) {
    // The sender has to be the open preview, since the screen ignores requests that come from
    // elsewhere.
    SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, &preview, preview.musicDictionary());
  }
  // Imports the shared file `name` through the list and the preview.
  void importShared(const QString& name) {
    SBMusicPreviewSongController* preview = previewSharedFile(name);
    ASSERT_NE(preview, nullptr) << name.toStdString();
    use(*preview);
    settle();
    // The progress view is hidden before an import as well, so settling first gives the request
    // time to take effect. The end of the wait does not tell success from failure; callers look at
    // the dictionary or the file.
    ASSERT_TRUE(driver.waitFor([&] { return !screenView().isProgressViewShown(); }));
    settle();
  }

  std::shared_ptr<EditorStandIn> editor = std::make_shared<EditorStandIn>();
  std::shared_ptr<SBVocalyneEditorBackgroundAudioController> screen =
      SBVocalyneEditorBackgroundAudioController::create();
  std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(screen);
};

}  // namespace

TEST(SBVocalyneEditorBackgroundAudioController, TellsImportableAudioByItsExtension) {
  // Upper case is accepted, and "aiff" passes while "aif" does not. What counts is the extension
  // of the last path component: the dot in "/share/a.b/song.wav" does no harm, and
  // "/share/a.mp3/song" has no extension although its folder does.
  const struct {
    const char* file;
    bool importable;
  } cases[] = {
      {"/share/song.MP3", true},     {"/share/song.M4A", true},    {"/share/song.aiff", true},
      {"/share/a.b/song.wav", true}, {"/share/song.aif", false},   {"/share/song.flac", false},
      {"/share/song", false},        {"/share/a.mp3/song", false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(SBVocalyneEditorBackgroundAudioController::handleImportAudioURL(QUrl::fromLocalFile(test.file)),
              test.importable)
        << test.file;
  }
}

TEST_F(SBVocalyneEditorBackgroundAudioControllerTest, ASharedFileIsCopiedUnderItsOwnNameAndClosingStoresNothing) {
  // Names that belong to the guide song, which lives in the same folder. Each file gets contents
  // of its own, so an overwritten or swapped one would show.
  const QString guideFiles[] = {"SBSongAudio.m4a", "SBSongAudio.caf", "SBSongThumb.png"};
  for (const QString& name : guideFiles) putShared(name, "guide song " + name.toUtf8());
  const QByteArray song = putSong("song.mp3");
  // Touching the settings first puts anything their first use writes ahead of the snapshot, which
  // is then compared byte for byte at the end.
  SBVocalyneSettings::sharedSettings();
  const QByteArray settingsBefore = contents(platform::foundation::UserDefaults::standard().filePath());

  EXPECT_EQ(screen->title(), "BACKGROUND AUDIO");
  EXPECT_EQ(screenView().songLabel().text(), "Please select an audio file");
  EXPECT_EQ(screenView().startLabel().text(), "00:00");
  SBMusicPreviewSongController* preview = previewSharedFile("song.mp3");
  ASSERT_NE(preview, nullptr);
  use(*preview);
  ASSERT_TRUE(driver.waitFor([&] { return screen->musicDictionary().contains(Keys::songDataURL); }));
  settle();

  const QUrl stored = screen->musicDictionary().value(Keys::songDataURL).toUrl();
  // The copy gets this fixed name although the source is an MP3, so the extension says nothing
  // about the format inside.
  EXPECT_EQ(stored, QUrl::fromLocalFile(shared("SBBackgroundAudio.m4a")));
  EXPECT_EQ(contents(stored.toLocalFile()), song) << "copied byte for byte, not converted";
  for (const QString& name : guideFiles) {
    EXPECT_EQ(contents(shared(name)), "guide song " + name.toUtf8()) << name.toStdString();
  }
  EXPECT_FALSE(screenView().isProgressViewShown());
  EXPECT_EQ(screenView().songLabel().text(), "Please select an audio file");
  EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the list and the preview close";

  screen->didPressDoneButton();
  EXPECT_EQ(editor->finished, 1);
  EXPECT_EQ(contents(platform::foundation::UserDefaults::standard().filePath()), settingsBefore)
      << "no setting changes";
}

TEST_F(SBVocalyneEditorBackgroundAudioControllerTest, AFailedCopyIsReportedAndThePreviousSongKept) {
  const QByteArray first = putSong("first.mp3", 440);
  // At 880 Hz its bytes differ from those of the first song, which the last check relies on.
  putSong("second.mp3", 880);
  importShared("first.mp3");
  const QVariantMap previous = screen->musicDictionary();
  ASSERT_TRUE(previous.contains(Keys::songDataURL));

  SBMusicPreviewSongController* preview = previewSharedFile("second.mp3");
  ASSERT_NE(preview, nullptr);
  // Removed once the preview is open, so the choice itself succeeds and it is the copy that finds
  // no source.
  ASSERT_TRUE(QFile::remove(shared("second.mp3")));
  use(*preview);
  ASSERT_TRUE(driver.waitFor([&] { return shownAlert() != nullptr; }));
  settle();
  AlertController* alert = shownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Error");
  EXPECT_EQ(alert->message(), "There was an error importing the song, please try again");
  EXPECT_FALSE(screenView().isProgressViewShown());
  // The old dictionary and the old file must both survive: an import that cleared the target
  // before it could read the source would fail here.
  EXPECT_EQ(screen->musicDictionary(), previous);
  EXPECT_EQ(contents(shared("SBBackgroundAudio.m4a")), first);
}

TEST_F(SBVocalyneEditorBackgroundAudioControllerTest, OnlyItsOwnPicksThatCarryAFileAreImported) {
  putSong("song.mp3");
  SBMusicPreviewSongController* preview = previewSharedFile("song.mp3");
  ASSERT_NE(preview, nullptr);
  // Taken from a real preview, so it would be accepted as it is. Each of the three posts below
  // spoils one thing: the sender, the file URL, or the kind of notification.
  const QVariantMap request = preview->musicDictionary();
  QVariantMap withoutFile = request;
  withoutFile.remove(Keys::fileURL);
  const auto stranger = std::make_shared<SBMusicPreviewSongController>();

  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, stranger.get(), request);
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, preview, withoutFile);
  SBMusicSongDictionary::post(SBMusicDidRequestTagNotification, preview, request);
  settle();
  EXPECT_FALSE(screenView().isProgressViewShown());
  EXPECT_TRUE(screen->musicDictionary().isEmpty());
  EXPECT_FALSE(QFile::exists(shared("SBBackgroundAudio.m4a")));
  // Compares pointers, so a preview closed and opened again would not pass.
  EXPECT_EQ(firstScreenOf<SBMusicPreviewSongController>(topPresented()), preview) << "the preview stays open";
}

TEST_F(SBVocalyneEditorBackgroundAudioControllerTest, DeleteAfterConfirmingRemovesItsFilesAndCancelKeepsThem) {
  putShared("SBSongAudio.m4a", "guide");
  putSong("song.mp3");
  importShared("song.mp3");
  ASSERT_TRUE(QFile::exists(shared("SBBackgroundAudio.m4a")));

  const struct {
    const char* button;
    // Cancel has to come first, as after Delete there would be nothing left for it to keep.
    bool removed;
  } choices[] = {{"Cancel", false}, {"Delete", true}};
  for (const auto& choice : choices) {
    driver.tap(screenView().deleteButton());
    settle();
    AlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "Are you sure you want to remove this background audio?");
    ASSERT_TRUE(tap(choice.button)) << choice.button;
    EXPECT_EQ(screen->musicDictionary().isEmpty(), choice.removed) << choice.button;
    EXPECT_EQ(QFile::exists(shared("SBBackgroundAudio.m4a")), !choice.removed) << choice.button;
  }
  // Deleting the background audio must not reach the guide song's file in the same folder.
  EXPECT_EQ(contents(shared("SBSongAudio.m4a")), "guide");
}

TEST_F(SBVocalyneEditorBackgroundAudioControllerTest, ALibrarySongWithoutAFileIsRefusedAndOneWithAFilePreviewed) {
  ASSERT_TRUE(tap("Select"));
  ASSERT_TRUE(tap("My Music"));
  auto* picker = dynamic_cast<platform::photos::MediaPickerController*>(navigation->presentedViewController());
  ASSERT_NE(picker, nullptr);

  // Has no asset URL, so there is nothing to preview or import.
  platform::photos::MusicItem cloud;
  cloud.title = "Far away";
  cloud.isCloudItem = true;
  // Calls the delegate method directly instead of choosing in the picker, which leaves the picker
  // open as the presenter of what follows.
  screen->mediaPickerDidPickMediaItems(*picker, {cloud});
  settle();
  AlertController* alert = shownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Song Unavailable");
  // The alert sits on the picker and not on the screen below, so closing it leads back to the
  // choice of songs.
  EXPECT_EQ(alert->presentingViewController(), picker);
  ASSERT_TRUE(tap("OK"));
  EXPECT_EQ(navigation->presentedViewController(), picker) << "the picker stays open";

  platform::photos::MusicItem local;
  putSong("local.mp3");
  local.assetURL = QUrl::fromLocalFile(shared("local.mp3"));
  local.title = "Near";
  screen->mediaPickerDidPickMediaItems(*picker, {local});
  settle();
  auto* preview = firstScreenOf<SBMusicPreviewSongController>(picker->presentedViewController());
  ASSERT_NE(preview, nullptr);
  // Library songs open without trim controls, unlike files from the shared folder.
  EXPECT_FALSE(preview->showTrimControls());
  EXPECT_EQ(preview->musicDictionary().value(Keys::fileURL).toUrl(), local.assetURL);
  EXPECT_EQ(preview->musicDictionary().value(Keys::musicMPItem).value<platform::photos::MusicItem>().title, "Near");

  // Cancelling goes back one level at a time: the preview closes first and leaves the picker, and
  // the picker needs a cancel of its own.
  screen->sbMusicPreviewSongControllerDidCancel(*preview);
  settle();
  EXPECT_EQ(navigation->presentedViewController(), picker);
  EXPECT_EQ(picker->presentedViewController(), nullptr);
  screen->mediaPickerDidCancel(*picker);
  settle();
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}
