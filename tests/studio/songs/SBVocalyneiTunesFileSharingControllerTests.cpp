/*
 * Fills a shared folder with files, opens the list over it and checks which files appear, in what
 * order and with what text, then what a tapped row hands to the preview. The folder is read when
 * the list is created, so each test puts its files there before it calls open(). Rows and
 * fileArray() share one order, which lets an index in the one be used in the other. Closing goes
 * through a delegate, and the preview closes separately from the list.
 */
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBVocalyneiTunesFileSharingView.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBVocalyneiTunesFileSharingController.h"
#include "tests/studio/songs/SharedFolderTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"

#include <QLocale>

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform::ui;
namespace Keys = SBMusicSongKeys;

namespace {

class Closer : public SBVocalyneiTunesFileSharingControllerDelegate {
 public:
  void sbVocalyneiTunesFileSharingControllerDidCancel(SBVocalyneiTunesFileSharingController&) override { ++closed; }
  int closed = 0;
};

class SBVocalyneiTunesFileSharingControllerTest : public songstest::SharedFolderTest {
 protected:
  // Reads the shared folder now, as opening the list does, and shows it.
  void open() {
    // Created here and not with the fixture, because the list has to be made after the test has
    // filled the folder.
    list = SBVocalyneiTunesFileSharingController::create();
    navigation = std::make_shared<NavigationController>(list);
    present(navigation);
  }
  TableView& table() { return list->iTunesView().iTunesFileTableView(); }
  // `index` must be a row that exists, as a reference has no way to say that there is none.
  TableViewCell& row(int index) {
    TableViewCell* cell = table().cellForRow({0, index});
    EXPECT_NE(cell, nullptr) << "row " << index;
    return *cell;
  }
  QStringList rowTitles() {
    QStringList titles;
    for (int index = 0; index < table().numberOfRows(0); ++index) titles << row(index).textLabel().text();
    return titles;
  }
  // Taps a row and returns the preview it opened over the list.
  SBMusicPreviewSongController* choose(int index) {
    // Gives null when the tap opened no preview, for callers to assert on. The preview is looked
    // up as the first screen of the sheet's stack.
    driver.tap(row(index));
    settle();
    auto* sheet = dynamic_cast<SBMusicNavigationController*>(navigation->presentedViewController());
    if (!sheet || sheet->viewControllers().empty()) return nullptr;
    return dynamic_cast<SBMusicPreviewSongController*>(sheet->viewControllers().front().get());
  }
  void writeSong(const QString& relative) {
    // Creates the subfolders that a name such as "one/song.wav" needs. The file holds real audio,
    // so that the preview has something to open.
    QDir().mkpath(QFileInfo(shared(relative)).path());
    testsupport::writeAudioFile(shared(relative), testsupport::sine(440, 0.5, 0.5), 48000);
  }

  std::shared_ptr<SBVocalyneiTunesFileSharingController> list;
  std::shared_ptr<NavigationController> navigation;
};

// For comparisons where membership counts and order does not, since the order of a folder walk is
// not fixed.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

}  // namespace

TEST_F(SBVocalyneiTunesFileSharingControllerTest, ListsRegularAudioFilesOfTheFolderOnly) {
  const QString outside = home.path() + "/outside";
  QDir().mkpath(outside + "/folder");
  putShared("upper.MP3");
  putShared("SBSongAudio.m4a");
  putShared("old.mp2");
  putShared("tune.ogg");
  putShared("noextension");
  // A folder whose own name ends in an audio extension; neither it nor the text file in it may be
  // listed.
  putShared("folder.mp3/inside.txt");
  // A named pipe passes the extension test but is no regular file, and reading one can block until
  // somebody writes to it.
  ASSERT_EQ(::mkfifo(shared("pipe.wav").toLocal8Bit().constData(), 0600), 0);
  QFile outsideFile(outside + "/outside.mp3");
  ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
  outsideFile.close();
  ASSERT_TRUE(QFile::link(outsideFile.fileName(), shared("escape.mp3")));
  // A link whose target lies inside the folder is listed, and under its own name, so "alias.wav"
  // appears beside the "upper.MP3" it points to.
  ASSERT_TRUE(QFile::link(shared("upper.MP3"), shared("alias.wav")));
  // A linked folder that leads outside must not be walked into, so the "far.mp3" put there below
  // has to stay out of the list.
  ASSERT_TRUE(QFile::link(outside + "/folder", shared("linked")));
  ASSERT_TRUE(QFile::copy(shared("upper.MP3"), outside + "/folder/far.mp3"));

  open();
  // The comparison goes by character code, which puts capitals before small letters: S, then a,
  // then u.
  EXPECT_EQ(sorted(list->fileArray()), (QStringList{"SBSongAudio.m4a", "alias.wav", "upper.MP3"}))
      << "no mp2, ogg, folder, pipe, or link that leads out of the folder";
  EXPECT_EQ(sorted(rowTitles()), sorted(list->fileArray()));
}

