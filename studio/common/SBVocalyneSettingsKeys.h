#pragma once

#include <QString>

// The user-defaults keys of the studio's settings store, exactly as stored.
namespace SBVocalyneSettingsKeys {

// Project and recording
inline const QString ratioType = QStringLiteral("ratioType");
inline const QString recordingInterval = QStringLiteral("recordingInterval");
inline const QString customTimeInterval = QStringLiteral("customTimeInterval");
inline const QString useCountDownTimerForRecord = QStringLiteral("useCountDownTimerForRecord");
inline const QString inputRecordFortyEightkHz = QStringLiteral("inputRecordFortyEightkHz");
inline const QString recordHQAudio = QStringLiteral("recordHQAudio");
inline const QString inputMonoRecordOn = QStringLiteral("inputMonoRecordOn");
inline const QString inputWithoutHeadphonesRecordOn = QStringLiteral("inputWithoutHeadphonesRecordOn");
inline const QString useFasterRecordPath = QStringLiteral("useFasterRecordPath");
inline const QString watermarkAttributes = QStringLiteral("watermarkAttributes");

// Backing song
inline const QString musicPlayOnRecord = QStringLiteral("musicPlayOnRecord");
inline const QString musicVolume = QStringLiteral("musicVolume");
inline const QString musicStartTime = QStringLiteral("musicStartTime");
inline const QString musicAttributes = QStringLiteral("musicAttributes");
inline const QString musicSongURL = QStringLiteral("musicSongURL");
inline const QString musicAlbumArtURL = QStringLiteral("musicAlbumArtURL");

// Song catalogue: where the store's search service and the popular-songs file live,
// the store's affiliate token and the store's web and regional-redirect host names.
// Configuration of the installation, with no built-in values.
inline const QString musicCatalogueSearchURL = QStringLiteral("musicCatalogueSearchURL");
inline const QString musicPopularSongsURL = QStringLiteral("musicPopularSongsURL");
inline const QString musicStoreAffiliateToken = QStringLiteral("musicStoreAffiliateToken");
inline const QString musicStoreWebHost = QStringLiteral("musicStoreWebHost");
inline const QString musicStoreRedirectHost = QStringLiteral("musicStoreRedirectHost");

// Metronome
inline const QString metronomeBPM = QStringLiteral("metronomeBPM");
inline const QString metronomeSignature = QStringLiteral("metronomeSignature");
inline const QString metronomePlayOnRecord = QStringLiteral("metronomePlayOnRecord");
inline const QString metronomeAudioURL = QStringLiteral("metronomeAudioURL");

// Audio input and monitoring
inline const QString audioInputGain = QStringLiteral("audioInputGain");
inline const QString audioInputMultiplier = QStringLiteral("audioInputMultiplier");
inline const QString audioInputPan = QStringLiteral("audioInputPan");
inline const QString inputMonitorOn = QStringLiteral("inputMonitorOn");
inline const QString audioMonitorMetronomeVolume = QStringLiteral("audioMonitorMetronomeVolume");
inline const QString audioMonitorMetronomePan = QStringLiteral("audioMonitorMetronomePan");
inline const QString audioMonitorRecordedClipVolume = QStringLiteral("audioMonitorRecordedClipVolume");
inline const QString audioMonitorRecordedClipPan = QStringLiteral("audioMonitorRecordedClipPan");
inline const QString audioBufferSize = QStringLiteral("audioBufferSize");
inline const QString channelLayout = QStringLiteral("channelLayout");
inline const QString chosenInputUID = QStringLiteral("chosenInputUID");
// The help-centre article on audio latency the input settings' warnings link to.
inline const QString audioLatencyHelpURL = QStringLiteral("audioLatencyHelpURL");
// The help centre's base address; its articles are "<base>/<language>/articles/<slug>".
inline const QString helpCenterBaseURL = QStringLiteral("helpCenterBaseURL");
// The outside support page on putting files into the app's shared folder from a computer.
inline const QString fileSharingHelpURL = QStringLiteral("fileSharingHelpURL");
// The help-centre article on collaborating through shared links, opened from the post screen.
inline const QString collaborationHelpURL = QStringLiteral("collaborationHelpURL");
// The ad network's attribution endpoint the install's attribution token is posted to;
// empty, so nothing is sent, unless configured.
inline const QString adAttributionURL = QStringLiteral("adAttributionURL");

// Onboarding, tips and notices
inline const QString didCompleteOnboard = QStringLiteral("didCompleteOnboard");
inline const QString didShowOnboarding = QStringLiteral("didShowOnboarding");
inline const QString firstAppInstall = QStringLiteral("firstAppInstall");
inline const QString didShowTermsOfServiceUpdate = QStringLiteral("didShowTermsOfServiceUpdate");
inline const QString didShowCameraTip = QStringLiteral("didShowCameraTip");
inline const QString didShowNewProjectOnboard = QStringLiteral("didShowNewProjectOnboard");
inline const QString didShowStartRecordOnboard = QStringLiteral("didShowStartRecordOnboard");
inline const QString didShowStopRecordOnboard = QStringLiteral("didShowStopRecordOnboard");
inline const QString didShowAcceptOnboard = QStringLiteral("didShowAcceptOnboard");
inline const QString didShowChangeAlbumOnboard = QStringLiteral("didShowChangeAlbumOnboard");
inline const QString didShowCollabOnboard = QStringLiteral("didShowCollabOnboard");
inline const QString didShowMuteButtonOnboard = QStringLiteral("didShowMuteButtonOnboard");
inline const QString didShowSelectSongSearch = QStringLiteral("didShowSelectSongSearch");
inline const QString didShowSelectSongSearchNext = QStringLiteral("didShowSelectSongSearchNext");
inline const QString didShowEnhanceAudio = QStringLiteral("didShowEnhanceAudio");
inline const QString didShowAddGuideVideo = QStringLiteral("didShowAddGuideVideo");
inline const QString didShowFollowUsOnIG = QStringLiteral("didShowFollowUsOnIG");
inline const QString didShowSubscribeUsOnYouTube = QStringLiteral("didShowSubscribeUsOnYouTube");
inline const QString didShowQLMAd = QStringLiteral("didShowQLMAd");
inline const QString didShowBlendoraAd = QStringLiteral("didShowBlendoraAd");
inline const QString didShowLentrixAd = QStringLiteral("didShowLentrixAd");
inline const QString didCheckAdAttribution = QStringLiteral("didCheckAdAttribution");

// Counters, service and device
inline const QString startProjectCount = QStringLiteral("startProjectCount");
inline const QString sharedProjectCount = QStringLiteral("sharedProjectCount");
inline const QString sonbrixViewCount = QStringLiteral("sonbrixViewCount");
inline const QString rateCount = QStringLiteral("rateCount");
inline const QString previousAppRateVersion = QStringLiteral("previousAppRateVersion");
inline const QString pushToken = QStringLiteral("pushToken");
inline const QString deviceIDFV = QStringLiteral("deviceIDFV");

}  // namespace SBVocalyneSettingsKeys
