#pragma once

#include "tests/SonbrixKit/core/api/UploadStandIn.h"
#include "tests/support/HlsFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/NullDevicePlayback.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QUrl>

#include <functional>
#include <optional>

#include <memory>
#include <vector>

namespace platform::audio {
class NullAudioDevice;
class DeviceAudioOutput;
}  // namespace platform::audio

class SBSonbrixRadioPlayer;

namespace sonbrixtest {

// One post of a playlist: its stream's tones and its loudness correction.
struct RadioPost {
  QString id;
  std::vector<testsupport::HlsToneSegment> segments;
  std::optional<double> gain;
  bool published = true;
};

// Posts' audio streams published over HTTPS on 127.0.0.1, a null sound device on a
// virtual clock (the default output while it lives) to hear them on, and the
// library's analytics as the host receives them.
struct RadioStage {
  static constexpr double sampleRate = 48000;

  RadioStage();
  ~RadioStage();
  RadioStage(const RadioStage&) = delete;
  RadioStage& operator=(const RadioStage&) = delete;

  // Publishes a stream of `segments` under "/<name>" and answers its master playlist.
  QUrl publish(const QString& name, const std::vector<testsupport::HlsToneSegment>& segments);
  // Publishes it with its master playlist at `masterPath`, as the streaming host does.
  void publishAt(const QString& masterPath, const std::vector<testsupport::HlsToneSegment>& segments);
  // Publishes the posts' streams in `bucket` where the streaming host keeps them and
  // answers the page of posts (owned by "owner", named "singer") the service sends.
  QByteArray publishPosts(const std::vector<RadioPost>& posts, const QString& bucket);
  // A steady 440 Hz tone, encoded as one stream and cut into short, middling and
  // long segments, and into short ones at another rate than the device's, each
  // published in turn and handed to `play` (which loads and plays the stream at
  // its address on the device for the seconds given): expects each heard to run
  // on as one tone, with no click and no dip where its segments join.
  void expectEveryToneCutToPlaySmoothly(const std::function<void(const QUrl& url, double seconds)>& play);
  // Plays on the device's clock; a post being set up is given the time it takes to
  // load, all of it within `deadline` (see NullDevicePlayback::playFor).
  bool playFor(double seconds, const SBSonbrixRadioPlayer& radio,
               QDeadlineTimer deadline = testsupport::patientDeadline()) const;
  // Whether the radio's sound for the next step has come, or none is on its way.
  static bool soundIsReady(const SBSonbrixRadioPlayer& radio);

  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
  std::shared_ptr<platform::audio::NullAudioDevice> device;
  std::shared_ptr<platform::audio::DeviceAudioOutput> output;
  std::unique_ptr<testsupport::NullDevicePlayback> sound;
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

class RadioStreamTest : public testsupport::TemporaryHomeTest, public RadioStage {};

}  // namespace sonbrixtest
