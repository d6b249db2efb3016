#include "platform/foundation/UserDefaults.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using SettingsTest = testsupport::TemporaryHomeTest;

SBVocalyneSettings& settings() { return SBVocalyneSettings::sharedSettings(); }

struct Expected {
  const char* key;
  std::function<QVariant()> read;
  QVariant value;
};

TEST_F(SettingsTest, FreshInstallReadsEveryRegisteredDefault) {
  const Expected table[] = {
      {"ratioType", [] { return QVariant(settings().ratioType()); }, qint64(0)},
      {"recordingInterval", [] { return QVariant(settings().recordingInterval()); }, 15.0},
      {"customTimeInterval", [] { return QVariant(settings().customTimeInterval()); }, 60.0},
      {"useCountDownTimerForRecord", [] { return QVariant(settings().useCountDownTimerForRecord()); }, true},
      {"inputRecordFortyEightkHz", [] { return QVariant(settings().inputRecordFortyEightkHz()); }, true},
      {"recordHQAudio", [] { return QVariant(settings().recordHQAudio()); }, false},
      {"useFasterRecordPath", [] { return QVariant(settings().useFasterRecordPath()); }, true},
      {"musicVolume", [] { return QVariant(settings().musicVolume()); }, double(0.7f)},
      {"musicStartTime", [] { return QVariant(settings().musicStartTime()); }, 0.0},
      {"metronomeBPM", [] { return QVariant(settings().metronomeBPM()); }, qint64(100)},
      {"metronomeSignature", [] { return QVariant(settings().metronomeSignature()); }, qint64(1)},
      {"audioInputGain", [] { return QVariant(settings().audioInputGain()); }, 1.0},
      {"audioInputMultiplier", [] { return QVariant(settings().audioInputMultiplier()); }, 1.0},
      {"audioMonitorMetronomeVolume", [] { return QVariant(settings().audioMonitorMetronomeVolume()); }, 0.5},
      {"audioMonitorRecordedClipVolume", [] { return QVariant(settings().audioMonitorRecordedClipVolume()); }, 0.5},
      {"audioBufferSize", [] { return QVariant(settings().audioBufferSize()); }, qint64(1024)},
      {"firstAppInstall", [] { return QVariant(settings().firstAppInstall()); }, true},
      {"didCompleteOnboard", [] { return QVariant(settings().didCompleteOnboard()); }, false},
      {"didShowStopRecordOnboard", [] { return QVariant(settings().didShowStopRecordOnboard()); }, false},
      {"startProjectCount", [] { return QVariant(settings().startProjectCount()); }, quint64(0)},
      {"rateCount", [] { return QVariant(settings().rateCount()); }, qint64(0)},
      {"previousAppRateVersion", [] { return QVariant(settings().previousAppRateVersion()); }, QStringLiteral("1.0")},
      {"watermarkAttributes", [] { return QVariant(settings().watermarkAttributes()); },
       SBVocalyneSettings::defaultWatermarkAttributes()},
      // Not registered: empty until written.
      {"musicSongURL", [] { return QVariant(settings().musicSongURL()); }, QUrl()},
      {"musicAttributes", [] { return QVariant(settings().musicAttributes()); }, QVariantMap()},
      {"pushToken", [] { return QVariant(settings().pushToken()); }, QString()},
  };
  for (const auto& row : table) EXPECT_EQ(row.read(), row.value) << row.key;
}

TEST_F(SettingsTest, TheRegisteredWatermarkIsTheFreshInstallLook) {
  const QVariantMap watermark = settings().watermarkAttributes();
  EXPECT_EQ(watermark.value("text"), "Vocalyne");
  EXPECT_EQ(watermark.value("fontName"), "Avenir-Black");
  EXPECT_EQ(watermark.value("fontSize").toFloat(), 52.0f);
  EXPECT_EQ(sbColorFromString(watermark.value("textColor").toString()), platform::image::Color(1, 1, 1, 1));
  EXPECT_EQ(sbColorFromString(watermark.value("strokeColor").toString()), platform::image::Color(0, 0, 0, 0));
  EXPECT_EQ(watermark.value("alignment").toInt(), 1);
  EXPECT_EQ(watermark.value("shadow").toFloat(), 0.7f);
  EXPECT_TRUE(watermark.value("watermarkOn").toBool());
  EXPECT_FALSE(watermark.value("watermarkUseImage").toBool());
  EXPECT_EQ(watermark.value("watermarkPosition"), "{0, 0}");
  EXPECT_EQ(watermark.size(), 14);
}

