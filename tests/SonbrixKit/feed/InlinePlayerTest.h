#pragma once

#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ImageView.h"
#include "tests/SonbrixKit/feed/FeedTest.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PaintCountingHost.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TestTlsIdentity.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>

#include <cmath>

namespace sonbrixtest {

// A post's video as the service streams it: 15 s of two pictures a second, each a
// colour of its own, over a tone, served by an HTTPS stand-in on 127.0.0.1; the
// player's sound goes to a device on a virtual clock.
class InlinePlayerTest : public FeedTest {
 protected:
  static constexpr double sampleRate = 48000;
  static constexpr int framesPerSecond = 2;
  static constexpr int videoSeconds = 15;

  InlinePlayerTest() {
    identity.trustAuthority();
    device->setLatencies(0.002, 0.005);
    platform::media::AudioOutput::setDefaultOutput(output);
    server.serve(QStringLiteral("/videos/post.mov"), videoBytes());
    server.serve(QStringLiteral("/thumbs/post.png"), testsupport::encodedPicture({16, 16}, "PNG", Qt::yellow));
    window->addSubview(first);
    first->setFrame({0, 80, 320, 240});
    first->layoutIfNeeded();
  }
  ~InlinePlayerTest() override {
    first->endDisplaying();
    second->endDisplaying();
    platform::media::AudioOutput::setDefaultOutput(nullptr);
  }

  // The post's video, or a shorter one of its first `seconds`.
  QByteArray videoBytes(double seconds = videoSeconds) {
    testsupport::VideoSpec spec;
    spec.size = QSize(32, 32);
    spec.framesPerSecond = framesPerSecond;
    spec.keyFrameInterval = 4;
    spec.frameColours = colours.first(qsizetype(std::llround(seconds * framesPerSecond)));
    const QString picture = home.path() + "/picture.mov";
    testsupport::writeVideoFile(picture, spec);
    const QString sound = home.path() + "/sound.m4a";
    testsupport::writeSineFile(sound,
                               {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, sampleRate, 2},
                               std::llround(seconds * sampleRate));
    const QString both = home.path() + "/post.mov";
    EXPECT_TRUE(testsupport::muxTracks({picture, sound}, both, "mov"));
    QFile file(both);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  std::shared_ptr<SBMediaViewModel> mediaOf(const QString& videoPath) {
    auto record = post(QStringLiteral("p1"), QStringLiteral("owner"));
    record->videoUrl = videoPath.isEmpty() ? QUrl() : server.url(videoPath);
    record->thumbnailUrl = server.url(QStringLiteral("/thumbs/post.png"));
    return std::make_shared<SBMediaViewModel>(modelOf(record), manager, false);
  }

  void startAndWaitForPicture(SBPlayer& player) {
    player.startToPlay();
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return player.isPlaying(); }));
  }

  // Moves the sound device's clock, the player's master clock, on by `seconds`.
  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) device->advance(0.01);
  }

  // The colour of the picture as drawn, below and right of its corner marker.
  static QColor shownColour(SBPlayer& player) {
    const QImage image = platform::ui::Renderer::image(player);
    return image.pixelColor(image.width() * 3 / 5, image.height() * 3 / 4);
  }

  // True when a whole second passes in which `host` draws nothing.
  static bool secondUndrawn(testsupport::PaintCountingHost& host) {
    host.paints = 0;
    testsupport::runLoopFor(1.0);
    return host.paints == 0;
  }

  static bool soundWasHeard(const platform::audio::NullAudioDevice& device) {
    const auto played = device.playedOutput();
    return !played.empty() && std::any_of(played[0].begin(), played[0].end(), [](float s) { return s > 0.1f; });
  }

  QList<QColor> colours = testsupport::distinctColours(videoSeconds * framesPerSecond);
  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
  std::shared_ptr<SBPlayer> first = std::make_shared<SBPlayer>();
  std::shared_ptr<SBPlayer> second = std::make_shared<SBPlayer>();
};

}  // namespace sonbrixtest
