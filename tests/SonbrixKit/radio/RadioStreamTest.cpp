/*
 * Builds the stage for radio tests: tones cut into segments, served by a local server and heard on
 * a device that keeps what was played. A test publishes streams, loads them in a player and moves
 * the device clock on, which holds back while sound is still loading. The default output and
 * analytics delegate are global, set with the stage and cleared with it, so stages must not
 * overlap.
 */
#include "tests/SonbrixKit/radio/RadioStreamTest.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "SonbrixKit/radio/SBHLSMediaPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "tests/support/AudioSignals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonbrixtest {

// Output and playback both take the device, so it must stay declared before them: members are
// initialised in declaration order.
RadioStage::RadioStage()
    : device(std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept)),
      output(std::make_shared<platform::audio::DeviceAudioOutput>(
          device, platform::media::AudioOutputFormat{sampleRate, 2, 480})),
      sound(std::make_unique<testsupport::NullDevicePlayback>(device, sampleRate)) {
  identity.trustAuthority();
  platform::media::AudioOutput::setDefaultOutput(output);
  QXAAnalytics::configureHostTrack().setDelegate(analytics);
}

// Clears the globals while the members they refer to still exist.
RadioStage::~RadioStage() {
  QXAAnalytics::configureHostTrack().setDelegate({});
  platform::media::AudioOutput::setDefaultOutput(nullptr);
}

QUrl RadioStage::publish(const QString& name, const std::vector<testsupport::HlsToneSegment>& segments) {
  const QString folder = QStringLiteral("/") + name;
  testsupport::HlsFixture::make(segments).serve(server, folder);
  return testsupport::HlsFixture::masterURL(server, folder);
}

void RadioStage::publishAt(const QString& masterPath, const std::vector<testsupport::HlsToneSegment>& segments) {
  // Splits at the last slash: "/a/b/main.m3u8" gives folder "/a/b" and file "main.m3u8".
  const qsizetype slash = masterPath.lastIndexOf('/');
  testsupport::HlsFixture::make(segments).serve(server, masterPath.left(slash), masterPath.mid(slash + 1));
}

QByteArray RadioStage::publishPosts(const std::vector<RadioPost>& posts, const QString& bucket) {
  QJsonArray data;
  for (const RadioPost& post : posts) {
    QJsonObject record{{"videoID", post.id}, {"profileID", "owner"}, {"username", "singer"}, {"featured", true}};
    // The gain is a string that itself holds JSON, not a nested object: -6 gives
    // {"avg":-6,"peak":1}.
    if (post.gain) record.insert("soundgain", QStringLiteral(R"({"avg":%1,"peak":1})").arg(*post.gain));
    data.append(record);
    SBMediaPost media;
    media.id = post.id;
    // The library's own address rule decides where the stream is served. An unpublished post stays
    // in the page with nothing served for it.
    const QUrl audio = media.audioUrl(server.url("/").authority(), bucket);
    if (post.published) publishAt(audio.path(), post.segments);
  }
  return QJsonDocument(QJsonObject{{"data", data}}).toJson();
}

void RadioStage::expectEveryToneCutToPlaySmoothly(const std::function<void(const QUrl& url, double seconds)>& play) {
  constexpr double seconds = 12.5;
  const struct {
    double segmentSeconds;
    double sampleRate;
  } cuts[] = {{1, 48000}, {2, 48000}, {6, 48000}, {1, 44100}};
  for (const auto& cut : cuts) {
    // A folder for each cut, such as /tone-1-44100, keeps the streams apart.
    const QString folder = QStringLiteral("/tone-%1-%2").arg(cut.segmentSeconds).arg(cut.sampleRate);
    testsupport::HlsFixture::cutTone({seconds, 440, 0.5}, cut.segmentSeconds, cut.sampleRate).serve(server, folder);
    const double start = sound->now();
    play(testsupport::HlsFixture::masterURL(server, folder), seconds + 0.3);
    // The encoder's priming at the start and its padding at the end are no joins.
    const std::vector<float> heard = sound->played(start + 0.1, start + seconds - 0.1);
    const auto smoothness = testsupport::toneSmoothness(heard, sampleRate, 440);
    const std::string name = std::to_string(cut.segmentSeconds) + " s segments at " + std::to_string(cut.sampleRate);
    EXPECT_LT(smoothness.stepRatio, 1.5) << name;
    EXPECT_LT(smoothness.deepestDipDb, 0.2) << name;
    EXPECT_NEAR(testsupport::measuredFrequency(heard, sampleRate), 440, 1) << name;
  }
}

bool RadioStage::playFor(double seconds, const SBSonbrixRadioPlayer& radio, QDeadlineTimer deadline) const {
  return sound->playFor(
      seconds, [&radio] { return soundIsReady(radio); }, deadline);
}

// Without a player there is nothing to wait for; one still initialising holds the clock. After
// that the clock may step if the player is not playing, has over 20 ms buffered, or has nothing
// pending, without which the end of a post would hang.
bool RadioStage::soundIsReady(const SBSonbrixRadioPlayer& radio) {
  const auto& player = radio.audioPlayer();
  if (!player) return true;
  if (!player->initialized()) return false;
  const auto& stream = player->player();
  return !player->playing() || stream->bufferedSeconds() > 0.02 || !stream->hasPendingItems();
}

}  // namespace sonbrixtest