TEST_F(SettingsTest, WrittenValuesSurviveARestartAndUnwrittenKeysKeepTheirDefaults) {
  const QUrl song = QUrl::fromLocalFile(home.path() + "/song.caf");
  const QVariantMap watermark{{"text", "Mine"}};
  settings().setMetronomeBPM(132);
  settings().setFirstAppInstall(false);
  settings().setDidShowStopRecordOnboard(true);
  settings().setMusicVolume(0.25);
  settings().setRecordingInterval(42.5);
  settings().setMusicSongURL(song);
  settings().setSharedProjectCount(7);
  settings().setPreviousAppRateVersion("2.3");
  settings().setDeviceIDFV("ABC");
  settings().setWatermarkAttributes(watermark);

  home.simulateRestart();

  EXPECT_EQ(settings().metronomeBPM(), 132);
  EXPECT_FALSE(settings().firstAppInstall());
  EXPECT_TRUE(settings().didShowStopRecordOnboard());
  EXPECT_DOUBLE_EQ(settings().musicVolume(), 0.25);
  EXPECT_DOUBLE_EQ(settings().recordingInterval(), 42.5);
  EXPECT_EQ(settings().musicSongURL(), song);
  EXPECT_EQ(settings().sharedProjectCount(), 7u);
  EXPECT_EQ(settings().previousAppRateVersion(), "2.3");
  EXPECT_EQ(settings().deviceIDFV(), "ABC");
  EXPECT_EQ(settings().watermarkAttributes(), watermark);
  EXPECT_EQ(settings().audioBufferSize(), 1024);
  EXPECT_TRUE(settings().useCountDownTimerForRecord());
}

