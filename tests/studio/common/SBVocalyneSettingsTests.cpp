/*
 * Pins down how SBVocalyneSettings reads, writes and keeps its values: defaults on a fresh
 * install, the key each setter writes, and the readings that differ from what was set. Values pass
 * through the setters into the UserDefaults store, and simulateRestart stands between writing and
 * reading where a test needs proof that they were kept. The settings object is fetched anew
 * through sharedSettings() for each access, so no reference is held across a restart. Some tests
 * look into the store directly, because the getters hide differences such as an empty channel
 * layout against none.
 */
#include "platform/foundation/UserDefaults.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using SettingsTest = testsupport::TemporaryHomeTest;

// One row of the defaults table. The key serves as the label of a failure; which getter is called
// is decided by the lambda alone.
struct Expected {
  const char* key;
  // Called in the checking loop, so the settings are not read while the table is being built.
  std::function<QVariant()> read;
  QVariant value;
};

TEST_F(SettingsTest, FreshInstallReadsEveryRegisteredDefault) {
  // The music volume is a float widened to double, about 0.699999988, and so is not written as
  // plain 0.7. The watermark row compares with defaultWatermarkAttributes(), so it shows only that
  // this dictionary is what a fresh install reads; its contents are checked in the next test.
  const Expected table[] = {
      {"ratioType", [] { return QVariant(SBVocalyneSettings::sharedSettings().ratioType()); }, qint64(0)},
      {"recordingInterval", [] { return QVariant(SBVocalyneSettings::sharedSettings().recordingInterval()); }, 15.0},
      {"customTimeInterval", [] { return QVariant(SBVocalyneSettings::sharedSettings().customTimeInterval()); }, 60.0},
      {"useCountDownTimerForRecord",
       [] { return QVariant(SBVocalyneSettings::sharedSettings().useCountDownTimerForRecord()); }, true},
      {"inputRecordFortyEightkHz",
       [] { return QVariant(SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz()); }, true},
      {"recordHQAudio", [] { return QVariant(SBVocalyneSettings::sharedSettings().recordHQAudio()); }, false},
      {"useFasterRecordPath", [] { return QVariant(SBVocalyneSettings::sharedSettings().useFasterRecordPath()); },
       true},
      {"musicVolume", [] { return QVariant(SBVocalyneSettings::sharedSettings().musicVolume()); }, double(0.7f)},
      {"musicStartTime", [] { return QVariant(SBVocalyneSettings::sharedSettings().musicStartTime()); }, 0.0},
      {"metronomeBPM", [] { return QVariant(SBVocalyneSettings::sharedSettings().metronomeBPM()); }, qint64(100)},
      {"metronomeSignature", [] { return QVariant(SBVocalyneSettings::sharedSettings().metronomeSignature()); },
       qint64(1)},
      {"audioInputGain", [] { return QVariant(SBVocalyneSettings::sharedSettings().audioInputGain()); }, 1.0},
      {"audioInputMultiplier", [] { return QVariant(SBVocalyneSettings::sharedSettings().audioInputMultiplier()); },
       1.0},
      {"audioMonitorMetronomeVolume",
       [] { return QVariant(SBVocalyneSettings::sharedSettings().audioMonitorMetronomeVolume()); }, 0.5},
      {"audioMonitorRecordedClipVolume",
       [] { return QVariant(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipVolume()); }, 0.5},
      {"audioBufferSize", [] { return QVariant(SBVocalyneSettings::sharedSettings().audioBufferSize()); },
       qint64(1024)},
      {"firstAppInstall", [] { return QVariant(SBVocalyneSettings::sharedSettings().firstAppInstall()); }, true},
      {"didCompleteOnboard", [] { return QVariant(SBVocalyneSettings::sharedSettings().didCompleteOnboard()); }, false},
      {"didShowStopRecordOnboard",
       [] { return QVariant(SBVocalyneSettings::sharedSettings().didShowStopRecordOnboard()); }, false},
      {"startProjectCount", [] { return QVariant(SBVocalyneSettings::sharedSettings().startProjectCount()); },
       quint64(0)},
      {"rateCount", [] { return QVariant(SBVocalyneSettings::sharedSettings().rateCount()); }, qint64(0)},
      {"previousAppRateVersion", [] { return QVariant(SBVocalyneSettings::sharedSettings().previousAppRateVersion()); },
       QStringLiteral("1.0")},
      {"watermarkAttributes", [] { return QVariant(SBVocalyneSettings::sharedSettings().watermarkAttributes()); },
       SBVocalyneSettings::defaultWatermarkAttributes()},
      // Not registered: empty until written.
      {"musicSongURL", [] { return QVariant(SBVocalyneSettings::sharedSettings().musicSongURL()); }, QUrl()},
      {"musicAttributes", [] { return QVariant(SBVocalyneSettings::sharedSettings().musicAttributes()); },
       QVariantMap()},
      {"pushToken", [] { return QVariant(SBVocalyneSettings::sharedSettings().pushToken()); }, QString()},
  };
  // EXPECT lets the loop go on, so one run lists each default that differs.
  for (const auto& row : table) EXPECT_EQ(row.read(), row.value) << row.key;
}

