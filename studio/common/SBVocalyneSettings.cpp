/*
 * Keeps the studio's settings as typed accessors over one key-value store, the standard
 * UserDefaults. No value is cached: a getter reads the store and a setter writes to it at once,
 * through small helpers that fix the type used for a key. sharedSettings() sees to it that the
 * starting values are registered before it hands out the object, so fetch the settings through it.
 * Setters do not save; an observer of the store's change notice does that on the main queue.
 */
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/Logging.h"
#include "studio/common/SBHostServices.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "studio/common/SBVocalyneSettingsKeys.h"

#include <QLoggingCategory>

#include <algorithm>

namespace Keys = SBVocalyneSettingsKeys;
using platform::foundation::UserDefaults;

namespace {

// Applied when previousAppRateVersion() finds no version. It is not among the registered defaults,
// so the store itself still shows that none was set.
const QString defaultRateVersion = QStringLiteral("1.0");

UserDefaults& defaults() { return UserDefaults::standard(); }

// To add a switch, write an accessor pair over these two helpers and give its key a row in
// registeredDefaults(), as each switch here has.
bool flag(const QString& key) { return defaults().boolForKey(key); }
void setFlag(bool value, const QString& key) { defaults().setBool(value, key); }
// Pans go through here too, so they have no fractions.
qint64 integer(const QString& key) { return defaults().integerForKey(key); }
void setInteger(qint64 value, const QString& key) { defaults().setInteger(value, key); }
// Counts travel as a quint64 inside a variant, not through the signed helpers, which keeps the
// full unsigned range. A missing entry converts to 0.
quint64 unsignedCount(const QString& key) { return defaults().objectForKey(key).toULongLong(); }
void setUnsignedCount(quint64 value, const QString& key) { defaults().setObject(QVariant::fromValue(value), key); }
double real(const QString& key) { return defaults().doubleForKey(key); }
void setReal(double value, const QString& key) { defaults().setDouble(value, key); }
// Volumes and gains are kept in single precision and read back widened.
double singlePrecision(const QString& key) { return defaults().floatForKey(key); }
// Narrowing loses digits: 0.7 comes back as about 0.69999999, which is not equal to the double
// 0.7. Compare these settings with a tolerance.
void setSinglePrecision(double value, const QString& key) { defaults().setFloat(static_cast<float>(value), key); }
double level(const QString& key) { return std::max(singlePrecision(key), 0.0); }
QString text(const QString& key) { return defaults().stringForKey(key); }
// Keeps null apart from empty. A null string goes in as an invalid variant, meaning no value, and
// an empty one as a real string. QVariant(value) alone would not do, since a variant made from a
// null QString is still valid.
void setText(const QString& value, const QString& key) {
  defaults().setObject(value.isNull() ? QVariant() : QVariant(value), key);
}
// The map is returned by value, so a change to it reaches the store only through setDictionary().
QVariantMap dictionary(const QString& key) { return defaults().dictionaryForKey(key); }
void setDictionary(const QVariantMap& value, const QString& key) { defaults().setObject(value, key); }
// The four help addresses are registered as plain strings yet read through this helper, like those
// stored by setUrl().
QUrl url(const QString& key) { return defaults().urlForKey(key); }
void setUrl(const QUrl& value, const QString& key) { defaults().setUrl(value, key); }

// Builds the starting values. The type of a row follows the helper that reads it: qint64 for
// integer(), double for real(), float for singlePrecision() and level(), quint64 for
// unsignedCount(). The input gain is asked of the host while this runs, so the row holds the gain
// at registration and does not follow later changes.
QVariantMap registeredDefaults() {
  const QVariant no(false);
  // Four switches start on: useCountDownTimerForRecord, inputRecordFortyEightkHz,
  // useFasterRecordPath and firstAppInstall.
  const QVariant yes(true);
  const QVariant zero(qint64(0));
  const QVariant noneCounted(quint64(0));
  return {
      {Keys::ratioType, zero},
      {Keys::recordingInterval, 15.0},
      {Keys::customTimeInterval, 60.0},
      {Keys::useCountDownTimerForRecord, yes},
      {Keys::inputRecordFortyEightkHz, yes},
      {Keys::recordHQAudio, no},
      {Keys::inputMonoRecordOn, no},
      {Keys::inputWithoutHeadphonesRecordOn, no},
      {Keys::useFasterRecordPath, yes},
      {Keys::watermarkAttributes, SBVocalyneSettings::defaultWatermarkAttributes()},
      {Keys::musicPlayOnRecord, no},
      {Keys::musicVolume, 0.7f},
      {Keys::musicStartTime, 0.0},
      {Keys::metronomeBPM, qint64(100)},
      {Keys::audioLatencyHelpURL, QStringLiteral("https://vocalyne.example/help/audio-latency")},
      {Keys::helpCenterBaseURL, QStringLiteral("https://vocalyne.example/help")},
      {Keys::fileSharingHelpURL, QStringLiteral("https://vocalyne.example/help/file-sharing")},
      {Keys::collaborationHelpURL, QStringLiteral("https://vocalyne.example/help/collaborate-with-links")},
      {Keys::metronomeSignature, qint64(1)},
      {Keys::metronomePlayOnRecord, no},
      {Keys::audioInputGain, static_cast<float>(SBHostServices::inputGain())},
      {Keys::audioInputMultiplier, 1.0f},
      {Keys::audioInputPan, zero},
      {Keys::inputMonitorOn, no},
      {Keys::audioMonitorMetronomeVolume, 0.5f},
      {Keys::audioMonitorMetronomePan, zero},
      {Keys::audioMonitorRecordedClipVolume, 0.5f},
      {Keys::audioMonitorRecordedClipPan, zero},
      {Keys::audioBufferSize, qint64(1024)},
      {Keys::didCompleteOnboard, no},
      {Keys::didShowOnboarding, no},
      {Keys::firstAppInstall, yes},
      {Keys::didShowTermsOfServiceUpdate, no},
      {Keys::didShowCameraTip, no},
      {Keys::didShowNewProjectOnboard, no},
      {Keys::didShowStartRecordOnboard, no},
      {Keys::didShowStopRecordOnboard, no},
      {Keys::didShowAcceptOnboard, no},
      {Keys::didShowChangeAlbumOnboard, no},
      {Keys::didShowCollabOnboard, no},
      {Keys::didShowMuteButtonOnboard, no},
      {Keys::didShowSelectSongSearch, no},
      {Keys::didShowSelectSongSearchNext, no},
      {Keys::didShowEnhanceAudio, no},
      {Keys::didShowAddGuideVideo, no},
      {Keys::didShowFollowUsOnIG, no},
      {Keys::didShowSubscribeUsOnYouTube, no},
      {Keys::didShowQLMAd, no},
      {Keys::didShowBlendoraAd, no},
      {Keys::didShowLentrixAd, no},
      {Keys::didCheckAdAttribution, no},
      {Keys::startProjectCount, noneCounted},
      {Keys::sharedProjectCount, noneCounted},
      {Keys::sonbrixViewCount, noneCounted},
      {Keys::rateCount, zero},
  };
}
}  // namespace