// Every key, written through its setter, lands in the file under its own name with
// the written value; integer keys take values beyond 32 bits.
TEST_F(SettingsTest, EverySetterWritesItsOwnKeyAndTheValueSurvivesARestart) {
  constexpr qint64 threeBillion = 3'000'000'000;
  constexpr qint64 twoToThe40 = qint64(1) << 40;
  const QUrl song = QUrl::fromLocalFile(home.path() + "/song.caf");
  const QUrl art("https://example.invalid/art.png");
  const QUrl click = QUrl::fromLocalFile(home.path() + "/click.caf");
  const QVariantMap watermark{{"text", "Mine"}};
  const QVariantMap music{{"title", "Song"}};
  const struct {
    const char* key;
    std::function<void()> write;
    QVariant raw;
  } table[] = {
      {"ratioType", [] { settings().setRatioType(threeBillion); }, threeBillion},
      {"recordingInterval", [] { settings().setRecordingInterval(42.5); }, 42.5},
      {"customTimeInterval", [] { settings().setCustomTimeInterval(90.25); }, 90.25},
      {"useCountDownTimerForRecord", [] { settings().setUseCountDownTimerForRecord(false); }, false},
      {"inputRecordFortyEightkHz", [] { settings().setInputRecordFortyEightkHz(false); }, false},
      {"recordHQAudio", [] { settings().setRecordHQAudio(true); }, true},
      {"inputMonoRecordOn", [] { settings().setInputMonoRecordOn(true); }, true},
      {"inputWithoutHeadphonesRecordOn", [] { settings().setInputWithoutHeadphonesRecordOn(true); }, true},
      {"useFasterRecordPath", [] { settings().setUseFasterRecordPath(false); }, false},
      {"watermarkAttributes", [&] { settings().setWatermarkAttributes(watermark); }, watermark},
      {"musicPlayOnRecord", [] { settings().setMusicPlayOnRecord(true); }, true},
      {"musicVolume", [] { settings().setMusicVolume(0.25); }, 0.25},
      {"musicStartTime", [] { settings().setMusicStartTime(12.5); }, 12.5},
      {"musicAttributes", [&] { settings().setMusicAttributes(music); }, music},
      {"musicSongURL", [&] { settings().setMusicSongURL(song); }, song.toString()},
      {"musicAlbumArtURL", [&] { settings().setMusicAlbumArtURL(art); }, art.toString()},
      {"metronomeBPM", [] { settings().setMetronomeBPM(twoToThe40); }, twoToThe40},
      {"metronomeSignature", [] { settings().setMetronomeSignature(-threeBillion); }, -threeBillion},
      {"metronomePlayOnRecord", [] { settings().setMetronomePlayOnRecord(true); }, true},
      {"metronomeAudioURL", [&] { settings().setMetronomeAudioURL(click); }, click.toString()},
      {"audioInputGain", [] { settings().setAudioInputGain(0.375); }, 0.375},
      {"audioInputMultiplier", [] { settings().setAudioInputMultiplier(1.5); }, 1.5},
      {"audioInputPan", [] { settings().setAudioInputPan(-1); }, -1},
      {"inputMonitorOn", [] { settings().setInputMonitorOn(true); }, true},
      {"audioMonitorMetronomeVolume", [] { settings().setAudioMonitorMetronomeVolume(0.125); }, 0.125},
      {"audioMonitorMetronomePan", [] { settings().setAudioMonitorMetronomePan(1); }, 1},
      {"audioMonitorRecordedClipVolume", [] { settings().setAudioMonitorRecordedClipVolume(0.75); }, 0.75},
      {"audioMonitorRecordedClipPan", [] { settings().setAudioMonitorRecordedClipPan(-1); }, -1},
      {"audioBufferSize", [] { settings().setAudioBufferSize(twoToThe40); }, twoToThe40},
      {"channelLayout",
       [] {
         settings().setChannelLayout(QVariantMap{{"channelName", "USB"}}, "USB");
       },
       QVariantMap{{"USB", QVariantMap{{"channelName", "USB"}}}}},
      {"didCompleteOnboard", [] { settings().setDidCompleteOnboard(true); }, true},
      {"didShowOnboarding", [] { settings().setDidShowOnboarding(true); }, true},
      {"firstAppInstall", [] { settings().setFirstAppInstall(false); }, false},
      {"didShowTermsOfServiceUpdate", [] { settings().setDidShowTermsOfServiceUpdate(true); }, true},
      {"didShowCameraTip", [] { settings().setDidShowCameraTip(true); }, true},
      {"didShowNewProjectOnboard", [] { settings().setDidShowNewProjectOnboard(true); }, true},
      {"didShowStartRecordOnboard", [] { settings().setDidShowStartRecordOnboard(true); }, true},
      {"didShowStopRecordOnboard", [] { settings().setDidShowStopRecordOnboard(true); }, true},
      {"didShowAcceptOnboard", [] { settings().setDidShowAcceptOnboard(true); }, true},
      {"didShowChangeAlbumOnboard", [] { settings().setDidShowChangeAlbumOnboard(true); }, true},
      {"didShowCollabOnboard", [] { settings().setDidShowCollabOnboard(true); }, true},
      {"didShowMuteButtonOnboard", [] { settings().setDidShowMuteButtonOnboard(true); }, true},
      {"didShowSelectSongSearch", [] { settings().setDidShowSelectSongSearch(true); }, true},
      {"didShowSelectSongSearchNext", [] { settings().setDidShowSelectSongSearchNext(true); }, true},
      {"didShowEnhanceAudio", [] { settings().setDidShowEnhanceAudio(true); }, true},
      {"didShowAddGuideVideo", [] { settings().setDidShowAddGuideVideo(true); }, true},
      {"didShowFollowUsOnIG", [] { settings().setDidShowFollowUsOnIG(true); }, true},
      {"didShowSubscribeUsOnYouTube", [] { settings().setDidShowSubscribeUsOnYouTube(true); }, true},
      {"didShowQLMAd", [] { settings().setDidShowQLMAd(true); }, true},
      {"didShowBlendoraAd", [] { settings().setDidShowBlendoraAd(true); }, true},
      {"didShowLentrixAd", [] { settings().setDidShowLentrixAd(true); }, true},
      {"didCheckAdAttribution", [] { settings().setDidCheckAdAttribution(true); }, true},
      {"startProjectCount", [] { settings().setStartProjectCount(threeBillion); }, threeBillion},
      {"sharedProjectCount", [] { settings().setSharedProjectCount(twoToThe40); }, twoToThe40},
      {"sonbrixViewCount", [] { settings().setSonbrixViewCount(threeBillion); }, threeBillion},
      {"rateCount", [] { settings().setRateCount(twoToThe40); }, twoToThe40},
      {"previousAppRateVersion", [] { settings().setPreviousAppRateVersion("2.3"); }, QStringLiteral("2.3")},
      {"pushToken", [] { settings().setPushToken("token"); }, QStringLiteral("token")},
      {"deviceIDFV", [] { settings().setDeviceIDFV("ABC"); }, QStringLiteral("ABC")},
  };
  for (const auto& row : table) row.write();

  home.simulateRestart();
  const auto& stored = platform::foundation::UserDefaults::standard();
  for (const auto& row : table) EXPECT_EQ(stored.objectForKey(row.key), row.raw) << row.key;
  EXPECT_EQ(settings().ratioType(), threeBillion);
  EXPECT_EQ(settings().metronomeBPM(), twoToThe40);
  EXPECT_EQ(settings().metronomeSignature(), -threeBillion);
  EXPECT_EQ(settings().startProjectCount(), quint64(threeBillion));
  EXPECT_EQ(settings().sharedProjectCount(), quint64(twoToThe40));
  EXPECT_EQ(settings().rateCount(), twoToThe40);
}

