// A screenshot of the guide-song panel with a song loaded, inside the camera's sound
// options, in a real window: waveform, start marker, artwork and labels. Not a test:
// run it through scripts/shots ($VOCALYNE_SHOTS_DIR is the folder to write to).
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/recording/SBMetronomeSongController.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBSongAudioController.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// Writes a generated song and a painted cover to disk, records them in the shared settings as the
// guide song, and grabs the screen once the panel has loaded them. SetUp picks the folder and the
// test body fills it. The order in the body matters: files, settings and the pane hook come before
// the controllers and the window. Two waits then guard the picture, one for the window being
// exposed and one for the Set Start button being enabled. TearDown swaps the hooks for empty ones
// so the pane factory does not carry over into a later test.
class GuideSongPanelShots : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    share = SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile();
    QDir().mkpath(share);
  }
  void TearDown() override { SBHostServices::install({}); }

  // Thirty seconds of a tone whose loudness swells and falls like verses and choruses.
  void writeSong(const QString& path) const {
    const double rate = 22050;
    // One channel of 30 * 22050 = 661500 frames.
    testsupport::Signal song(1, int(30 * rate));
    for (int frame = 0; frame < song.frames(); ++frame) {
      const double t = frame / rate;
      // The level stays between 0.15 and 0.5, so the tone cannot clip. The slow sine swells about
      // every 9 seconds and the fast one pulses about every 0.6 seconds; at t = 0 the level is
      // 0.15 + 0.35 * 0.5 * 0.6 = 0.255.
      const double level = 0.15 + 0.35 * (0.5 + 0.5 * std::sin(t * 0.7)) * (0.6 + 0.4 * std::fabs(std::sin(t * 5.3)));
      song.channels[0][frame] = float(level * std::sin(2 * M_PI * 220 * t));
    }
    testsupport::writeAudioFile(path, song, rate);
  }
  void writeArtwork(const QString& path) const {
    // A new QImage holds undefined pixels; the gradient fill below covers the whole square, so
    // none of them reach the file.
    QImage art(320, 320, QImage::Format_RGB32);
    QPainter painter(&art);
    QLinearGradient gradient(0, 0, 320, 320);
    gradient.setColorAt(0, QColor(250, 120, 40));
    gradient.setColorAt(1, QColor(120, 30, 160));
    painter.fillRect(art.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QPointF(160, 160), 90, 90);
    painter.setBrush(QColor(40, 20, 60));
    painter.drawEllipse(QPointF(160, 160), 20, 20);
    // Drawing has to be finished before the image is saved.
    painter.end();
    art.save(path);
  }

  QString share;
};

TEST_F(GuideSongPanelShots, ThePanelWithASongStartingAtNineSeconds) {
  const QString audio = QDir(share).filePath("SBSongAudio.caf");
  const QString artwork = QDir(share).filePath("SBSongThumb.png");
  writeSong(audio);
  writeArtwork(artwork);
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  settings.setMusicSongURL(QUrl::fromLocalFile(audio));
  settings.setMusicAlbumArtURL(QUrl::fromLocalFile(artwork));
  settings.setMusicAttributes({{SBMusicSongKeys::songTitle, QStringLiteral("Lantern Road")},
                               {SBMusicSongKeys::songArtist, QStringLiteral("Harbour Lanterns")}});
  // Nine seconds into a thirty-second song puts the start at 30% of its length, well away from
  // both ends.
  settings.setMusicStartTime(9.0);
  settings.setMusicVolume(0.8);
  settings.setMusicPlayOnRecord(true);
  SBHostServices::Hooks hooks;
  // The hook is a factory, so the song controller is created only when the pane is asked for.
  hooks.guideSongPane = [] { return SBSongAudioController::create(); };
  SBHostServices::install(hooks);

  auto window = std::make_shared<platform::ui::Window>(QRectF(0, 0, 375, 667));
  window->setRootViewController(
      std::make_shared<platform::ui::NavigationController>(SBMetronomeSongController::create()));
  window->makeKeyAndVisible();
  platform::ui::WindowHost host(window);
  host.setTitle(QStringLiteral("Vocalyne"));
  host.show();
  platform::ui::TestDriver driver(*window);
  // The picture is read back from the display, so the window must really be on it first.
  ASSERT_TRUE(driver.waitFor([&] { return host.isExposed(); }));
  // Set Start comes on once the waveform is drawn and the preview is ready.
  ASSERT_TRUE(driver.waitFor(
      [&] {
        // The button is looked up afresh on each pass. A label not found yet gives null, which
        // simply keeps the wait going.
        const auto* setStart = dynamic_cast<platform::ui::Control*>(driver.findByLabel(QStringLiteral("Set Start")));
        return setStart && setStart->isEnabled();
      },
      20));
  driver.finishAnimations();
  window->layoutIfNeeded();
  // Lets the event loop run so the finished layout is painted before the grab.
  testsupport::runLoopFor(0.3);

  const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR", QDir::currentPath());
  const QImage shown = host.screen()->grabWindow(host.winId()).toImage();
  ASSERT_FALSE(shown.isNull());
  // Saving does not create a missing folder; it returns false, and the failure message then names
  // the folder.
  ASSERT_TRUE(shown.save(folder + "/guide-song-panel.png")) << folder.toStdString();
}

}  // namespace