// The object is made on the first call and lives until the program ends. Its constructor adds the
// saving observer, so that is in place before the starting values are registered. Registration is
// checked on every call; once it is done, the check costs one lookup.
SBVocalyneSettings& SBVocalyneSettings::sharedSettings() {
  static SBVocalyneSettings settings;
  registerDefaultsIfNeeded();
  return settings;
}

// ratioType stands for the whole table, since all rows are registered in one call. Its row must
// stay: without it the test would fail each time and the table would be registered again on every
// call. Registering ratioType alone elsewhere would keep the other rows out.
void SBVocalyneSettings::registerDefaultsIfNeeded() {
  auto& standard = defaults();
  if (!standard.hasRegisteredDefault(Keys::ratioType)) standard.registerDefaults(registeredDefaults());
}

// Saves after a change that the store announces, so no setter has to. The handler runs on the main
// queue whichever thread wrote, and it captures nothing, so it does not depend on this object's
// state.
SBVocalyneSettings::SBVocalyneSettings()
    : defaultsChanged_(platform::foundation::NotificationCenter::defaultCenter().addObserver(
          UserDefaults::didChangeNotification, nullptr, &platform::foundation::DispatchQueue::main(),
          [](const platform::foundation::Notification&) {
            // Setters return nothing, so a failed save shows up only in this log line and their
            // callers do not learn of it.
            if (!defaults().synchronize()) qCWarning(lcSettings) << "the settings could not be saved";
          })) {}

