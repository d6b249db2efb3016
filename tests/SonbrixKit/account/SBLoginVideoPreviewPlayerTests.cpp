#include "SonbrixKit/account/SBLoginVideoPreviewPlayer.h"

#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Player.h"
#include "platform/ui/render/Renderer.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::audio::NullAudioDevice;

// The login page's movie, here with its sound on (the page mutes it) so that its
// timeline can be heard: 1.5 s of ten pictures a second, each a colour of its own,
// over a 440 Hz tone, played into a device on a virtual clock.
class SBLoginVideoPreviewPlayerTest : public testsupport::TemporaryHomeTest {
 protected:
  static constexpr double sampleRate = 48000;
  static constexpr int framesPerSecond = 10;
  static constexpr double movieSeconds = 1.5;

  void SetUp() override {
    device->setLatencies(0.002, 0.005);
    platform::media::AudioOutput::setDefaultOutput(output);
  }
  void TearDown() override {
    if (movie->player()) movie->player()->pause();
    platform::media::AudioOutput::setDefaultOutput(nullptr);
  }

  QUrl movieWithTone() {
    const QString movie = home.path() + "/intro.mov";
    EXPECT_TRUE(testsupport::writeVideoWithTone(
        movie, {.size = {32, 32}, .frameColours = colours, .framesPerSecond = framesPerSecond}, sampleRate));
    return QUrl::fromLocalFile(movie);
  }

  // Loads the movie and plays it once its first picture shows, as the login page does.
  void loadAndPlay(bool loop) {
    bool playing = false;
    movie->loadVideoFromURL(movieWithTone(), [&] {
      movie->performBlockWhenReadyToDisplay([&] {
        movie->loop = loop;
        movie->play();
        playing = true;
      });
    });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return playing; }, testsupport::patientWaitSeconds));
  }

  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) {
      device->advance(0.01);
      QCoreApplication::processEvents();
    }
  }

  // The colour of the movie as drawn, below and right of its corner marker.
  QColor shownColour() const {
    const QImage image = platform::ui::Renderer::image(*movie);
    return image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4);
  }

  QList<QColor> colours = testsupport::distinctColours(int(movieSeconds * framesPerSecond));
  std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>(NullAudioDevice::Output::Kept);
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
  std::shared_ptr<SBLoginVideoPreviewPlayer> movie = std::make_shared<SBLoginVideoPreviewPlayer>(QRectF(0, 0, 64, 64));
};

// A looping movie runs on through each wrap: its tone without a break, and the picture
// drawn right after a wrap is the first again, at the time the sound has reached.
TEST_F(SBLoginVideoPreviewPlayerTest, ALoopingMovieKeepsItsToneThroughEachWrapAndShowsItsFirstPictureAgain) {
  constexpr int loops = 3;
  loadAndPlay(true);
  device->clearPlayedOutput();
  const double start = device->currentTime();
  for (int loop = 1; loop <= loops; ++loop) {
    SCOPED_TRACE(loop);
    advance(loop * movieSeconds - 0.05 - (device->currentTime() - start));
    EXPECT_TRUE(testsupport::closeTo(shownColour(), colours.last(), 12)) << "the last picture";
    advance(0.1);
    EXPECT_NEAR(movie->currentTime(), std::fmod(device->currentTime() - start, movieSeconds), 0.011);
    EXPECT_TRUE(testsupport::closeTo(shownColour(), colours.first(), 12)) << "the first picture again";
  }

  const auto played = device->playedOutput();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(testsupport::whereAToneBreaks(played[0], sampleRate, 440, loops * movieSeconds - 0.05), "");
}

// Without `loop` the movie stops on its last picture; a later play with it loops on,
// and one without it again stops at the next end.
TEST_F(SBLoginVideoPreviewPlayerTest, WithoutLoopTheMovieStopsAtItsEnd) {
  loadAndPlay(false);
  advance(movieSeconds + 0.3);
  EXPECT_EQ(movie->player()->rate(), 0);
  EXPECT_NEAR(movie->currentTime(), movieSeconds, 0.011);
  EXPECT_TRUE(testsupport::closeTo(shownColour(), colours.last(), 12));

  movie->loop = true;
  movie->player()->seekToTime(platform::media::MediaTime::zero());
  movie->play();
  advance(movieSeconds + 0.3);
  EXPECT_EQ(movie->player()->rate(), 1);
  EXPECT_NEAR(movie->currentTime(), 0.3, 0.03);

  movie->loop = false;
  movie->play();
  advance(movieSeconds);
  EXPECT_EQ(movie->player()->rate(), 0);
  EXPECT_NEAR(movie->currentTime(), movieSeconds, 0.011);
}

}  // namespace
