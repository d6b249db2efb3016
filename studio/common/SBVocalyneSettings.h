#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// The studio's persistent preferences, tip flags and counters. It keeps no state of
// its own: every accessor reads or writes the standard user defaults under the keys
// of SBVocalyneSettingsKeys, whose registered defaults the store supplies.
class SBVocalyneSettings {
 public:
  // The one store. Each use makes sure the current standard defaults carry the
  // registered defaults, so a suite read afresh (a restart) is never left without them.
  static SBVocalyneSettings& sharedSettings();
  // The watermark a fresh install starts with: "Vocalyne" in 52-point "Avenir-Black",
  // white with a transparent outline, centred, opaque, with shadow, shown, never placed
  // (the zero bounds and position make the next decode lay it out afresh).
  static QVariantMap defaultWatermarkAttributes();

  SBVocalyneSettings(const SBVocalyneSettings&) = delete;
  SBVocalyneSettings& operator=(const SBVocalyneSettings&) = delete;

  // Project and recording
  qint64 ratioType() const;
  void setRatioType(qint64 value);
  double recordingInterval() const;
  void setRecordingInterval(double value);
  double customTimeInterval() const;
  void setCustomTimeInterval(double value);
  bool useCountDownTimerForRecord() const;
  void setUseCountDownTimerForRecord(bool value);
  bool inputRecordFortyEightkHz() const;
  void setInputRecordFortyEightkHz(bool value);
  bool recordHQAudio() const;
  void setRecordHQAudio(bool value);
  bool inputMonoRecordOn() const;
  void setInputMonoRecordOn(bool value);
  bool inputWithoutHeadphonesRecordOn() const;
  void setInputWithoutHeadphonesRecordOn(bool value);
  bool useFasterRecordPath() const;
  void setUseFasterRecordPath(bool value);
  QVariantMap watermarkAttributes() const;
  void setWatermarkAttributes(const QVariantMap& value);

  // Backing song
  bool musicPlayOnRecord() const;
  void setMusicPlayOnRecord(bool value);
  double musicVolume() const;
  void setMusicVolume(double value);
  double musicStartTime() const;
  void setMusicStartTime(double value);
  QVariantMap musicAttributes() const;
  void setMusicAttributes(const QVariantMap& value);
  QUrl musicSongURL() const;
  void setMusicSongURL(const QUrl& value);
  QUrl musicAlbumArtURL() const;
  void setMusicAlbumArtURL(const QUrl& value);

  // Metronome
  qint64 metronomeBPM() const;
  void setMetronomeBPM(qint64 value);
  qint64 metronomeSignature() const;
  void setMetronomeSignature(qint64 value);
  bool metronomePlayOnRecord() const;
  void setMetronomePlayOnRecord(bool value);
  QUrl metronomeAudioURL() const;
  void setMetronomeAudioURL(const QUrl& value);

  // Audio input and monitoring; the volumes and the multiplier never read below 0.
  double audioInputGain() const;
  void setAudioInputGain(double value);
  double audioInputMultiplier() const;
  void setAudioInputMultiplier(double value);
  qint64 audioInputPan() const;
  void setAudioInputPan(qint64 value);
  bool inputMonitorOn() const;
  void setInputMonitorOn(bool value);
  double audioMonitorMetronomeVolume() const;
  void setAudioMonitorMetronomeVolume(double value);
  qint64 audioMonitorMetronomePan() const;
  void setAudioMonitorMetronomePan(qint64 value);
  double audioMonitorRecordedClipVolume() const;
  void setAudioMonitorRecordedClipVolume(double value);
  qint64 audioMonitorRecordedClipPan() const;
  void setAudioMonitorRecordedClipPan(qint64 value);
  qint64 audioBufferSize() const;
  void setAudioBufferSize(qint64 value);
  QUrl audioLatencyHelpURL() const;
  void setAudioLatencyHelpURL(const QUrl& value);
  QUrl helpCenterBaseURL() const;
  void setHelpCenterBaseURL(const QUrl& value);
  QUrl fileSharingHelpURL() const;
  void setFileSharingHelpURL(const QUrl& value);
  QUrl collaborationHelpURL() const;
  void setCollaborationHelpURL(const QUrl& value);
  QUrl adAttributionURL() const;
  void setAdAttributionURL(const QUrl& value);