qint64 SBVocalyneSettings::ratioType() const { return integer(Keys::ratioType); }
// Like the setters below, this stores the number without a range check; keeping it in range is up
// to the caller.
void SBVocalyneSettings::setRatioType(qint64 value) { setInteger(value, Keys::ratioType); }
double SBVocalyneSettings::recordingInterval() const { return real(Keys::recordingInterval); }
void SBVocalyneSettings::setRecordingInterval(double value) { setReal(value, Keys::recordingInterval); }
double SBVocalyneSettings::customTimeInterval() const { return real(Keys::customTimeInterval); }
void SBVocalyneSettings::setCustomTimeInterval(double value) { setReal(value, Keys::customTimeInterval); }
bool SBVocalyneSettings::useCountDownTimerForRecord() const { return flag(Keys::useCountDownTimerForRecord); }
void SBVocalyneSettings::setUseCountDownTimerForRecord(bool value) { setFlag(value, Keys::useCountDownTimerForRecord); }
bool SBVocalyneSettings::inputRecordFortyEightkHz() const { return flag(Keys::inputRecordFortyEightkHz); }
void SBVocalyneSettings::setInputRecordFortyEightkHz(bool value) { setFlag(value, Keys::inputRecordFortyEightkHz); }
bool SBVocalyneSettings::recordHQAudio() const { return flag(Keys::recordHQAudio); }
void SBVocalyneSettings::setRecordHQAudio(bool value) { setFlag(value, Keys::recordHQAudio); }
bool SBVocalyneSettings::inputMonoRecordOn() const { return flag(Keys::inputMonoRecordOn); }
void SBVocalyneSettings::setInputMonoRecordOn(bool value) { setFlag(value, Keys::inputMonoRecordOn); }
bool SBVocalyneSettings::inputWithoutHeadphonesRecordOn() const { return flag(Keys::inputWithoutHeadphonesRecordOn); }
void SBVocalyneSettings::setInputWithoutHeadphonesRecordOn(bool value) {
  setFlag(value, Keys::inputWithoutHeadphonesRecordOn);
}
bool SBVocalyneSettings::useFasterRecordPath() const { return flag(Keys::useFasterRecordPath); }
void SBVocalyneSettings::setUseFasterRecordPath(bool value) { setFlag(value, Keys::useFasterRecordPath); }
QVariantMap SBVocalyneSettings::watermarkAttributes() const { return dictionary(Keys::watermarkAttributes); }
// Replaces the whole dictionary. Entries missing from `value` are not filled in from
// defaultWatermarkAttributes(), so to change one attribute read the map, edit it and set all of
// it.
void SBVocalyneSettings::setWatermarkAttributes(const QVariantMap& value) {
  setDictionary(value, Keys::watermarkAttributes);
}

bool SBVocalyneSettings::musicPlayOnRecord() const { return flag(Keys::musicPlayOnRecord); }
void SBVocalyneSettings::setMusicPlayOnRecord(bool value) { setFlag(value, Keys::musicPlayOnRecord); }
double SBVocalyneSettings::musicVolume() const { return singlePrecision(Keys::musicVolume); }
void SBVocalyneSettings::setMusicVolume(double value) { setSinglePrecision(value, Keys::musicVolume); }
double SBVocalyneSettings::musicStartTime() const { return real(Keys::musicStartTime); }
void SBVocalyneSettings::setMusicStartTime(double value) { setReal(value, Keys::musicStartTime); }
// The song's attributes and its two addresses have no registered default. They are separate keys,
// so a change of song has to set all three.
QVariantMap SBVocalyneSettings::musicAttributes() const { return dictionary(Keys::musicAttributes); }
void SBVocalyneSettings::setMusicAttributes(const QVariantMap& value) { setDictionary(value, Keys::musicAttributes); }
QUrl SBVocalyneSettings::musicSongURL() const { return url(Keys::musicSongURL); }
void SBVocalyneSettings::setMusicSongURL(const QUrl& value) { setUrl(value, Keys::musicSongURL); }
QUrl SBVocalyneSettings::musicAlbumArtURL() const { return url(Keys::musicAlbumArtURL); }
void SBVocalyneSettings::setMusicAlbumArtURL(const QUrl& value) { setUrl(value, Keys::musicAlbumArtURL); }

