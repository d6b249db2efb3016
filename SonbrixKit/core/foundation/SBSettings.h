#pragma once

#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/Signal.h"

#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace platform::foundation {
class UserDefaults;
}

// The service library's settings: flags remembered across launches in the user
// defaults under "co.sonbrix." keys, read once when the object is made and written
// through by their setters, and flags the host sets in memory at each launch.
// Values are set and read on the main thread, except `pushToken` and `deviceIDFV`,
// which may be read from any thread while the main thread assigns them.
class SBSettings {
 public:
  static inline const QString featureToSonbrixKey = QStringLiteral("co.sonbrix.featureToSonbrix");
  static inline const QString activityPushShowSonbrixKey = QStringLiteral("co.sonbrix.activityPushShowSonbrix");
  static inline const QString musicTopSongListKey = QStringLiteral("co.sonbrix.topsonglist");
  static inline const QString songAccessRequestedKey = QStringLiteral("co.sonbrix.topsonglistaccess");
  static inline const QString lastPlayedPlayListsKey = QStringLiteral("co.sonbrix.lastplaylists");
  static inline const QString didShowStreamOnboardKey = QStringLiteral("co.sonbrix.didShowStreamOnboard");
  static inline const QString didShowStreamPlaylistOnboardKey =
      QStringLiteral("co.sonbrix.didShowStreamPlaylistOnboard");
  static inline const QString didShowStreamPlaylistViewOnboardKey =
      QStringLiteral("co.sonbrix.didShowStreamPlaylistViewOnboard");
  static inline const QString didShowStreamPlaylistBarItemOnboardKey =
      QStringLiteral("co.sonbrix.didShowStreamPlaylistBarItemOnboard");
  static inline const QString didShowStreamListenInfoOnboardKey =
      QStringLiteral("co.sonbrix.didShowStreamListenInfoOnboard");
  static inline const QString radioPlayerRepeatModeKey = QStringLiteral("co.sonbrix.radioplayerRepeat");
  static inline const QString lastPlayedPlaylistIDKey = QStringLiteral("co.sonbrix.radioplayerplayid");
  static inline const QString lastPlayedPlaylistIndexKey = QStringLiteral("co.sonbrix.radioplayerplayindex");
  static inline const QString profileDeleteUseEmailKey = QStringLiteral("co.sonbrix.ProfileDeleteWithEmail");

  // Over the standard user defaults, made on first use.
  static SBSettings& sharedInstance();
  // Reads the stored values again and forgets the push token and device id, as a new
  // start of the program would; the flags the host sets at each launch stay until it
  // sets them again (tests).
  static void resetSharedInstance();
  explicit SBSettings(platform::foundation::UserDefaults& store);
  SBSettings(const SBSettings&) = delete;
  SBSettings& operator=(const SBSettings&) = delete;

  platform::foundation::UserDefaults& store() const { return *store_; }
  void setStore(platform::foundation::UserDefaults& store) { store_ = &store; }

  // Remembered across launches.
  bool featureToSonbrix() const { return persisted_.value(featureToSonbrixKey).toBool(); }
  void setFeatureToSonbrix(bool on) { persist(featureToSonbrixKey, on); }
  bool activityPushShowSonbrix() const { return persisted_.value(activityPushShowSonbrixKey).toBool(); }
  void setActivityPushShowSonbrix(bool on) { persist(activityPushShowSonbrixKey, on); }
  // Empty when none is stored; setting an empty list removes the key.
  QVariantList musicTopSongList() const { return persisted_.value(musicTopSongListKey).toList(); }
  void setMusicTopSongList(const QVariantList& songs) { persist(musicTopSongListKey, listOrNone(songs)); }
  bool songAccessRequested() const { return persisted_.value(songAccessRequestedKey).toBool(); }
  void setSongAccessRequested(bool on) { persist(songAccessRequestedKey, on); }
  QVariantList lastPlayedPlayLists() const { return persisted_.value(lastPlayedPlayListsKey).toList(); }
  void setLastPlayedPlayLists(const QVariantList& lists) { persist(lastPlayedPlayListsKey, listOrNone(lists)); }
  bool didShowStreamOnboard() const { return persisted_.value(didShowStreamOnboardKey).toBool(); }
  void setDidShowStreamOnboard(bool on) { persist(didShowStreamOnboardKey, on); }
  bool didShowStreamPlaylistOnboard() const { return persisted_.value(didShowStreamPlaylistOnboardKey).toBool(); }
  void setDidShowStreamPlaylistOnboard(bool on) { persist(didShowStreamPlaylistOnboardKey, on); }
  bool didShowStreamPlaylistViewOnboard() const {
    return persisted_.value(didShowStreamPlaylistViewOnboardKey).toBool();
  }
  void setDidShowStreamPlaylistViewOnboard(bool on) { persist(didShowStreamPlaylistViewOnboardKey, on); }
  bool didShowStreamPlaylistBarItemOnboard() const {
    return persisted_.value(didShowStreamPlaylistBarItemOnboardKey).toBool();
  }
  void setDidShowStreamPlaylistBarItemOnboard(bool on) { persist(didShowStreamPlaylistBarItemOnboardKey, on); }
  bool didShowStreamListenInfoOnboard() const { return persisted_.value(didShowStreamListenInfoOnboardKey).toBool(); }
  void setDidShowStreamListenInfoOnboard(bool on) { persist(didShowStreamListenInfoOnboardKey, on); }
  qint64 radioPlayerRepeatMode() const { return persisted_.value(radioPlayerRepeatModeKey).toLongLong(); }
  void setRadioPlayerRepeatMode(qint64 mode) { persist(radioPlayerRepeatModeKey, mode); }
  // Null when none is stored; setting a null text removes the key.
  QString lastPlayedPlaylistID() const { return persisted_.value(lastPlayedPlaylistIDKey).toString(); }
  void setLastPlayedPlaylistID(const QString& id) {
    persist(lastPlayedPlaylistIDKey, id.isNull() ? QVariant() : QVariant(id));
  }
  qint64 lastPlayedPlaylistIndex() const { return persisted_.value(lastPlayedPlaylistIndexKey).toLongLong(); }
  void setLastPlayedPlaylistIndex(qint64 index) { persist(lastPlayedPlaylistIndexKey, index); }
  bool profileDeleteUseEmail() const { return persisted_.value(profileDeleteUseEmailKey).toBool(); }
  void setProfileDeleteUseEmail(bool on) { persist(profileDeleteUseEmailKey, on); }