TEST_F(SettingsTest, TheRegisteredWatermarkIsTheFreshInstallLook) {
  // Fetched before anything is written, so this is the registered dictionary and not a stored one.
  const QVariantMap watermark = SBVocalyneSettings::sharedSettings().watermarkAttributes();
  EXPECT_EQ(watermark.value("text"), "Vocalyne");
  // The font tests expect the same name in fontTextSupportedArray(), so a rename has to reach both
  // places.
  EXPECT_EQ(watermark.value("fontName"), "Avenir-Black");
  EXPECT_EQ(watermark.value("fontSize").toFloat(), 52.0f);
  // Colours are compared after parsing, so their spelling in the dictionary may change as long as
  // it yields the same components.
  EXPECT_EQ(sbColorFromString(watermark.value("textColor").toString()), platform::image::Color(1, 1, 1, 1));
  EXPECT_EQ(sbColorFromString(watermark.value("strokeColor").toString()), platform::image::Color(0, 0, 0, 0));
  EXPECT_EQ(watermark.value("alignment").toInt(), 1);
  EXPECT_EQ(watermark.value("shadow").toFloat(), 0.7f);
  EXPECT_TRUE(watermark.value("watermarkOn").toBool());
  EXPECT_FALSE(watermark.value("watermarkUseImage").toBool());
  EXPECT_EQ(watermark.value("watermarkPosition"), "{0, 0}");
  // Ten of the entries are checked above; the count makes adding or dropping one of the rest fail
  // too.
  EXPECT_EQ(watermark.size(), 14);
}

TEST_F(SettingsTest, WrittenValuesSurviveARestartAndUnwrittenKeysKeepTheirDefaults) {
  // Only the address is stored and compared; the test creates no such file.
  const QUrl song = QUrl::fromLocalFile(home.path() + "/song.caf");
  // One entry against the fourteen of the default: reading back just this one shows that a write
  // replaces the dictionary and does not merge into it.
  const QVariantMap watermark{{"text", "Mine"}};
  SBVocalyneSettings::sharedSettings().setMetronomeBPM(132);
  SBVocalyneSettings::sharedSettings().setFirstAppInstall(false);
  SBVocalyneSettings::sharedSettings().setDidShowStopRecordOnboard(true);
  SBVocalyneSettings::sharedSettings().setMusicVolume(0.25);
  SBVocalyneSettings::sharedSettings().setRecordingInterval(42.5);
  SBVocalyneSettings::sharedSettings().setMusicSongURL(song);
  SBVocalyneSettings::sharedSettings().setSharedProjectCount(7);
  SBVocalyneSettings::sharedSettings().setPreviousAppRateVersion("2.3");
  SBVocalyneSettings::sharedSettings().setDeviceIDFV("ABC");
  SBVocalyneSettings::sharedSettings().setWatermarkAttributes(watermark);

  // From here on the values have to come from what was saved.
  home.simulateRestart();

  EXPECT_EQ(SBVocalyneSettings::sharedSettings().metronomeBPM(), 132);
  EXPECT_FALSE(SBVocalyneSettings::sharedSettings().firstAppInstall());
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didShowStopRecordOnboard());
  EXPECT_DOUBLE_EQ(SBVocalyneSettings::sharedSettings().musicVolume(), 0.25);
  EXPECT_DOUBLE_EQ(SBVocalyneSettings::sharedSettings().recordingInterval(), 42.5);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().musicSongURL(), song);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), 7u);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().previousAppRateVersion(), "2.3");
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().deviceIDFV(), "ABC");
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().watermarkAttributes(), watermark);
  // Neither of these last two was written, so storing some keys must not disturb the defaults of
  // the others.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().audioBufferSize(), 1024);
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().useCountDownTimerForRecord());
}

