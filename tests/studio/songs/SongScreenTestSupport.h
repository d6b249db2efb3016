/*
 * Runs the popular-songs screen against a local server, so its list, artwork and previews load
 * without the real service. SetUp replaces the process-wide parts, namely network state, audio
 * device and shared caches, then serves the routes and shows an empty root. A test calls
 * present(), which waits for the two-song list, and then select(), which taps a row and waits for
 * its player. NoticeRecorder collects what is posted under one notification name.
 */
#pragma once

#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/net/Reachability.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBMusicTopSongViewController.h"
#include "tests/studio/songs/CatalogueTestSupport.h"
#include "tests/studio/songs/SongScreenDriving.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"

#include <QFile>

namespace songstest {

// A notice's user information each time it was posted.
class NoticeRecorder {
 public:
  explicit NoticeRecorder(const QString& name)
      : observation_(platform::foundation::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, nullptr,
            [this](const platform::foundation::Notification& notice) { posted << notice.userInfo; })) {}
  QList<QVariantMap> posted;

 private:
  // Declared after posted, which the callback writes to, so the list is built first and destroyed
  // last.
  platform::foundation::Observation observation_;
};

// A phone window whose root presents the popular-songs screen, with a catalogue of
// two songs on a local server (one-second tones as previews, red artwork), the
// network reachable and the null audio device.
class SongScreenTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    platform::ui::Application::resetShared();
    // Reads flags on each call, so a test can change the network state midway by assigning the
    // member.
    platform::net::Reachability::setFlagSource([this](const QHostAddress&) { return flags; });
    platform::audio::AudioSession::setDevice(device);
    SBMusicBaseViewController::resetSharedCaches();
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
      const QString wav = home.path() + "/" + name + ".wav";
      // The two songs differ by an octave, 440 against 880 Hz, so the sound tells which one is
      // playing.
      testsupport::writeAudioFile(wav, testsupport::sine(name == "first" ? 440 : 880, 0.5, 1.0, 48000), 48000);
      QFile file(wav);
      file.open(QIODevice::ReadOnly);
      // Kept so that a test can compare what was downloaded with the exact bytes served.
      previews[name] = file.readAll();
      server.serve("/previews/" + name + ".m4a", previews[name]);
      server.serve("/art/" + name + "/600x600bb.png", pngBytes({600, 600}, Qt::red));
      server.serve("/art/" + name + "/100x100bb.png", pngBytes({100, 100}, Qt::red));
    }
    // present() waits for exactly two songs, so a change in the number of entries here has to be
    // made there too.
    server.serve("/static/featurediMusic.json",
                 QJsonDocument(QJsonArray{storeItem("first", base()), storeItem("second", base())}).toJson());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // The installed source captures this fixture, so it must be gone before the fixture is
    // destroyed.
    platform::net::Reachability::setFlagSource({});
    platform::ui::Application::resetShared();
  }

  // Presents the screen in its navigation controller and waits for the popular list.
  void present(bool waitForList = true) {
    navigation = std::make_shared<SBMusicNavigationController>(screen);
    root->present(navigation, false);
    window->layoutIfNeeded();
    driver.finishAnimations();
    if (waitForList) {
      ASSERT_TRUE(driver.waitFor([&] { return screen->popularSongs().size() == 2; }));
    }
    settle();
  }
  void settle() { songstest::settle(*window, driver); }
  platform::ui::View* visible(const QString& text) const { return visibleView(driver, text); }
  bool tap(const QString& text) { return tapVisible(*window, driver, text); }
  // Taps a song row of the popular list and waits for its preview player.
  void select(const QString& name) {
    // Rows are found by their whole label: select("first") taps "first, Artist first - Album
    // first".
    ASSERT_TRUE(tap(name + ", Artist " + name + " - Album " + name)) << name.toStdString();
    // The player may not exist yet right after the tap, so the null check comes before isLoaded().
    ASSERT_TRUE(driver.waitFor([&] { return screen->audioPlayer() && screen->audioPlayer()->isLoaded(); }));
    settle();
  }

  platform::net::Reachability::Flags flags = platform::net::Reachability::Reachable;
  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  QHash<QString, QByteArray> previews;
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
  // Built with the fixture, before SetUp runs; the device, caches and routes are therefore ready
  // when it is presented, not when it is constructed.
  std::shared_ptr<SBMusicTopSongViewController> screen = std::make_shared<SBMusicTopSongViewController>();
  std::shared_ptr<SBMusicNavigationController> navigation;
  platform::ui::TestDriver driver{*window};
};

}  // namespace songstest