  // Set by the host at each launch.
  // 0 for any value below 1.
  qint64 defaultFeedCategory() const { return defaultFeedCategory_ < 1 ? 0 : defaultFeedCategory_; }
  void setDefaultFeedCategory(qint64 category) { defaultFeedCategory_ = category; }
  // -1: posts may go to any category.
  qint64 shareOnlyToCategory() const { return shareOnlyToCategory_; }
  void setShareOnlyToCategory(qint64 category) { shareOnlyToCategory_ = category; }
  qint64 numberOfPostsToFeature() const { return numberOfPostsToFeature_; }
  void setNumberOfPostsToFeature(qint64 count) { numberOfPostsToFeature_ = count; }
  bool supportsCollaboration() const { return supportsCollaboration_; }
  void setSupportsCollaboration(bool on) { supportsCollaboration_ = on; }
  bool skipRendering() const { return skipRendering_; }
  void setSkipRendering(bool on) { skipRendering_ = on; }
  bool hideMusicOptions() const { return hideMusicOptions_; }
  void setHideMusicOptions(bool on) { hideMusicOptions_ = on; }
  bool displayStreaming() const { return displayStreaming_; }
  void setDisplayStreaming(bool on) { displayStreaming_ = on; }
  const QString& sonbrixAppSchema() const { return sonbrixAppSchema_; }
  void setSonbrixAppSchema(const QString& scheme) { sonbrixAppSchema_ = scheme; }
  const QUrl& collaborationVideoURL() const { return collaborationVideoURL_; }
  void setCollaborationVideoURL(const QUrl& url) { collaborationVideoURL_ = url; }
  bool hideFeatureToSonbrixOption() const { return hideFeatureToSonbrixOption_; }
  void setHideFeatureToSonbrixOption(bool on) { hideFeatureToSonbrixOption_ = on; }
  bool canImport() const { return canImport_; }
  void setCanImport(bool on) { canImport_ = on; }
  const QString& bannerName() const { return bannerName_; }
  void setBannerName(const QString& name) { bannerName_ = name; }
  const QString& featuredPostsName() const { return featuredPostsName_; }
  void setFeaturedPostsName(const QString& name) { featuredPostsName_ = name; }
  const QString& featuredCategoriesName() const { return featuredCategoriesName_; }
  void setFeaturedCategoriesName(const QString& name) { featuredCategoriesName_ = name; }

  // Read from any thread; every assignment notifies observers, also of an equal value.
  QString pushToken() const { return pushToken_.get<QString>(); }
  void setPushToken(const QString& token) { pushToken_.setValue(token); }
  // The current token at subscription, then every assignment, on the assigning thread.
  platform::reactive::Signal pushTokenSignal() const { return pushToken_.signal(); }
  QString deviceIDFV() const { return deviceIDFV_.get<QString>(); }
  void setDeviceIDFV(const QString& id) { deviceIDFV_.setValue(id); }
  platform::reactive::Signal deviceIDFVSignal() const { return deviceIDFV_.signal(); }

 private:
  static QVariant listOrNone(const QVariantList& list) { return list.isEmpty() ? QVariant() : QVariant(list); }
  void readStore();
  void persist(const QString& key, const QVariant& value);

  platform::foundation::UserDefaults* store_;
  QVariantMap persisted_;  // decoded stored values by key; a missing key reads as false, 0 or none
  qint64 defaultFeedCategory_ = 0;
  qint64 shareOnlyToCategory_ = -1;
  qint64 numberOfPostsToFeature_ = 2;
  bool supportsCollaboration_ = false;
  bool skipRendering_ = false;
  bool hideMusicOptions_ = false;
  bool displayStreaming_ = true;
  QString sonbrixAppSchema_;
  QUrl collaborationVideoURL_;
  bool hideFeatureToSonbrixOption_ = false;
  bool canImport_ = false;
  QString bannerName_;
  QString featuredPostsName_;
  QString featuredCategoriesName_;
  platform::reactive::ObservableProperty pushToken_{QString()};
  platform::reactive::ObservableProperty deviceIDFV_{QString()};
};