// Every key, written through its setter, lands in the file under its own name with
// the written value; integer keys take values beyond 32 bits.
TEST_F(SettingsTest, EverySetterWritesItsOwnKeyAndTheValueSurvivesARestart) {
  // Above the signed 32-bit limit of 2147483647 but within the unsigned one: cut to a signed
  // 32-bit integer it would come back as -1294967296.
  constexpr qint64 threeBillion = 3'000'000'000;
  // 1099511627776 is beyond unsigned 32 bits as well; its low 32 bits are all zero, so a narrowing
  // would read as 0.
  constexpr qint64 twoToThe40 = qint64(1) << 40;
  const QUrl song = QUrl::fromLocalFile(home.path() + "/song.caf");
  const QUrl art("https://example.invalid/art.png");
  const QUrl click = QUrl::fromLocalFile(home.path() + "/click.caf");
  const QVariantMap watermark{{"text", "Mine"}};
  const QVariantMap music{{"title", "Song"}};
  // The written values differ from the fresh-install defaults in the first table, so a setter that
  // misses its key cannot pass by the default showing through.
  const struct {
    const char* key;
    // Lambdas that need the URLs or maps above capture them by reference, which holds because they
    // run within this test; the constexpr numbers need no capture.
    std::function<void()> write;
    // What the store must hold, which is not always what the getter returns: URLs are kept as
    // strings, and a channel layout sits inside a dictionary keyed by port name.
    QVariant raw;
  } table[] = {
      {"ratioType", [] { SBVocalyneSettings::sharedSettings().setRatioType(threeBillion); }, threeBillion},
      {"recordingInterval", [] { SBVocalyneSettings::sharedSettings().setRecordingInterval(42.5); }, 42.5},
      {"customTimeInterval", [] { SBVocalyneSettings::sharedSettings().setCustomTimeInterval(90.25); }, 90.25},
      {"useCountDownTimerForRecord", [] { SBVocalyneSettings::sharedSettings().setUseCountDownTimerForRecord(false); },
       false},
      {"inputRecordFortyEightkHz", [] { SBVocalyneSettings::sharedSettings().setInputRecordFortyEightkHz(false); },
       false},
      {"recordHQAudio", [] { SBVocalyneSettings::sharedSettings().setRecordHQAudio(true); }, true},
      {"inputMonoRecordOn", [] { SBVocalyneSettings::sharedSettings().setInputMonoRecordOn(true); }, true},
      {"inputWithoutHeadphonesRecordOn",
       [] { SBVocalyneSettings::sharedSettings().setInputWithoutHeadphonesRecordOn(true); }, true},
      {"useFasterRecordPath", [] { SBVocalyneSettings::sharedSettings().setUseFasterRecordPath(false); }, false},
      {"watermarkAttributes", [&] { SBVocalyneSettings::sharedSettings().setWatermarkAttributes(watermark); },
       watermark},
      {"musicPlayOnRecord", [] { SBVocalyneSettings::sharedSettings().setMusicPlayOnRecord(true); }, true},
      {"musicVolume", [] { SBVocalyneSettings::sharedSettings().setMusicVolume(0.25); }, 0.25},
      {"musicStartTime", [] { SBVocalyneSettings::sharedSettings().setMusicStartTime(12.5); }, 12.5},
      {"musicAttributes", [&] { SBVocalyneSettings::sharedSettings().setMusicAttributes(music); }, music},
      {"musicSongURL", [&] { SBVocalyneSettings::sharedSettings().setMusicSongURL(song); }, song.toString()},
      {"musicAlbumArtURL", [&] { SBVocalyneSettings::sharedSettings().setMusicAlbumArtURL(art); }, art.toString()},
      {"metronomeBPM", [] { SBVocalyneSettings::sharedSettings().setMetronomeBPM(twoToThe40); }, twoToThe40},
      {"metronomeSignature", [] { SBVocalyneSettings::sharedSettings().setMetronomeSignature(-threeBillion); },
       -threeBillion},
      {"metronomePlayOnRecord", [] { SBVocalyneSettings::sharedSettings().setMetronomePlayOnRecord(true); }, true},
      {"metronomeAudioURL", [&] { SBVocalyneSettings::sharedSettings().setMetronomeAudioURL(click); },
       click.toString()},
      {"audioInputGain", [] { SBVocalyneSettings::sharedSettings().setAudioInputGain(0.375); }, 0.375},
      {"audioInputMultiplier", [] { SBVocalyneSettings::sharedSettings().setAudioInputMultiplier(1.5); }, 1.5},
      {"audioInputPan", [] { SBVocalyneSettings::sharedSettings().setAudioInputPan(-1); }, -1},
      {"inputMonitorOn", [] { SBVocalyneSettings::sharedSettings().setInputMonitorOn(true); }, true},
      {"audioMonitorMetronomeVolume",
       [] { SBVocalyneSettings::sharedSettings().setAudioMonitorMetronomeVolume(0.125); }, 0.125},
      {"audioMonitorMetronomePan", [] { SBVocalyneSettings::sharedSettings().setAudioMonitorMetronomePan(1); }, 1},
      {"audioMonitorRecordedClipVolume",
       [] { SBVocalyneSettings::sharedSettings().setAudioMonitorRecordedClipVolume(0.75); }, 0.75},
      {"audioMonitorRecordedClipPan", [] { SBVocalyneSettings::sharedSettings().setAudioMonitorRecordedClipPan(-1); },
       -1},
      {"audioBufferSize", [] { SBVocalyneSettings::sharedSettings().setAudioBufferSize(twoToThe40); }, twoToThe40},
      {"channelLayout",
       [] {
         // The port name becomes the outer key, so the stored value is a map from USB to this
         // layout although only the inner map is passed.
         SBVocalyneSettings::sharedSettings().setChannelLayout(QVariantMap{{"channelName", "USB"}}, "USB");
       },
       QVariantMap{{"USB", QVariantMap{{"channelName", "USB"}}}}},
      {"didCompleteOnboard", [] { SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true); }, true},
      {"didShowOnboarding", [] { SBVocalyneSettings::sharedSettings().setDidShowOnboarding(true); }, true},
      {"firstAppInstall", [] { SBVocalyneSettings::sharedSettings().setFirstAppInstall(false); }, false},
      {"didShowTermsOfServiceUpdate", [] { SBVocalyneSettings::sharedSettings().setDidShowTermsOfServiceUpdate(true); },
       true},
      {"didShowCameraTip", [] { SBVocalyneSettings::sharedSettings().setDidShowCameraTip(true); }, true},
      {"didShowNewProjectOnboard", [] { SBVocalyneSettings::sharedSettings().setDidShowNewProjectOnboard(true); },
       true},
      {"didShowStartRecordOnboard", [] { SBVocalyneSettings::sharedSettings().setDidShowStartRecordOnboard(true); },
       true},
      {"didShowStopRecordOnboard", [] { SBVocalyneSettings::sharedSettings().setDidShowStopRecordOnboard(true); },
       true},
      {"didShowAcceptOnboard", [] { SBVocalyneSettings::sharedSettings().setDidShowAcceptOnboard(true); }, true},
      {"didShowChangeAlbumOnboard", [] { SBVocalyneSettings::sharedSettings().setDidShowChangeAlbumOnboard(true); },
       true},
      {"didShowCollabOnboard", [] { SBVocalyneSettings::sharedSettings().setDidShowCollabOnboard(true); }, true},
      {"didShowMuteButtonOnboard", [] { SBVocalyneSettings::sharedSettings().setDidShowMuteButtonOnboard(true); },
       true},
      {"didShowSelectSongSearch", [] { SBVocalyneSettings::sharedSettings().setDidShowSelectSongSearch(true); }, true},
      {"didShowSelectSongSearchNext", [] { SBVocalyneSettings::sharedSettings().setDidShowSelectSongSearchNext(true); },
       true},
      {"didShowEnhanceAudio", [] { SBVocalyneSettings::sharedSettings().setDidShowEnhanceAudio(true); }, true},
      {"didShowAddGuideVideo", [] { SBVocalyneSettings::sharedSettings().setDidShowAddGuideVideo(true); }, true},
      {"didShowFollowUsOnIG", [] { SBVocalyneSettings::sharedSettings().setDidShowFollowUsOnIG(true); }, true},
      {"didShowSubscribeUsOnYouTube", [] { SBVocalyneSettings::sharedSettings().setDidShowSubscribeUsOnYouTube(true); },
       true},
      {"didShowQLMAd", [] { SBVocalyneSettings::sharedSettings().setDidShowQLMAd(true); }, true},
      {"didShowBlendoraAd", [] { SBVocalyneSettings::sharedSettings().setDidShowBlendoraAd(true); }, true},
      {"didShowLentrixAd", [] { SBVocalyneSettings::sharedSettings().setDidShowLentrixAd(true); }, true},
      {"didCheckAdAttribution", [] { SBVocalyneSettings::sharedSettings().setDidCheckAdAttribution(true); }, true},
      {"startProjectCount", [] { SBVocalyneSettings::sharedSettings().setStartProjectCount(threeBillion); },
       threeBillion},
      {"sharedProjectCount", [] { SBVocalyneSettings::sharedSettings().setSharedProjectCount(twoToThe40); },
       twoToThe40},
      {"sonbrixViewCount", [] { SBVocalyneSettings::sharedSettings().setSonbrixViewCount(threeBillion); },
       threeBillion},
      {"rateCount", [] { SBVocalyneSettings::sharedSettings().setRateCount(twoToThe40); }, twoToThe40},
      {"previousAppRateVersion", [] { SBVocalyneSettings::sharedSettings().setPreviousAppRateVersion("2.3"); },
       QStringLiteral("2.3")},
      {"pushToken", [] { SBVocalyneSettings::sharedSettings().setPushToken("token"); }, QStringLiteral("token")},
      {"deviceIDFV", [] { SBVocalyneSettings::sharedSettings().setDeviceIDFV("ABC"); }, QStringLiteral("ABC")},
  };
  // All rows are written before the first is checked, so a later setter that overwrote the key of
  // an earlier row would be noticed.
  for (const auto& row : table) row.write();

  home.simulateRestart();
  // Reading the store and not the getters keeps a getter and a setter that share a wrong key from
  // agreeing with each other.
  const auto& stored = platform::foundation::UserDefaults::standard();
  for (const auto& row : table) EXPECT_EQ(stored.objectForKey(row.key), row.raw) << row.key;
  // The getters are checked for width on their own, since a correctly stored number could still be
  // narrowed on the way out.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().ratioType(), threeBillion);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().metronomeBPM(), twoToThe40);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().metronomeSignature(), -threeBillion);
  // This count and the next are compared as unsigned 64-bit numbers, unlike the signed ones around
  // them.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().startProjectCount(), quint64(threeBillion));
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), quint64(twoToThe40));
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().rateCount(), twoToThe40);
}