  // The channel layout description stored for one input port, empty when there is
  // none; the store keeps it whole. No description removes that port's entry and
  // keeps the others; an empty one is stored.
  QVariantMap channelLayoutForInputPortName(const QString& portName) const;
  void setChannelLayout(const std::optional<QVariantMap>& layout, const QString& portName);
  // The sound input the person chose in the microphone settings (its port's uid); empty
  // while takes follow the desktop's default input.
  QString chosenInputUID() const;
  void setChosenInputUID(const QString& uid);

  // Onboarding, tips and notices
  bool didCompleteOnboard() const;
  void setDidCompleteOnboard(bool value);
  bool didShowOnboarding() const;
  void setDidShowOnboarding(bool value);
  bool firstAppInstall() const;
  void setFirstAppInstall(bool value);
  bool didShowTermsOfServiceUpdate() const;
  void setDidShowTermsOfServiceUpdate(bool value);
  bool didShowCameraTip() const;
  void setDidShowCameraTip(bool value);
  bool didShowNewProjectOnboard() const;
  void setDidShowNewProjectOnboard(bool value);
  bool didShowStartRecordOnboard() const;
  void setDidShowStartRecordOnboard(bool value);
  bool didShowStopRecordOnboard() const;
  void setDidShowStopRecordOnboard(bool value);
  bool didShowAcceptOnboard() const;
  void setDidShowAcceptOnboard(bool value);
  bool didShowChangeAlbumOnboard() const;
  void setDidShowChangeAlbumOnboard(bool value);
  bool didShowCollabOnboard() const;
  void setDidShowCollabOnboard(bool value);
  bool didShowMuteButtonOnboard() const;
  void setDidShowMuteButtonOnboard(bool value);
  bool didShowSelectSongSearch() const;
  void setDidShowSelectSongSearch(bool value);
  bool didShowSelectSongSearchNext() const;
  void setDidShowSelectSongSearchNext(bool value);
  bool didShowEnhanceAudio() const;
  void setDidShowEnhanceAudio(bool value);
  bool didShowAddGuideVideo() const;
  void setDidShowAddGuideVideo(bool value);
  bool didShowFollowUsOnIG() const;
  void setDidShowFollowUsOnIG(bool value);
  bool didShowSubscribeUsOnYouTube() const;
  void setDidShowSubscribeUsOnYouTube(bool value);
  bool didShowQLMAd() const;
  void setDidShowQLMAd(bool value);
  bool didShowBlendoraAd() const;
  void setDidShowBlendoraAd(bool value);
  bool didShowLentrixAd() const;
  void setDidShowLentrixAd(bool value);
  bool didCheckAdAttribution() const;
  void setDidCheckAdAttribution(bool value);

  // Song catalogue; empty until configured
  QUrl musicCatalogueSearchURL() const;
  void setMusicCatalogueSearchURL(const QUrl& value);
  QUrl musicPopularSongsURL() const;
  void setMusicPopularSongsURL(const QUrl& value);
  QString musicStoreAffiliateToken() const;
  void setMusicStoreAffiliateToken(const QString& value);
  QString musicStoreWebHost() const;
  void setMusicStoreWebHost(const QString& value);
  QString musicStoreRedirectHost() const;
  void setMusicStoreRedirectHost(const QString& value);

  // Counters, service and device
  quint64 startProjectCount() const;
  void setStartProjectCount(quint64 value);
  quint64 sharedProjectCount() const;
  void setSharedProjectCount(quint64 value);
  quint64 sonbrixViewCount() const;
  void setSonbrixViewCount(quint64 value);
  qint64 rateCount() const;
  void setRateCount(qint64 value);
  // "1.0" until a version is stored; a stored empty version reads as stored.
  QString previousAppRateVersion() const;
  void setPreviousAppRateVersion(const QString& value);
  QString pushToken() const;
  void setPushToken(const QString& value);
  QString deviceIDFV() const;
  void setDeviceIDFV(const QString& value);

 private:
  SBVocalyneSettings();
  static void registerDefaultsIfNeeded();

  platform::foundation::Observation defaultsChanged_;
};