qint64 SBVocalyneSettings::metronomeBPM() const { return integer(Keys::metronomeBPM); }
void SBVocalyneSettings::setMetronomeBPM(qint64 value) { setInteger(value, Keys::metronomeBPM); }
qint64 SBVocalyneSettings::metronomeSignature() const { return integer(Keys::metronomeSignature); }
void SBVocalyneSettings::setMetronomeSignature(qint64 value) { setInteger(value, Keys::metronomeSignature); }
bool SBVocalyneSettings::metronomePlayOnRecord() const { return flag(Keys::metronomePlayOnRecord); }
void SBVocalyneSettings::setMetronomePlayOnRecord(bool value) { setFlag(value, Keys::metronomePlayOnRecord); }
QUrl SBVocalyneSettings::metronomeAudioURL() const { return url(Keys::metronomeAudioURL); }
void SBVocalyneSettings::setMetronomeAudioURL(const QUrl& value) { setUrl(value, Keys::metronomeAudioURL); }

// Starts as the host's gain at registration. A negative gain is returned as stored, unlike the
// multiplier below, which reads as 0.
double SBVocalyneSettings::audioInputGain() const { return singlePrecision(Keys::audioInputGain); }
void SBVocalyneSettings::setAudioInputGain(double value) { setSinglePrecision(value, Keys::audioInputGain); }
double SBVocalyneSettings::audioInputMultiplier() const { return level(Keys::audioInputMultiplier); }
void SBVocalyneSettings::setAudioInputMultiplier(double value) {
  setSinglePrecision(value, Keys::audioInputMultiplier);
}
qint64 SBVocalyneSettings::audioInputPan() const { return integer(Keys::audioInputPan); }
void SBVocalyneSettings::setAudioInputPan(qint64 value) { setInteger(value, Keys::audioInputPan); }
bool SBVocalyneSettings::inputMonitorOn() const { return flag(Keys::inputMonitorOn); }
void SBVocalyneSettings::setInputMonitorOn(bool value) { setFlag(value, Keys::inputMonitorOn); }
double SBVocalyneSettings::audioMonitorMetronomeVolume() const { return level(Keys::audioMonitorMetronomeVolume); }
void SBVocalyneSettings::setAudioMonitorMetronomeVolume(double value) {
  setSinglePrecision(value, Keys::audioMonitorMetronomeVolume);
}
qint64 SBVocalyneSettings::audioMonitorMetronomePan() const { return integer(Keys::audioMonitorMetronomePan); }
void SBVocalyneSettings::setAudioMonitorMetronomePan(qint64 value) {
  setInteger(value, Keys::audioMonitorMetronomePan);
}

double SBVocalyneSettings::audioMonitorRecordedClipVolume() const {
  // The clip volume follows the metronome volume until it has a value of its own.
  if (!defaults().objectForKey(Keys::audioMonitorRecordedClipVolume).isValid()) {
    defaults().setObject(defaults().objectForKey(Keys::audioMonitorMetronomeVolume),
                         Keys::audioMonitorRecordedClipVolume);
  }
  return level(Keys::audioMonitorRecordedClipVolume);
}
void SBVocalyneSettings::setAudioMonitorRecordedClipVolume(double value) {
  setSinglePrecision(value, Keys::audioMonitorRecordedClipVolume);
}
qint64 SBVocalyneSettings::audioMonitorRecordedClipPan() const { return integer(Keys::audioMonitorRecordedClipPan); }
void SBVocalyneSettings::setAudioMonitorRecordedClipPan(qint64 value) {
  setInteger(value, Keys::audioMonitorRecordedClipPan);
}
qint64 SBVocalyneSettings::audioBufferSize() const { return integer(Keys::audioBufferSize); }
void SBVocalyneSettings::setAudioBufferSize(qint64 value) { setInteger(value, Keys::audioBufferSize); }

// The layouts of all ports share one dictionary, from port name to layout map. An unknown port
// gives an empty map, because a missing value converts to one, so the caller cannot tell it from a
// port stored with an empty layout.
QVariantMap SBVocalyneSettings::channelLayoutForInputPortName(const QString& portName) const {
  return dictionary(Keys::channelLayout).value(portName).toMap();
}

// Reads the dictionary, changes the copy and writes all of it back. Two overlapping calls would
// each write their own copy and the later one would drop the other's port, so make these calls one
// after another.
void SBVocalyneSettings::setChannelLayout(const std::optional<QVariantMap>& layout, const QString& portName) {
  QVariantMap layouts = dictionary(Keys::channelLayout);
  // No layout means forget the port: with A and B stored, a call without a layout for A writes
  // back B alone. An empty map is inserted instead, so the port keeps an entry.
  if (!layout) {
    layouts.remove(portName);
  } else {
    layouts.insert(portName, *layout);
  }
  setDictionary(layouts, Keys::channelLayout);
}