// Three levels come back as 0 when a negative number was set. The test leaves open whether that
// happens on writing or on reading.
TEST_F(SettingsTest, LevelsNeverReadBelowZero) {
  SBVocalyneSettings::sharedSettings().setAudioInputMultiplier(-0.5);
  SBVocalyneSettings::sharedSettings().setAudioMonitorMetronomeVolume(-1);
  SBVocalyneSettings::sharedSettings().setAudioMonitorRecordedClipVolume(-2);
  SBVocalyneSettings::sharedSettings().setMusicVolume(-0.5);  // not a clamped level: read as stored
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().audioInputMultiplier(), 0.0);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().audioMonitorMetronomeVolume(), 0.0);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipVolume(), 0.0);
  EXPECT_DOUBLE_EQ(SBVocalyneSettings::sharedSettings().musicVolume(), -0.5);
}

// Layouts live together in one dictionary under one key, each under its port name, so setting or
// removing one port must leave the others as they were.
TEST_F(SettingsTest, ChannelLayoutsArePerPort) {
  const QVariantMap usb{{"availableChannelCount", 4}, {"channelName", "USB"}};
  const QVariantMap line{{"availableChannelCount", 2}, {"channelName", "Line"}};
  SBVocalyneSettings::sharedSettings().setChannelLayout(usb, "USB");
  SBVocalyneSettings::sharedSettings().setChannelLayout(line, "Line");
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName("USB"), usb);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName("Line"), line);

  // The getter gives an empty map both for a stored empty layout and for a port that has none, so
  // telling them apart takes a look at the store itself.
  auto storedPorts = [] { return platform::foundation::UserDefaults::standard().dictionaryForKey("channelLayout"); };
  SBVocalyneSettings::sharedSettings().setChannelLayout(QVariantMap(), "USB");
  EXPECT_EQ(storedPorts().value("USB"), QVariant(QVariantMap())) << "an empty layout is stored";
  // Passing std::nullopt asks for removal, where an empty map is a value like any other.
  SBVocalyneSettings::sharedSettings().setChannelLayout(std::nullopt, "USB");
  EXPECT_FALSE(storedPorts().contains("USB")) << "only no layout removes the port";
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName("USB").isEmpty());
  // Removing USB must not lose the layout of Line.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName("Line"), line);
  // A port that was never written reads the same as a removed one.
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName("Unknown").isEmpty());
}

