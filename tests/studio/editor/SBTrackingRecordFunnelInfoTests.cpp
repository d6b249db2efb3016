/*
 * Checks the dictionary built for recording-funnel events from the working project, the audio
 * route and the metadata of a pending take. The fixture supplies a project with one take out of
 * four cells and a null audio device whose outputs a test can change. Most checks go through the
 * analytics log, because a value may look right in the dictionary and still not survive being
 * written as JSON.
 */
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/MediaTimeCoding.h"
#include "platform/services/AnalyticsClient.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/editor/SBTrackingRecordFunnelInfo.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/NullAudioSession.h"

#include <gtest/gtest.h>

namespace {

using platform::audio::AudioPortType;

class SBTrackingRecordFunnelInfoTests : public projecttest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // The session keeps this same object, so a test can change the outputs later through `device`.
    platform::audio::AudioSession::setDevice(device);
    project = createProject(4);
    project->setOriginalDuration(30);
    // Only the URL marks the cell as filled; the test makes no such file. This gives the counts of
    // 1 filled and 3 empty.
    project->clipAssetAtIndex(1)->setAudioURL(QUrl::fromLocalFile("/take.m4a"));
    view->setupFrameWithDictionary(projecttest::classicGridWithCells(4));
  }

  // The dictionary as a recording-funnel event carries it to the analytics log.
  QJsonObject sent(const QVariantMap& metadata) const {
    // Tracked just before it is read, so the log holds at least one such event and last() has
    // something to return.
    SBAppAnalytics::sharedInstance().track("RecordFunnelProbe", trackingRecordFunnelInfo(*view, metadata));
    return testsupport::loggedAnalyticsEvents("RecordFunnelProbe").last();
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<SBVocalyneVideoView> view = std::make_shared<SBVocalyneVideoView>();
};

TEST_F(SBTrackingRecordFunnelInfoTests, APendingTakeAddsItsTimesInSecondsAndItsStereoFlag) {
  device->setOutputs({testsupport::port(AudioPortType::Headphones, "phones")});
  const QVariantMap metadata{
      {"videoFrameDuration", 1.0 / 30},
      {"recordedVideoStartTime", platform::media::dictionaryFromTime(platform::media::MediaTime(3, 4))},
      {"recordedAudioStartTime", platform::media::dictionaryFromTime(platform::media::MediaTime(441, 44100))},
      {"recordedStereoAudio", true},
  };

  const QJsonObject info = sent(metadata);

  // Five properties are sent in any case, and the pending take adds four: the frame duration, two
  // start times and the stereo flag.
  EXPECT_EQ(info.size(), 9);
  EXPECT_EQ(info["NumberOfGridsFilled"].toInt(), 1);
  EXPECT_EQ(info["NumberOfGridsEmpty"].toInt(), 3);
  EXPECT_EQ(info["NumberOfGrids"].toInt(), 4);
  EXPECT_TRUE(info["hadHeadPhones"].toBool());
  EXPECT_DOUBLE_EQ(info["OriginalDuration"].toDouble(), 30);
  EXPECT_DOUBLE_EQ(info["frameDuration"].toDouble(), 1.0 / 30);
  // The times arrive as value and timescale and leave as seconds: 3 / 4 = 0.75, and below it 441 /
  // 44100 = 0.01.
  EXPECT_DOUBLE_EQ(info["recordedStartTimeOffset"].toDouble(), 0.75);
  EXPECT_DOUBLE_EQ(info["recordedAudioStartTimeOffset"].toDouble(), 0.01);
  EXPECT_TRUE(info["stereoAudio"].toBool());
}

TEST_F(SBTrackingRecordFunnelInfoTests, MissingTimesAreLeftOutRatherThanSentAsNotANumber) {
  const struct {
    const char* name;
    QVariantMap metadata;
  } cases[] = {
      {"no pending take", {}},
      {"unreadable times", {{"videoFrameDuration", "soon"}, {"recordedVideoStartTime", QVariantMap{{"value", 3}}}}},
  };
  for (const auto& c : cases) {
    const QVariantMap info = trackingRecordFunnelInfo(*view, c.metadata);
    // The keys of a QVariantMap come sorted, capitals before small letters, so this list has to
    // keep that order. "soon" is no number and the start time has a value but no timescale; both
    // must vanish, as JSON has no way to write not-a-number.
    EXPECT_EQ(info.keys(), (QStringList{"NumberOfGrids", "NumberOfGridsEmpty", "NumberOfGridsFilled",
                                        "OriginalDuration", "hadHeadPhones"}))
        << c.name;
    EXPECT_FALSE(info.value("hadHeadPhones").toBool()) << "the built-in speaker is no headphone";
    // The same five must reach the log, so nothing is added or dropped on the way.
    EXPECT_EQ(sent(c.metadata).size(), 5) << c.name;
  }
}

}  // namespace