QString SBVocalyneSettings::chosenInputUID() const { return text(Keys::chosenInputUID); }
// Empty and null both mean that no input is chosen. setText() would keep an empty string as a real
// value, so it is made null first.
void SBVocalyneSettings::setChosenInputUID(const QString& uid) {
  setText(uid.isEmpty() ? QString() : uid, Keys::chosenInputUID);
}

// The flags from here to didCheckAdAttribution are independent: setting one changes no other, so
// completing the onboarding leaves didShowOnboarding as it was. Nothing in this class sets them by
// itself.
bool SBVocalyneSettings::didCompleteOnboard() const { return flag(Keys::didCompleteOnboard); }
void SBVocalyneSettings::setDidCompleteOnboard(bool value) { setFlag(value, Keys::didCompleteOnboard); }
bool SBVocalyneSettings::didShowOnboarding() const { return flag(Keys::didShowOnboarding); }
void SBVocalyneSettings::setDidShowOnboarding(bool value) { setFlag(value, Keys::didShowOnboarding); }
// Unlike the flags around it, this one starts true and reads so until a caller sets it to false.
bool SBVocalyneSettings::firstAppInstall() const { return flag(Keys::firstAppInstall); }
void SBVocalyneSettings::setFirstAppInstall(bool value) { setFlag(value, Keys::firstAppInstall); }
bool SBVocalyneSettings::didShowTermsOfServiceUpdate() const { return flag(Keys::didShowTermsOfServiceUpdate); }
void SBVocalyneSettings::setDidShowTermsOfServiceUpdate(bool value) {
  setFlag(value, Keys::didShowTermsOfServiceUpdate);
}
bool SBVocalyneSettings::didShowCameraTip() const { return flag(Keys::didShowCameraTip); }
void SBVocalyneSettings::setDidShowCameraTip(bool value) { setFlag(value, Keys::didShowCameraTip); }
bool SBVocalyneSettings::didShowNewProjectOnboard() const { return flag(Keys::didShowNewProjectOnboard); }
void SBVocalyneSettings::setDidShowNewProjectOnboard(bool value) { setFlag(value, Keys::didShowNewProjectOnboard); }
bool SBVocalyneSettings::didShowStartRecordOnboard() const { return flag(Keys::didShowStartRecordOnboard); }
void SBVocalyneSettings::setDidShowStartRecordOnboard(bool value) { setFlag(value, Keys::didShowStartRecordOnboard); }
bool SBVocalyneSettings::didShowStopRecordOnboard() const { return flag(Keys::didShowStopRecordOnboard); }
void SBVocalyneSettings::setDidShowStopRecordOnboard(bool value) { setFlag(value, Keys::didShowStopRecordOnboard); }
bool SBVocalyneSettings::didShowAcceptOnboard() const { return flag(Keys::didShowAcceptOnboard); }
void SBVocalyneSettings::setDidShowAcceptOnboard(bool value) { setFlag(value, Keys::didShowAcceptOnboard); }
bool SBVocalyneSettings::didShowChangeAlbumOnboard() const { return flag(Keys::didShowChangeAlbumOnboard); }
void SBVocalyneSettings::setDidShowChangeAlbumOnboard(bool value) { setFlag(value, Keys::didShowChangeAlbumOnboard); }
bool SBVocalyneSettings::didShowCollabOnboard() const { return flag(Keys::didShowCollabOnboard); }
void SBVocalyneSettings::setDidShowCollabOnboard(bool value) { setFlag(value, Keys::didShowCollabOnboard); }
bool SBVocalyneSettings::didShowMuteButtonOnboard() const { return flag(Keys::didShowMuteButtonOnboard); }
void SBVocalyneSettings::setDidShowMuteButtonOnboard(bool value) { setFlag(value, Keys::didShowMuteButtonOnboard); }
bool SBVocalyneSettings::didShowSelectSongSearch() const { return flag(Keys::didShowSelectSongSearch); }
void SBVocalyneSettings::setDidShowSelectSongSearch(bool value) { setFlag(value, Keys::didShowSelectSongSearch); }
bool SBVocalyneSettings::didShowSelectSongSearchNext() const { return flag(Keys::didShowSelectSongSearchNext); }
void SBVocalyneSettings::setDidShowSelectSongSearchNext(bool value) {
  setFlag(value, Keys::didShowSelectSongSearchNext);
}
bool SBVocalyneSettings::didShowEnhanceAudio() const { return flag(Keys::didShowEnhanceAudio); }
void SBVocalyneSettings::setDidShowEnhanceAudio(bool value) { setFlag(value, Keys::didShowEnhanceAudio); }
bool SBVocalyneSettings::didShowAddGuideVideo() const { return flag(Keys::didShowAddGuideVideo); }
void SBVocalyneSettings::setDidShowAddGuideVideo(bool value) { setFlag(value, Keys::didShowAddGuideVideo); }
bool SBVocalyneSettings::didShowFollowUsOnIG() const { return flag(Keys::didShowFollowUsOnIG); }
void SBVocalyneSettings::setDidShowFollowUsOnIG(bool value) { setFlag(value, Keys::didShowFollowUsOnIG); }
bool SBVocalyneSettings::didShowSubscribeUsOnYouTube() const { return flag(Keys::didShowSubscribeUsOnYouTube); }
void SBVocalyneSettings::setDidShowSubscribeUsOnYouTube(bool value) {
  setFlag(value, Keys::didShowSubscribeUsOnYouTube);
}
bool SBVocalyneSettings::didShowQLMAd() const { return flag(Keys::didShowQLMAd); }
void SBVocalyneSettings::setDidShowQLMAd(bool value) { setFlag(value, Keys::didShowQLMAd); }
bool SBVocalyneSettings::didShowBlendoraAd() const { return flag(Keys::didShowBlendoraAd); }
void SBVocalyneSettings::setDidShowBlendoraAd(bool value) { setFlag(value, Keys::didShowBlendoraAd); }
bool SBVocalyneSettings::didShowLentrixAd() const { return flag(Keys::didShowLentrixAd); }
void SBVocalyneSettings::setDidShowLentrixAd(bool value) { setFlag(value, Keys::didShowLentrixAd); }
bool SBVocalyneSettings::didCheckAdAttribution() const { return flag(Keys::didCheckAdAttribution); }
void SBVocalyneSettings::setDidCheckAdAttribution(bool value) { setFlag(value, Keys::didCheckAdAttribution); }