TEST_F(SBVocalyneiTunesFileSharingControllerTest, RowsKeepTheWalkOrderAndNameSubfolderFilesByTheirName) {
  for (const char* name : {"zeta.wav", "one/song.wav", "alpha.wav", "two/song.wav", ".hidden.aac"}) writeSong(name);
  QStringList walked;
  // The standard leaves the order of this iterator open, so the expected rows cannot be written
  // down in advance. The test walks the unchanged folder itself and compares, which also takes in
  // the hidden file.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(shared().toStdString())) {
    if (entry.is_regular_file()) {
      walked << QString::fromStdString(std::filesystem::relative(entry.path(), shared().toStdString()).string());
    }
  }

  open();
  EXPECT_EQ(list->fileArray(), walked) << "the walk's own order, nothing sorted";
  QStringList names;
  // The list keeps relative paths, but a row shows just the last part: "one/song.wav" reads
  // "song.wav".
  for (const QString& entry : walked) names << QFileInfo(entry).fileName();
  EXPECT_EQ(rowTitles(), names);

  // The two rows named "song.wav" each open their own file.
  for (const QString& entry : {QStringLiteral("one/song.wav"), QStringLiteral("two/song.wav")}) {
    // The titles are the same for both, so the row is found by its path in the walk.
    SBMusicPreviewSongController* preview = choose(int(walked.indexOf(entry)));
    ASSERT_NE(preview, nullptr) << entry.toStdString();
    EXPECT_EQ(preview->musicDictionary().value(Keys::fileURL).toUrl(), QUrl::fromLocalFile(shared(entry)));
    list->sbMusicPreviewSongControllerDidCancel(*preview);
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), navigation.get()) << "the list stays open";
  }
}

TEST_F(SBVocalyneiTunesFileSharingControllerTest, AnEmptyFolderSaysSo) {
  open();
  EXPECT_EQ(table().numberOfRows(0), 0);
  EXPECT_TRUE(driver.isVisible(list->iTunesView().infoLabel()));
  EXPECT_EQ(list->iTunesView().infoLabel().text(), "No items available");
}

TEST_F(SBVocalyneiTunesFileSharingControllerTest, TheDetailLineShowsWhenTheFileLastChanged) {
  // Given in UTC and turned into local time for the check below, so the test holds in whatever
  // time zone it runs.
  const QDateTime changed(QDate(2021, 3, 4), QTime(17, 45), Qt::UTC);
  QFile file(putShared("dated.mp3"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Qt sets a file's time through an open file, and the list has to be opened after that to read
  // the new date.
  ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
  file.close();

  open();
  EXPECT_FALSE(driver.isVisible(list->iTunesView().infoLabel()));
  EXPECT_EQ(row(0).textLabel().text(), "dated.mp3");
  EXPECT_EQ(row(0).detailTextLabel().text(), QLocale().toString(changed.toLocalTime(), QLocale::ShortFormat));
}

TEST_F(SBVocalyneiTunesFileSharingControllerTest, AChosenFileOpensInThePreviewWithTrimControlsAndItsRequest) {
  writeSong("take.wav");
  open();
  // Taken after the file was written and before the row is tapped. An assetDate no earlier than
  // this is therefore the time of choosing, not the file's own date.
  const QDateTime before = QDateTime::currentDateTimeUtc();
  SBMusicPreviewSongController* preview = choose(0);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->showTrimControls());
  EXPECT_EQ(preview->navigationController()->modalPresentationStyle(), ModalPresentationStyle::OverFullScreen);
  const QVariantMap request = preview->musicDictionary();
  // Compares the whole set of keys, so an extra entry in the request fails as surely as a missing
  // one.
  EXPECT_EQ(sorted(request.keys()), (QStringList{"assetDate", "fileName", "fileURL", "infoDictionaryType"}));
  EXPECT_EQ(request.value(Keys::infoDictionaryType), "MediaAssetInfo");
  EXPECT_EQ(request.value(Keys::fileName), "take.wav");
  EXPECT_EQ(request.value(Keys::fileURL).toUrl(), QUrl::fromLocalFile(shared("take.wav")));
  EXPECT_GE(request.value(Keys::assetDate).toDateTime(), before);
  EXPECT_FALSE(table().indexPathForSelectedRow()) << "the row is deselected";
}

TEST_F(SBVocalyneiTunesFileSharingControllerTest, LearnMoreOpensTheConfiguredHelpPageAndCloseAsksTheOpener) {
  // Set before the list is opened, to a page of the test's own, so that the address seen below
  // must have come from the settings.
  SBVocalyneSettings::sharedSettings().setFileSharingHelpURL(QUrl("https://help.example/sharing"));
  const auto closer = std::make_shared<Closer>();
  open();
  list->setITunesFileSharingDelegate(closer);
  EXPECT_EQ(list->title(), "ITUNES FILE SHARING");

  driver.tap(list->iTunesView().learnMoreButton());
  settle();
  auto* page = dynamic_cast<SBWebBrowserController*>(navigation->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->urlString(), "https://help.example/sharing");
  EXPECT_EQ(page->title(), "ITUNES FILE SHARING");

  navigation->popViewController(false);
  // The list does not close itself: pressing Done tells the delegate, and closing is up to whoever
  // opened the list.
  list->didPressDoneButton();
  EXPECT_EQ(closer->closed, 1);
}
