/*
 * Drives the song panel in a test window and checks the stored settings, the file kept in the
 * share folder and what the panel displays. A test usually stores a previous song, presents the
 * panel, waits until the strip has a player and the overlay is hidden, and then acts. New songs
 * come in through the document picker or through notices whose sender is the address of the
 * preview screen. The settings are one shared object, so helpers, tests and panel all work on the
 * same values, and their order of writing matters.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/MediaPickerController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/DocumentPickerViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBSongAudioPane.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBSongAudioController.h"
#include "studio/songs/SBSongAudioView.h"
#include "studio/songs/SBSongTimelineStrip.h"
#include "tests/studio/songs/SongPreviewTestSupport.h"
#include "tests/studio/songs/SongScreenTestSupport.h"
#include "tests/support/ImageProbe.h"

#include <QDir>
#include <QFile>

using namespace platform::ui;
namespace Keys = SBMusicSongKeys;

namespace {

// A file that cannot be opened reads as an empty array, so a missing kept file differs from a
// source that has content.
QByteArray songAudioControllerTestBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The panel hosted full screen over the test window's root, as the sound-options
// container hosts it, on the null audio device in a temporary home.
class SBSongAudioControllerTest : public songstest::SongPreviewTest {
 protected:
  // The share folder is made before a test puts a song there, because QFile::copy does not create
  // missing folders.
  SBSongAudioControllerTest() {
    share = SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile();
    QDir().mkpath(share);
  }

  // Tests with a stored song call storePreviousSong() first, so that the settings are complete by
  // the time the panel is created.
  void showPanel() {
    panel = SBSongAudioController::create();
    root->present(panel, false);
    settle();
  }
  SBSongAudioView& panelView() { return panel->songAudioView(); }
  // Waits for the strip to be live and the overlay gone.
  void waitForSong() {
    // Both conditions count: a player on the strip shows that a song is loaded, the hidden overlay
    // that the panel has finished its work. A timeout ends only this helper, since a gtest ASSERT
    // returns from the function it stands in.
    ASSERT_TRUE(driver.waitFor([&] { return panel->timeline().player() && panelView().progressView().isHidden(); }));
    settle();
  }
  // Takes the way of a real pick: the panel opens its picker, and the picker is given the file to
  // report. It can return before the import has ended, so callers go on to wait for isImporting()
  // to turn false or for an alert.
  void pickFromFiles(const QUrl& file) {
    panel->handleAddFromFiles();
    settle();
    auto* picker = dynamic_cast<DocumentPickerViewController*>(panel->presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->pickDocuments({file});
    settle();
  }
  // Opens the music-library picker and the preview screen on `item` from the panel:
  // the screen whose song-use notices the panel takes.
  const void* openPreviewOn(const platform::photos::MusicItem& item) {
    panel->showiTunesMusicPicker();
    settle();
    auto* picker = dynamic_cast<platform::photos::MediaPickerController*>(panel->presentedViewController());
    EXPECT_NE(picker, nullptr);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded by
    // EXPECT and null is returned by hand; the callers assert on it.
    if (!picker) return nullptr;
    panel->mediaPickerDidPickMediaItems(*picker, {item});
    settle();
    // The preview is presented by the picker, not by the panel, inside a navigation controller.
    // Its first screen is the one whose address the tests pass on as the sender of a notice.
    auto* navigation = dynamic_cast<NavigationController*>(picker->presentedViewController());
    EXPECT_NE(navigation, nullptr);
    return navigation ? static_cast<const void*>(navigation->viewControllers().front().get()) : nullptr;
  }
  // A song as a catalogue preview comes: a file with its titles.
  QVariantMap previewSong(const QString& path) const {
    // Starts from the base fixture's song and replaces its location, titles and preview mark.
    QVariantMap song = fileSong();
    song[Keys::fileURL] = QUrl::fromLocalFile(path);
    song[Keys::songTitle] = QStringLiteral("Catalogue Title");
    song[Keys::songArtist] = QStringLiteral("Catalogue Artist");
    song[Keys::isPreviewTrack] = true;
    return song;
  }
  // Stores a two-second tone with settings that all differ from those of a new song: start 1.5
  // instead of 0, volume 0.4 instead of 1.0, and play-on-record off instead of on. That way a test
  // can tell kept settings from reset ones.
  void storePreviousSong() {
    const QString previous = QDir(share).filePath("SBSongAudio.m4a");
    testsupport::writeAudioFile(QDir(home.path()).filePath("previous.wav"), testsupport::sine(330, 0.5, 2.0, 22050, 1),
                                22050);
    // The tone is written as WAV and only named .m4a by the copy, so its bytes stay those of the
    // WAV file.
    QFile::copy(QDir(home.path()).filePath("previous.wav"), previous);
    SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
    settings.setMusicSongURL(QUrl::fromLocalFile(previous));
    settings.setMusicAttributes({{Keys::songTitle, QStringLiteral("Previous")}});
    settings.setMusicStartTime(1.5);
    settings.setMusicVolume(0.4);
    settings.setMusicPlayOnRecord(false);
  }
  // Gives null while nothing is presented, and also while something other than an alert is, so it
  // can be polled in a wait.
  AlertController* presentedAlert() { return dynamic_cast<AlertController*>(panel->presentedViewController()); }

  QString share;
  // Null until showPanel() has run; the helpers that use it need that call first.
  std::shared_ptr<SBSongAudioController> panel;
};

TEST_F(SBSongAudioControllerTest, AFilesPickIsImportedByteForByteWithTheSettingsOfANewSong) {
  storePreviousSong();
  // Recording starts before the panel exists. The previous song has play-on-record off, so the one
  // notice expected below belongs to the import switching it on.
  songstest::NoticeRecorder songPlayNotices(SBSongAudioPane::songPlayStatusNotification);
  const QString mp3 = QDir(home.path()).filePath("Take Me Home.mp3");
  testsupport::writeMp3File(mp3, 2.0);
  showPanel();
  waitForSong();

  pickFromFiles(QUrl::fromLocalFile(mp3));
  // The import may still be running after the pick, so the settings are read only when it has
  // ended and the new song has loaded in its turn.
  ASSERT_TRUE(driver.waitFor([&] { return !panel->isImporting(); }));
  waitForSong();

  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  const QString kept = QDir(share).filePath("SBSongAudio.m4a");
  EXPECT_EQ(settings.musicSongURL(), QUrl::fromLocalFile(kept));
  // The kept name ends in .m4a even for an MP3: the name is fixed, and the content is not
  // converted.
  EXPECT_EQ(songAudioControllerTestBytes(kept), songAudioControllerTestBytes(mp3));
  EXPECT_EQ(settings.musicStartTime(), 0);
  EXPECT_DOUBLE_EQ(settings.musicVolume(), 1.0);
  EXPECT_TRUE(settings.musicPlayOnRecord());
  EXPECT_TRUE(settings.musicAlbumArtURL().isEmpty());
  // The title is the file name without its extension.
  EXPECT_EQ(settings.musicAttributes().value(Keys::songTitle), "Take Me Home");
  EXPECT_EQ(settings.musicAttributes().value(Keys::isPreviewTrack), false);
  EXPECT_EQ(songPlayNotices.posted.size(), 1) << "the metronome hears that the song now plays while recording";

  SBSongAudioView& v = panelView();
  EXPECT_EQ(v.songLabel().text(), "Take Me Home");
  EXPECT_TRUE(v.playSwitch().isOn());
  EXPECT_EQ(v.volumeSlider().value(), 1.0);
  EXPECT_TRUE(v.setStartButton().isEnabled());
  EXPECT_NEAR(panel->timeline().duration(), 2.0, 0.1);
  EXPECT_EQ(v.startLabel().text(), "00:00");
}

TEST_F(SBSongAudioControllerTest, AFailedImportKeepsThePreviousSongAndSettings) {
  storePreviousSong();
  // Both copies are taken before the panel opens, so a change made by the panel or by the failed
  // import would show.
  const QVariantMap attributes = SBVocalyneSettings::sharedSettings().musicAttributes();
  const QByteArray previousBytes = songAudioControllerTestBytes(QDir(share).filePath("SBSongAudio.m4a"));
  showPanel();
  waitForSong();

  // No test step writes gone.mp3, so the import has no source to read.
  pickFromFiles(QUrl::fromLocalFile(QDir(home.path()).filePath("gone.mp3")));
  ASSERT_TRUE(driver.waitFor([&] { return presentedAlert() != nullptr; }));
  EXPECT_EQ(presentedAlert()->title(), "Error");
  settle();
  EXPECT_TRUE(panelView().progressView().isHidden());

  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  EXPECT_EQ(settings.musicSongURL(), QUrl::fromLocalFile(QDir(share).filePath("SBSongAudio.m4a")));
  EXPECT_EQ(songAudioControllerTestBytes(QDir(share).filePath("SBSongAudio.m4a")), previousBytes);
  EXPECT_EQ(settings.musicAttributes(), attributes);
  EXPECT_EQ(settings.musicStartTime(), 1.5);
  // Compared in single precision: 0.4 has no exact binary form, and a volume that had passed
  // through a float would not equal the double 0.4.
  EXPECT_FLOAT_EQ(float(settings.musicVolume()), 0.4f);
  EXPECT_FALSE(settings.musicPlayOnRecord());
  EXPECT_EQ(panelView().songLabel().text(), "Previous");
}

TEST_F(SBSongAudioControllerTest, OnlyItsOwnScreensSongsThatCarryAFileAreImported) {
  const QString catalogue = QDir(home.path()).filePath("catalogue.wav");
  testsupport::writeAudioFile(catalogue, testsupport::sine(660, 0.5, 1.0, 22050, 1), 22050);
  // No previous song is stored here, so an empty song URL further down means that nothing has been
  // imported.
  showPanel();
  const void* preview = openPreviewOn(libraryItem(songURL));
  ASSERT_NE(preview, nullptr);
  // Only the address of this variable is used, as a sender that is not the preview screen.
  const int foreignScreen = 0;
  QVariantMap withoutFile = previewSong(catalogue);
  withoutFile.remove(Keys::fileURL);

  // Another screen's song, a tag, and a song without a file are all left alone.
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, &foreignScreen, previewSong(catalogue));
  SBMusicSongDictionary::post(SBMusicDidRequestTagNotification, preview, previewSong(catalogue));
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, preview, withoutFile);
  settle();
  EXPECT_FALSE(panel->isImporting());
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().musicSongURL().isEmpty());
  EXPECT_FALSE(QFile::exists(QDir(share).filePath("SBSongAudio.m4a")));

  // The same song is accepted once sender, notice and file are all right, which shows that the
  // refusals above were not due to the song itself.
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, preview, previewSong(catalogue));
  // The URL was empty up to here, so a filled one marks a stored song. isImporting() would not do,
  // as it is false before an import as well as after it.
  ASSERT_TRUE(driver.waitFor([&] { return !SBVocalyneSettings::sharedSettings().musicSongURL().isEmpty(); }));
  waitForSong();
  EXPECT_EQ(panel->presentedViewController(), nullptr) << "the picker and the preview close";
  EXPECT_EQ(songAudioControllerTestBytes(QDir(share).filePath("SBSongAudio.m4a")),
            songAudioControllerTestBytes(catalogue));
  // The preview mark goes with the song into the stored attributes, where a Files pick leaves
  // false.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().musicAttributes().value(Keys::isPreviewTrack), true);
  EXPECT_EQ(panelView().artistLabel().text(), "Catalogue Artist");
}

TEST_F(SBSongAudioControllerTest, TheGuideSongAndTheMetronomeNeverBothPlayWhileRecording) {
  storePreviousSong();
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  // storePreviousSong() leaves this off, and the test has to start with the song on to see it
  // turned off.
  settings.setMusicPlayOnRecord(true);
  showPanel();
  waitForSong();
  // Created after the song has loaded, so that only notices from the steps below are counted.
  songstest::NoticeRecorder songPlayNotices(SBSongAudioPane::songPlayStatusNotification);

  // The metronome turned off changes nothing; turned on, it turns the song off.
  settings.setMetronomePlayOnRecord(false);
  // The notice is posted without a value, so the metronome setting has to be written first: the
  // two posts differ in nothing else, yet only the second turns the song off.
  platform::foundation::NotificationCenter::defaultCenter().post(SBSongAudioPane::metronomePlayStatusNotification);
  EXPECT_TRUE(settings.musicPlayOnRecord());
  EXPECT_TRUE(panelView().playSwitch().isOn());
  settings.setMetronomePlayOnRecord(true);
  platform::foundation::NotificationCenter::defaultCenter().post(SBSongAudioPane::metronomePlayStatusNotification);
  EXPECT_FALSE(settings.musicPlayOnRecord());
  EXPECT_FALSE(panelView().playSwitch().isOn());
  // The panel does not answer the metronome's notice with one of its own, so the two switches
  // cannot keep setting each other off.
  EXPECT_EQ(songPlayNotices.posted.size(), 0);

  // The song's switch tells the metronome; turning it off stops the preview, on does not start it.
  panel->play();
  // didSwitchMusic() takes no argument and works from the state of the switch, so the switch is
  // set before the call.
  panelView().playSwitch().setOn(true);
  panel->didSwitchMusic();
  EXPECT_TRUE(settings.musicPlayOnRecord());
  EXPECT_TRUE(panel->playing());
  panelView().playSwitch().setOn(false);
  panel->didSwitchMusic();
  EXPECT_FALSE(settings.musicPlayOnRecord());
  EXPECT_FALSE(panel->playing());
  // One notice for switching on and one for switching off.
  EXPECT_EQ(songPlayNotices.posted.size(), 2);
}

TEST_F(SBSongAudioControllerTest, ReachingTheEndResetsThePlayButtonAndReturnsToTheStart) {
  storePreviousSong();
  showPanel();
  waitForSong();
  // The stored start of 1.5 s is displayed in whole seconds, rounded down.
  EXPECT_EQ(panelView().startLabel().text(), "00:01");
  ASSERT_TRUE(driver.tap(panelView().playButton()));
  EXPECT_TRUE(panelView().playButton().isSelected());
  EXPECT_EQ(panelView().playButton().accessibilityLabel(), "Pause music");
  // From the start at 1.5 s only 0.5 s of the two-second song is left, so an advance of 0.6 s runs
  // past its end.
  device->advance(0.6);
  ASSERT_TRUE(driver.waitFor([&] { return !panel->playing(); }));
  settle();
  EXPECT_FALSE(panelView().playButton().isSelected());
  EXPECT_EQ(panelView().playButton().accessibilityLabel(), "Preview music");
  // Playback goes back to the stored start of 1.5 s, not to the beginning of the song.
  EXPECT_NEAR(panel->timeline().player()->progressTime(), 1.5, 1e-6);
  // The play head stands at time over duration, scaled to 600: 1.5 * 600 / 2.0 = 450.
  EXPECT_NEAR(panelView().sliderContainerView().playheadPosition(), 1.5 * 600 / 2.0, 1);
}

TEST_F(SBSongAudioControllerTest, TheStripFollowsThePreviewAgainWhenThePanelComesBack) {
  storePreviousSong();
  showPanel();
  waitForSong();
  // This pair of calls makes the panel disappear without dismissing it, so it keeps its song and
  // its player.
  panel->beginAppearanceTransition(false, false);
  panel->endAppearanceTransition();
  // The player moves from 1.5 s to 0.5 s, while the label is expected to go on displaying the old
  // time.
  panel->timeline().player()->seekToProgressTime(0.5);
  settle();
  EXPECT_EQ(panelView().startLabel().text(), "00:01") << "no reports while the panel is away";

  panel->beginAppearanceTransition(true, false);
  panel->endAppearanceTransition();
  // No further seek is made: coming back is enough for the label to take over the 0.5 s, rounded
  // down to 00:00, and for the play head to move to 0.5 * 600 / 2.0 = 150.
  ASSERT_TRUE(driver.waitFor([&] { return panelView().startLabel().text() == "00:00"; }));
  EXPECT_NEAR(panelView().sliderContainerView().playheadPosition(), 0.5 * 600 / 2.0, 1);
}

TEST_F(SBSongAudioControllerTest, AStoredSongThatCannotBeLoadedTakesTheOverlayDownAndSaysSo) {
  storePreviousSong();
  // Only the file goes. The settings still point to it, so the panel tries to load a song that is
  // no longer there.
  QFile::remove(QDir(share).filePath("SBSongAudio.m4a"));
  showPanel();
  ASSERT_TRUE(driver.waitFor([&] { return presentedAlert() != nullptr; }));
  EXPECT_EQ(presentedAlert()->title(), "Song Unavailable");
  settle();
  EXPECT_TRUE(panelView().progressView().isHidden());
  EXPECT_FALSE(panelView().setStartButton().isEnabled());
  EXPECT_FALSE(panelView().audioScrollView().isScrollEnabled());
}

}  // namespace

namespace {

TEST_F(SBSongAudioControllerTest, ALoadedSongShowsItsWaveformMarkerAndArtwork) {
  storePreviousSong();
  const QString artwork = QDir(share).filePath("SBSongThumb.png");
  QImage green(64, 64, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  // The picture is saved and entered in the settings before the panel is presented, like the song
  // itself.
  ASSERT_TRUE(green.save(artwork));
  SBVocalyneSettings::sharedSettings().setMusicAlbumArtURL(QUrl::fromLocalFile(artwork));
  // Replaces the 1.5 s of storePreviousSong(), which leaves 1.5 s of the tone to be drawn right of
  // the play head.
  SBVocalyneSettings::sharedSettings().setMusicStartTime(0.5);
  showPanel();
  waitForSong();

  const QImage shot = driver.screenshot();
  // A null target gives window coordinates, so the rectangle can be used to cut the strip out of
  // the screenshot.
  const QRect strip = panelView()
                          .sliderContainerView()
                          .convertRect(panelView().sliderContainerView().bounds(), nullptr)
                          .toAlignedRect();
  const QRect art =
      panelView().musicImageView().convertRect(panelView().musicImageView().bounds(), nullptr).toAlignedRect();
  // More than half of the view has to be green, so the result does not hang on how the picture's
  // edges are drawn.
  EXPECT_GT(testsupport::countWhere(shot.copy(art), testsupport::near(QColor(0, 200, 0))),
            art.width() * art.height() / 2);
  // The half-scale tone fills the middle half of the strip right of the play head, in white.
  const QRect ahead(strip.center().x() + 10, strip.top(), strip.width() / 2 - 20, strip.height());
  const QImage aheadImage = shot.copy(ahead);
  const QRect wave = testsupport::boundsWhere(aheadImage, testsupport::near(Qt::white, 30));
  // A peak of 0.5 drawn up and down from the middle covers half the height: in a strip 100 high, a
  // wave 50 high centred on 50.
  EXPECT_NEAR(wave.height(), strip.height() / 2, 6);
  EXPECT_NEAR(wave.center().y(), strip.height() / 2, 3);
  // The start marker stands under the play head, in red, the strip's full height.
  const QRect marker = testsupport::boundsWhere(shot.copy(strip), testsupport::near(sbAppRedColor(), 30));
  EXPECT_NEAR(marker.center().x(), strip.width() / 2, 2);
  EXPECT_GE(marker.height(), strip.height() - 2);
  EXPECT_EQ(panelView().startLabel().text(), "00:00");
  EXPECT_EQ(panelView().songLabel().text(), "Previous");
}

}  // namespace

namespace {

TEST_F(SBSongAudioControllerTest, ALibrarySongUsedInThePreviewIsExportedConvertedAndStoredWithItsTags) {
  const QString library = QDir(home.path()).filePath("library.wav");
  testsupport::writeAudioFile(library, testsupport::sine(440, 0.5, 2.0, 22050, 1), 22050);
  const platform::photos::MusicItem item = libraryItem(QUrl::fromLocalFile(library));
  showPanel();
  const void* preview = openPreviewOn(item);
  ASSERT_NE(preview, nullptr);

  // The notice needs the preview screen as its sender, as the panel leaves songs from other
  // screens alone.
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, preview, librarySong(item));
  ASSERT_TRUE(driver.waitFor([&] { return !SBVocalyneSettings::sharedSettings().musicSongURL().isEmpty(); }));
  waitForSong();

  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  // A library song is stored as the converted CAF, whereas a Files pick or a catalogue preview is
  // stored as SBSongAudio.m4a.
  EXPECT_EQ(settings.musicSongURL(), QUrl::fromLocalFile(QDir(share).filePath("SBSongAudio.caf")));
  EXPECT_EQ(settings.musicAttributes().value(Keys::songTitle), "Title");
  EXPECT_EQ(settings.musicAttributes().value(Keys::songArtist), "Artist");
  EXPECT_TRUE(settings.musicPlayOnRecord());
  EXPECT_EQ(settings.musicStartTime(), 0);
  EXPECT_DOUBLE_EQ(settings.musicVolume(), 1.0);
  EXPECT_NEAR(panel->timeline().duration(), 2.0, 0.05);
  EXPECT_EQ(panelView().songLabel().text(), "Title");
}

}  // namespace