// Nothing here counts up. A caller reads the number and sets the next one: from 4,
// setStartProjectCount(startProjectCount() + 1) stores 5.
quint64 SBVocalyneSettings::startProjectCount() const { return unsignedCount(Keys::startProjectCount); }
void SBVocalyneSettings::setStartProjectCount(quint64 value) { setUnsignedCount(value, Keys::startProjectCount); }
quint64 SBVocalyneSettings::sharedProjectCount() const { return unsignedCount(Keys::sharedProjectCount); }
void SBVocalyneSettings::setSharedProjectCount(quint64 value) { setUnsignedCount(value, Keys::sharedProjectCount); }
quint64 SBVocalyneSettings::sonbrixViewCount() const { return unsignedCount(Keys::sonbrixViewCount); }
void SBVocalyneSettings::setSonbrixViewCount(quint64 value) { setUnsignedCount(value, Keys::sonbrixViewCount); }
// Signed, unlike the three counts above, so its default is the qint64 zero. To change the type,
// change the accessors, their helpers and the row together.
qint64 SBVocalyneSettings::rateCount() const { return integer(Keys::rateCount); }
void SBVocalyneSettings::setRateCount(qint64 value) { setInteger(value, Keys::rateCount); }

// Asks for the raw object, not text(), to tell an absent version from an empty one: absent gives
// "1.0", while a stored empty string comes back empty.
QString SBVocalyneSettings::previousAppRateVersion() const {
  const QVariant version = defaults().objectForKey(Keys::previousAppRateVersion);
  return version.isValid() ? version.toString() : defaultRateVersion;
}
void SBVocalyneSettings::setPreviousAppRateVersion(const QString& value) {
  setText(value, Keys::previousAppRateVersion);
}
QUrl SBVocalyneSettings::audioLatencyHelpURL() const { return url(Keys::audioLatencyHelpURL); }
void SBVocalyneSettings::setAudioLatencyHelpURL(const QUrl& value) { setUrl(value, Keys::audioLatencyHelpURL); }
QUrl SBVocalyneSettings::helpCenterBaseURL() const { return url(Keys::helpCenterBaseURL); }
void SBVocalyneSettings::setHelpCenterBaseURL(const QUrl& value) { setUrl(value, Keys::helpCenterBaseURL); }
// Has no registered default, unlike the help addresses around it.
QUrl SBVocalyneSettings::adAttributionURL() const { return url(Keys::adAttributionURL); }
void SBVocalyneSettings::setAdAttributionURL(const QUrl& value) { setUrl(value, Keys::adAttributionURL); }
QUrl SBVocalyneSettings::fileSharingHelpURL() const { return url(Keys::fileSharingHelpURL); }
void SBVocalyneSettings::setFileSharingHelpURL(const QUrl& value) { setUrl(value, Keys::fileSharingHelpURL); }
QUrl SBVocalyneSettings::collaborationHelpURL() const { return url(Keys::collaborationHelpURL); }
void SBVocalyneSettings::setCollaborationHelpURL(const QUrl& value) { setUrl(value, Keys::collaborationHelpURL); }
// From here to deviceIDFV no key has a registered default, so readers must cope with a missing
// value until the setter has run.
QUrl SBVocalyneSettings::musicCatalogueSearchURL() const { return url(Keys::musicCatalogueSearchURL); }
void SBVocalyneSettings::setMusicCatalogueSearchURL(const QUrl& value) { setUrl(value, Keys::musicCatalogueSearchURL); }
QUrl SBVocalyneSettings::musicPopularSongsURL() const { return url(Keys::musicPopularSongsURL); }
void SBVocalyneSettings::setMusicPopularSongsURL(const QUrl& value) { setUrl(value, Keys::musicPopularSongsURL); }
QString SBVocalyneSettings::musicStoreAffiliateToken() const { return text(Keys::musicStoreAffiliateToken); }
// Unlike setChosenInputUID(), this and the text setters below keep an empty string as a value;
// pass a null QString to store none.
void SBVocalyneSettings::setMusicStoreAffiliateToken(const QString& value) {
  setText(value, Keys::musicStoreAffiliateToken);
}
QString SBVocalyneSettings::musicStoreWebHost() const { return text(Keys::musicStoreWebHost); }
void SBVocalyneSettings::setMusicStoreWebHost(const QString& value) { setText(value, Keys::musicStoreWebHost); }
QString SBVocalyneSettings::musicStoreRedirectHost() const { return text(Keys::musicStoreRedirectHost); }
void SBVocalyneSettings::setMusicStoreRedirectHost(const QString& value) {
  setText(value, Keys::musicStoreRedirectHost);
}

