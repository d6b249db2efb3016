/*
 * Takes the song step of the editor from its empty state through picking, importing, playing and
 * setting the start, and checks the shared settings after each. Songs come from the music library
 * or the catalogue; either way a Use notification starts the import, which ends with the
 * dictionary filled and the progress view hidden. An import that succeeds rewrites volume,
 * metronome and song URL together, while one that is refused or fails must leave them alone. The
 * fixture's starting values are chosen so that the two outcomes can be told apart.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/MediaPickerController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicPreviewSongController.h"
#include "studio/songs/SBMusicTopSongViewController.h"
#include "studio/songs/SBSongTimeline.h"
#include "studio/songs/SBSongTimelineStrip.h"
#include "studio/songs/SBVocalyneSearchSongController.h"
#include "studio/songs/SBVocalyneSearchSongView.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "tests/studio/songs/SongPreviewTestSupport.h"

#include <QDir>
#include <QFile>

using platform::photos::MediaPickerController;
using platform::photos::MusicItem;
using platform::ui::NavigationController;
namespace Keys = SBMusicSongKeys;

namespace {

class SBVocalyneSearchSongControllerTest : public songstest::SongPreviewTest {
 protected:
  // The member initialiser has already created `step` when this body runs. The settings are
  // therefore in place before the step is put in the window, but not before it exists.
  SBVocalyneSearchSongControllerTest() {
    // What the start menu leaves: no song, and the metronome playing while recording.
    settings().setMetronomePlayOnRecord(true);
    // Differs from the 1.0 that an import stores, so finding 0.5 later proves that no import
    // touched the volume.
    settings().setMusicVolume(0.5);
    navigation = std::make_shared<NavigationController>(step);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    settle();
  }
  static SBVocalyneSettings& settings() { return SBVocalyneSettings::sharedSettings(); }
  SBVocalyneSearchSongView& screen() { return step->songAudioView(); }
  QString shared(const QString& name) const {
    return QDir(SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile()).filePath(name);
  }

  // Opens a source of the "Select" sheet; returns the controller it presented.
  platform::ui::ViewController* openSource(const QString& source) {
    // Goes through the visible button and sheet, so nothing else may be presented when this is
    // called. The result may be null, which the dynamic_casts in the callers pass on.
    EXPECT_TRUE(driver.tap(screen().musicChangeButton()));
    settle();
    EXPECT_TRUE(tap(source)) << source.toStdString();
    return navigation->presentedViewController();
  }
  platform::photos::MediaPickerController* openMusicLibrary() {
    return dynamic_cast<platform::photos::MediaPickerController*>(openSource("My Music"));
  }
  SBMusicTopSongViewController* openCatalogue() {
    // The catalogue comes inside a navigation controller of its own, so it takes one cast for the
    // stack and another for the screen on it.
    auto* presented = dynamic_cast<NavigationController*>(openSource("Find Music"));
    return presented ? dynamic_cast<SBMusicTopSongViewController*>(presented->topViewController()) : nullptr;
  }
  void waitForImport() {
    // Both conditions are needed: the progress view is also hidden before an import begins, and
    // the dictionary alone does not show that the work is over. The dictionary stays filled
    // afterwards, so this suits the first import of a test.
    ASSERT_TRUE(
        driver.waitFor([&] { return !step->musicDictionary().isEmpty() && screen().progressView().isHidden(); }));
    settle();
  }

  std::shared_ptr<SBVocalyneSearchSongController> step = SBVocalyneSearchSongController::create();
  std::shared_ptr<NavigationController> navigation;
};

}  // namespace

TEST_F(SBVocalyneSearchSongControllerTest, NextWithoutASongGoesOnToTheLayoutPickerPickingASong) {
  EXPECT_EQ(screen().artistLabel().text(), "Please select a song");
  ASSERT_NE(screen().popTip(), nullptr) << "the first showing ever points at Select";
  EXPECT_TRUE(settings().didShowSelectSongSearch());
  EXPECT_FALSE(screen().setStartButton().isEnabled());

  ASSERT_TRUE(tapBarButton(*step->navigationItem().rightBarButtonItem()));
  settle();
  auto* picker = dynamic_cast<SBVocalyneMainMenuController*>(navigation->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isPickingSong());
  // Going on without a song is allowed and must not count as an import: no URL is stored, and
  // volume and metronome keep the fixture's values.
  EXPECT_TRUE(settings().musicSongURL().isEmpty());
  EXPECT_DOUBLE_EQ(settings().musicVolume(), 0.5);
  EXPECT_TRUE(settings().metronomePlayOnRecord());
}

TEST_F(SBVocalyneSearchSongControllerTest, ALibrarySongUsedFromThePreviewIsImportedStoredAndPlayed) {
  platform::photos::MediaPickerController* picker = openMusicLibrary();
  ASSERT_NE(picker, nullptr);
  picker->pickItems({libraryItem(songURL)});
  settle();
  auto* previewStack = dynamic_cast<NavigationController*>(picker->presentedViewController());
  ASSERT_NE(previewStack, nullptr);
  auto* preview = dynamic_cast<SBMusicPreviewSongController*>(previewStack->topViewController());
  ASSERT_NE(preview, nullptr);
  // The button may still be disabled when the preview appears, and a tap would then do nothing.
  ASSERT_TRUE(driver.waitFor([&] { return preview->useButton().isEnabled(); }));
  ASSERT_TRUE(tapBarButton(preview->useButton()));
  waitForImport();

  EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the pickers are dismissed";
  EXPECT_EQ(settings().musicSongURL(), step->musicDictionary().value(Keys::songDataURL).toUrl());
  // Leaves the extension open and pins down just the folder and the base name.
  EXPECT_TRUE(settings().musicSongURL().toLocalFile().startsWith(shared("SBSongAudio.")));
  EXPECT_TRUE(QFile::exists(settings().musicSongURL().toLocalFile()));
  // The import swaps what is heard while recording: the song is turned on, the metronome off, and
  // the volume goes from 0.5 to 1.0.
  EXPECT_TRUE(settings().musicPlayOnRecord());
  EXPECT_DOUBLE_EQ(settings().musicStartTime(), 0);
  EXPECT_DOUBLE_EQ(settings().musicVolume(), 1.0);
  EXPECT_FALSE(settings().metronomePlayOnRecord());
  EXPECT_EQ(settings().musicAttributes().value(Keys::songTitle), "Title");
  EXPECT_EQ(settings().musicAttributes().value(Keys::songArtist), "Artist");
  EXPECT_EQ(screen().songLabel().text(), "Title");
  EXPECT_TRUE(screen().setStartButton().isEnabled());
  EXPECT_TRUE(settings().didShowSelectSongSearchNext());

  ASSERT_TRUE(driver.tap(screen().playButton()));
  device->advance(0.5);
  const auto played = device->playedOutput();
  ASSERT_FALSE(played.empty());
  // Measuring the tone in the device's output shows that the imported audio itself is played,
  // which the play button's state could not prove. 3 Hz of error is allowed.
  EXPECT_NEAR(testsupport::measuredFrequency(played[0], session().sampleRate(), 2400, 21600), 440, 3);
}

TEST_F(SBVocalyneSearchSongControllerTest, ALibrarySongWithoutAUsableFileIsRefused) {
  MusicItem cloud = libraryItem({});
  cloud.isCloudItem = true;
  // Has a perfectly good file, so the protected flag alone must be enough to refuse it; the cloud
  // item has no file at all.
  MusicItem protectedSong = libraryItem(songURL);
  protectedSong.isProtectedAsset = true;
  for (const MusicItem& item : {cloud, protectedSong}) {
    SCOPED_TRACE(item.isCloudItem ? "cloud" : "protected");
    platform::photos::MediaPickerController* picker = openMusicLibrary();
    ASSERT_NE(picker, nullptr);
    picker->pickItems({item});
    settle();
    auto* alert = dynamic_cast<platform::ui::AlertController*>(picker->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Song Unavailable");
    ASSERT_TRUE(tap("OK"));
    EXPECT_EQ(navigation->presentedViewController(), picker) << "the picker stays open";
    // Closes the picker so that the next round can open the Select sheet again.
    picker->cancel();
    settle();
  }
}

TEST_F(SBVocalyneSearchSongControllerTest, OnlyItsOwnPicksOfAFileAreImported) {
  SBMusicTopSongViewController* catalogue = openCatalogue();
  ASSERT_NE(catalogue, nullptr);
  const QVariantMap song = fileSong();
  QVariantMap tag = song;
  tag.remove(Keys::fileURL);
  // Its address serves as a sender that is none of the open screens.
  const int foreignScreen = 0;
  // Kept as a pointer to the base class because senders are told apart by address, and a base part
  // may lie at another address than the whole object.
  const SBMusicBaseViewController* sender = catalogue;
  // The first post carries a full song from a foreign sender. The other two come from the right
  // sender but have no file URL, one as a tag request and one as a use request.
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, &foreignScreen, song);
  SBMusicSongDictionary::post(SBMusicDidRequestTagNotification, sender, tag);
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, sender, tag);
  settle();
  EXPECT_TRUE(screen().progressView().isHidden());
  EXPECT_TRUE(step->musicDictionary().isEmpty());
  EXPECT_TRUE(settings().musicSongURL().isEmpty());
  EXPECT_NE(navigation->presentedViewController(), nullptr);

  // The same sender with the complete song is accepted, so the refusals above were not due to a
  // broken set-up.
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, sender, song);
  waitForImport();
  EXPECT_EQ(settings().musicSongURL(), QUrl::fromLocalFile(shared("SBSongAudio.m4a")));
}

TEST_F(SBVocalyneSearchSongControllerTest, AFailedImportSaysSoAndKeepsThePreviousSettings) {
  SBMusicTopSongViewController* catalogue = openCatalogue();
  ASSERT_NE(catalogue, nullptr);
  QVariantMap missing = fileSong();
  // The rest of the request stays valid, so the import starts and fails on reading the file.
  missing[Keys::fileURL] = QUrl::fromLocalFile(home.path() + "/gone.m4a");
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, static_cast<SBMusicBaseViewController*>(catalogue),
                              missing);
  ASSERT_TRUE(driver.waitFor([&] { return visible("There was an error importing the song, please try again"); }));
  ASSERT_TRUE(driver.waitFor([&] { return screen().progressView().isHidden(); }));
  EXPECT_TRUE(settings().musicSongURL().isEmpty());
  EXPECT_DOUBLE_EQ(settings().musicVolume(), 0.5);
  EXPECT_TRUE(settings().metronomePlayOnRecord());
}

TEST_F(SBVocalyneSearchSongControllerTest, SetStartIsStoredAndTheStripFollowsTheSongAgainBackFromTheLayoutPicker) {
  SBMusicTopSongViewController* catalogue = openCatalogue();
  ASSERT_NE(catalogue, nullptr);
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, static_cast<SBMusicBaseViewController*>(catalogue),
                              fileSong());
  waitForImport();
  platform::ui::ScrollView& strip = screen().sliderContainerView().audioScrollView();
  step->timeline().scrollViewWillBeginDragging(strip);
  // The offset belongs to the strip's left edge, while the playhead stands one inset further in.
  // Five seconds are 5 * songWidth / songSeconds points along the song, and taking off the inset
  // brings that point under the playhead. The dragging notices around it make the timeline seek
  // there.
  strip.setContentOffset({5.0 * SBSongTimelineStrip::songWidth / songSeconds - strip.contentInset().left(), 0});
  step->timeline().scrollViewDidEndDragging(strip, false);
  ASSERT_TRUE(driver.tap(screen().setStartButton()));
  EXPECT_NEAR(settings().musicStartTime(), 5.0, 0.01);

  ASSERT_TRUE(tapBarButton(*step->navigationItem().rightBarButtonItem()));
  settle();
  // Coming back must connect the strip and the label to the player again, or the label would stay
  // where it was when the layout picker opened.
  navigation->popViewController(false);
  settle();
  ASSERT_TRUE(driver.tap(screen().playButton()));
  device->advance(2.0);
  // Playback began at the 5 s that were dragged to, and 2 s were played: 5 + 2 = 7.
  ASSERT_TRUE(driver.waitFor([&] { return screen().startLabel().text() == "00:07"; }))
      << "the position shown is " << screen().startLabel().text().toStdString();
}