// The default of 1.0 applies only while nothing is stored: an empty string that was written counts
// as a value and is not swapped for the default, even after a restart.
TEST_F(SettingsTest, AStoredEmptyRateVersionReadsAsStored) {
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().previousAppRateVersion(), "1.0");
  SBVocalyneSettings::sharedSettings().setPreviousAppRateVersion("");
  home.simulateRestart();
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().previousAppRateVersion(), "");
}

// A value of the wrong type under the key must not get in the way: it reads as no layout, and the
// next write puts a dictionary in its place.
TEST_F(SettingsTest, AChannelLayoutThatIsNotADictionaryReadsAsNone) {
  // Goes past the setter, which takes a layout and a port name and so cannot store a bare string.
  platform::foundation::UserDefaults::standard().setObject(QStringLiteral("garbage"), "channelLayout");
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName("USB").isEmpty());
  SBVocalyneSettings::sharedSettings().setChannelLayout(QVariantMap{{"channelName", "USB"}}, "USB");
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName("USB").value("channelName"), "USB");
}

// The default of the input gain is taken from the host's inputGain service when the defaults are
// registered, so here it is not the 1.0 that the fresh-install table expects.
TEST_F(SettingsTest, InputGainDefaultsToTheSessionGainAtRegistration) {
  // Installed before the restart, so that the registration that follows finds the service in
  // place.
  SBHostServices::install({.inputGain = [] { return 0.4; }});
  home.simulateRestart();
  // The gain passes through float, giving about 0.400000006, which EXPECT_DOUBLE_EQ tells apart
  // from the double 0.4.
  EXPECT_DOUBLE_EQ(SBVocalyneSettings::sharedSettings().audioInputGain(), double(0.4f));
  // The installed services are not tied to the fixture, so a gain left behind could become the
  // default in tests that run later.
  SBHostServices::install({});
}

}  // namespace