QString SBVocalyneSettings::pushToken() const { return text(Keys::pushToken); }
void SBVocalyneSettings::setPushToken(const QString& value) { setText(value, Keys::pushToken); }
QString SBVocalyneSettings::deviceIDFV() const { return text(Keys::deviceIDFV); }
void SBVocalyneSettings::setDeviceIDFV(const QString& value) { setText(value, Keys::deviceIDFV); }

// The watermark's starting look, also registered as the default of watermarkAttributes. Colours
// are text in four parts, red, green, blue and opacity: the text starts opaque white and the
// stroke fully transparent. Bounds and position are text as well, all zero here. The font must be
// one of fontTextSupportedArray(). Each call builds a new map, so a caller may change the result
// freely.
QVariantMap SBVocalyneSettings::defaultWatermarkAttributes() {
  return {
      {QStringLiteral("fontName"), QStringLiteral("Avenir-Black")},
      {QStringLiteral("fontSize"), 52.0f},
      {QStringLiteral("textColor"), QStringLiteral("255:255:255:1.000000")},
      {QStringLiteral("strokeColor"), QStringLiteral("0:0:0:0.000000")},
      {QStringLiteral("alignment"), 1},
      {QStringLiteral("opacity"), 1.0f},
      {QStringLiteral("shadow"), 0.7f},
      {QStringLiteral("kern"), 1.0f},
      {QStringLiteral("watermarkOn"), true},
      {QStringLiteral("text"), QStringLiteral("Vocalyne")},
      {QStringLiteral("watermarkUseImage"), false},
      {QStringLiteral("watermarkBounds"), QStringLiteral("{{0, 0}, {0, 0}}")},
      {QStringLiteral("watermarkPosition"), QStringLiteral("{0, 0}")},
      {QStringLiteral("watermarkRotation"), 0.0f},
  };
}
