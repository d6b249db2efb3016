#pragma once

// A test fixture for anything that uses sound hardware: the shared audio session
// speaks to a fresh null device on a virtual clock, in a temporary home, and the
// analytics events recorded by the test can be read back.

#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/services/AnalyticsClient.h"
#include "tests/support/TemporaryHome.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace testsupport {

class NullAudioSessionTest : public TemporaryHomeTest {
 protected:
  NullAudioSessionTest() {
    platform::audio::AudioSession::setDevice(device);
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
  }

  // The properties of every event of that name, oldest first.
  static std::vector<QVariantMap> events(const QString& name) {
    std::vector<QVariantMap> found;
    for (const auto& record : platform::services::AnalyticsClient::sharedInstance().records()) {
      if (record.kind == platform::services::AnalyticsClient::RecordKind::Event && record.name == name)
        found.push_back(record.properties);
    }
    return found;
  }

  static platform::audio::AudioSession& session() { return platform::audio::AudioSession::sharedInstance(); }

  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
};

// A port as the null device lists it: `channels` unnamed channels.
inline platform::audio::AudioPortDescription port(platform::audio::AudioPortType type, const QString& name,
                                                  int channels = 1) {
  platform::audio::AudioPortDescription port;
  port.portType = type;
  port.portName = name;
  port.uid = name;
  for (int c = 0; c < channels; ++c) port.channelNames << QString();
  return port;
}

}  // namespace testsupport
