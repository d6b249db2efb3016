/*
 * Puts the music picker and the document picker through a person's steps: a picker is presented on
 * a window in a temporary home, rows are tapped by their text, and the delegate's log is compared.
 * The two differ in who closes them. The music picker stays up after a choice, while the document
 * picker is already gone when its delegate hears of one. Both tests put their files in place
 * before the picker is presented.
 */
#include "platform/photos/MediaPickerController.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controllers/DocumentPickerViewController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::photos::MediaPickerController;
using platform::photos::MediaPickerControllerDelegate;

namespace {

// Writes the calls of both pickers into one log, in order of arrival. The picks and the document
// picker's cancel also note, during the call, whether the picker still had a presenter; asked
// after the tap, the answer could no longer tell which came first, closing or reporting.
class PickerRecorder : public MediaPickerControllerDelegate, public DocumentPickerDelegate {
 public:
  void mediaPickerDidPickMediaItems(MediaPickerController& picker,
                                    const std::vector<platform::photos::MusicItem>& items) override {
    for (const auto& item : items) log << "picked " + item.title;
    stillPresented = picker.presentingViewController() != nullptr;
  }
  void mediaPickerDidCancel(MediaPickerController&) override { log << "cancelled"; }
  void documentPickerDidPickDocumentsAtURLs(DocumentPickerViewController& picker,
                                            const std::vector<QUrl>& urls) override {
    for (const QUrl& url : urls) log << "picked " + QFileInfo(url.toLocalFile()).fileName();
    stillPresented = picker.presentingViewController() != nullptr;
  }
  void documentPickerWasCancelled(DocumentPickerViewController& picker) override {
    log << "cancelled";
    stillPresented = picker.presentingViewController() != nullptr;
  }

  QStringList log;
  bool stillPresented = false;
};

class PickerControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
  PickerRecorder recorder;
};

TEST_F(PickerControllerTest, TheMusicPickerListsTheLibraryAndLeavesClosingToItsDelegate) {
  ASSERT_TRUE(QDir().mkpath(platform::photos::MusicLibrary::folder()));
  platform::media::AudioWriterSettings wav;
  wav.fileType = platform::media::AudioFileType::WAV;
  for (const QString name : {"First Song.wav", "Second Song.wav"})
    testsupport::writeSineFile(QDir(platform::photos::MusicLibrary::folder()).filePath(name), wav, 4800);
  auto picker = std::make_shared<MediaPickerController>();
  picker->setDelegate(&recorder);
  root->present(picker, false);
  TestDriver driver(*window);

  ASSERT_EQ(picker->items().size(), 2u);
  ASSERT_TRUE(driver.tap("Second Song"));
  EXPECT_TRUE(recorder.stillPresented);
  // Cancel can be tapped here only because the pick left the picker on screen.
  ASSERT_TRUE(driver.tap("Cancel"));
  EXPECT_EQ(recorder.log, (QStringList{"picked Second Song", "cancelled"}));
}

TEST_F(PickerControllerTest, TheDocumentPickerWalksFoldersShowsOnlyItsTypesAndClosesBeforeReporting) {
  const QDir chooser(QDir(home.path()).filePath("Chooser"));
  const QDir songs(chooser.filePath("Songs"));
  ASSERT_TRUE(songs.mkpath("."));
  for (const QString name : {"Loud.MP3", "notes.txt", "Quiet.wav"}) testsupport::writeBytes(songs.filePath(name), "x");
  auto picker = std::make_shared<DocumentPickerViewController>(QStringList{"public.audio"});
  picker->setDelegate(&recorder);
  root->present(picker, false);
  picker->showFolder(chooser.path());
  TestDriver driver(*window);

  ASSERT_TRUE(driver.tap("Songs/"));
  EXPECT_EQ(picker->currentFolder(), songs.absolutePath());
  // The folder above comes first, then the audio files. notes.txt is left out, and Loud.MP3 shows
  // that an extension matches in capitals too.
  EXPECT_EQ(picker->entries(),
            (QStringList{chooser.absolutePath(), songs.filePath("Loud.MP3"), songs.filePath("Quiet.wav")}));
  ASSERT_TRUE(driver.tap("Loud.MP3"));
  EXPECT_EQ(recorder.log, QStringList{"picked Loud.MP3"});
  EXPECT_FALSE(recorder.stillPresented);

  // The same picker is presented a second time, and cancelling also closes it before it reports.
  root->present(picker, false);
  picker->cancel();
  EXPECT_EQ(recorder.log.last(), "cancelled");
  EXPECT_FALSE(recorder.stillPresented);
}

}  // namespace