TEST_F(SettingsTest, LevelsNeverReadBelowZero) {
  settings().setAudioInputMultiplier(-0.5);
  settings().setAudioMonitorMetronomeVolume(-1);
  settings().setAudioMonitorRecordedClipVolume(-2);
  settings().setMusicVolume(-0.5);  // not a clamped level: read as stored
  EXPECT_EQ(settings().audioInputMultiplier(), 0.0);
  EXPECT_EQ(settings().audioMonitorMetronomeVolume(), 0.0);
  EXPECT_EQ(settings().audioMonitorRecordedClipVolume(), 0.0);
  EXPECT_DOUBLE_EQ(settings().musicVolume(), -0.5);
}

TEST_F(SettingsTest, ChannelLayoutsArePerPort) {
  const QVariantMap usb{{"availableChannelCount", 4}, {"channelName", "USB"}};
  const QVariantMap line{{"availableChannelCount", 2}, {"channelName", "Line"}};
  settings().setChannelLayout(usb, "USB");
  settings().setChannelLayout(line, "Line");
  EXPECT_EQ(settings().channelLayoutForInputPortName("USB"), usb);
  EXPECT_EQ(settings().channelLayoutForInputPortName("Line"), line);

  auto storedPorts = [] { return platform::foundation::UserDefaults::standard().dictionaryForKey("channelLayout"); };
  settings().setChannelLayout(QVariantMap(), "USB");
  EXPECT_EQ(storedPorts().value("USB"), QVariant(QVariantMap())) << "an empty layout is stored";
  settings().setChannelLayout(std::nullopt, "USB");
  EXPECT_FALSE(storedPorts().contains("USB")) << "only no layout removes the port";
  EXPECT_TRUE(settings().channelLayoutForInputPortName("USB").isEmpty());
  EXPECT_EQ(settings().channelLayoutForInputPortName("Line"), line);
  EXPECT_TRUE(settings().channelLayoutForInputPortName("Unknown").isEmpty());
}

TEST_F(SettingsTest, AStoredEmptyRateVersionReadsAsStored) {
  EXPECT_EQ(settings().previousAppRateVersion(), "1.0");
  settings().setPreviousAppRateVersion("");
  home.simulateRestart();
  EXPECT_EQ(settings().previousAppRateVersion(), "");
}

TEST_F(SettingsTest, AChannelLayoutThatIsNotADictionaryReadsAsNone) {
  platform::foundation::UserDefaults::standard().setObject(QStringLiteral("garbage"), "channelLayout");
  EXPECT_TRUE(settings().channelLayoutForInputPortName("USB").isEmpty());
  settings().setChannelLayout(QVariantMap{{"channelName", "USB"}}, "USB");
  EXPECT_EQ(settings().channelLayoutForInputPortName("USB").value("channelName"), "USB");
}

TEST_F(SettingsTest, InputGainDefaultsToTheSessionGainAtRegistration) {
  SBHostServices::install({.inputGain = [] { return 0.4; }});
  home.simulateRestart();
  EXPECT_DOUBLE_EQ(settings().audioInputGain(), double(0.4f));
  SBHostServices::install({});
}

}  // namespace
