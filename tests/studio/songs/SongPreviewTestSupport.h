/*
 * Puts a song-preview test in front of a phone window whose root controller presents screens, with
 * a real tone on disk to play. The constructor resets the shared application, writes the tone to
 * songURL and shows the window. A test then wraps that file or a library item in a song
 * dictionary, presents a screen in a navigation controller and drives it by its texts. UseRecorder
 * can run alongside and collect the use requests posted meanwhile.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "tests/studio/songs/SongScreenDriving.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <QDateTime>

namespace songstest {

// Every song-use notice posted while it lives: its sender and its song.
struct UseRecorder {
  // The callback captures this, so the recorder has to stay at one address while it observes.
  UseRecorder()
      : observation(platform::foundation::NotificationCenter::defaultCenter().addObserver(
            SBMusicDidRequestUseNotification, nullptr, nullptr,
            [this](const platform::foundation::Notification& notice) {
              // Both lists grow together, so senders[i] belongs to posted[i].
              senders << notice.sender;
              posted << notice.userInfo;
            })) {}
  // Bare addresses for comparing identity; the recorder does not keep the senders alive.
  QList<const void*> senders;
  QList<QVariantMap> posted;
  // Declared last: the lists exist before the callback can append to them, and this member is
  // destroyed before they are.
  platform::foundation::Observation observation;
};

// A phone window with a root screen that presents song screens, the null audio
// device in a temporary home, and a 20-second tone as the song file.
class SongPreviewTest : public testsupport::NullAudioSessionTest {
 protected:
  static constexpr double songSeconds = 20;
  static constexpr double songRate = 22050;

  SongPreviewTest() {
    platform::ui::Application::resetShared();
    // Generator and file get the same rate, or the tone would change pitch and length: 20 s at
    // 22050 makes 441000 frames.
    testsupport::writeAudioFile(songURL.toLocalFile(), testsupport::sine(440, 0.5, songSeconds, songRate, 1), songRate);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  ~SongPreviewTest() override { platform::ui::Application::resetShared(); }

  // A song-use request for a file, as the shared-folder list makes it.
  QVariantMap fileSong() const {
    QVariantMap song;
    song[SBMusicSongKeys::infoDictionaryType] = SBMusicSongKeys::mediaAssetInfo;
    song[SBMusicSongKeys::assetDate] = QDateTime::currentDateTimeUtc();
    song[SBMusicSongKeys::fileURL] = songURL;
    song[SBMusicSongKeys::fileName] = songURL.fileName();
    return song;
  }
  // A music-library item with a title and an artist but no album or artwork.
  static platform::photos::MusicItem libraryItem(const QUrl& file) {
    // The duration is stated here, not read from the file, so it fits only a file as long as the
    // tone.
    return {file, QStringLiteral("Title"), QStringLiteral("Artist"), {}, songSeconds, {}};
  }
  static QVariantMap librarySong(const platform::photos::MusicItem& item) {
    QVariantMap song;
    song[SBMusicSongKeys::infoDictionaryType] = SBMusicSongKeys::mediaAssetInfo;
    song[SBMusicSongKeys::assetDate] = QDateTime::currentDateTimeUtc();
    song[SBMusicSongKeys::fileURL] = item.assetURL;
    // The whole item travels in the dictionary, where fileSong() carries just a file name.
    song[SBMusicSongKeys::musicMPItem] = QVariant::fromValue(item);
    return song;
  }

  void presentInNavigation(const std::shared_ptr<platform::ui::ViewController>& screen) {
    root->present(std::make_shared<SBMusicNavigationController>(screen), false);
    settle();
  }
  void dismissPresented() {
    root->dismiss(false);
    settle();
  }
  void settle() { songstest::settle(*window, driver); }
  platform::ui::View* visible(const QString& text) const { return visibleView(driver, text); }
  bool tap(const QString& text) { return tapVisible(*window, driver, text); }
  // False when the item has no view. Unlike tap() it does not settle, so the caller does that
  // before checking the effect.
  bool tapBarButton(platform::ui::BarButtonItem& item) {
    const auto view = item.view();
    return view && driver.tap(*view);
  }

  QUrl songURL = QUrl::fromLocalFile(home.path() + "/song.wav");
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
  // Binds to *window, so window must stay declared above it.
  platform::ui::TestDriver driver{*window};
};

}  // namespace songstest
