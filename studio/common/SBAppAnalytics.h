#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The studio's one door to product analytics: events go straight to the analytics
// client, and a small set of user properties is kept here and sent whole, replacing
// the previous set, on every change. Properties are meant to change on the main
// thread; `track` may be called from any thread.
class SBAppAnalytics {
 public:
  using PropertiesBlock = std::function<QVariantMap()>;

  static void loadAnalytics();
  static SBAppAnalytics& sharedInstance();
  // Forgets the shared facade so the next use creates it afresh (tests).
  static void resetSharedInstance();

  SBAppAnalytics(const SBAppAnalytics&) = delete;
  SBAppAnalytics& operator=(const SBAppAnalytics&) = delete;

  void trackWithoutOAA(const QString& event, const QVariantMap& properties);
  void track(const QString& event, const QVariantMap& properties);
  void trackWithProperties(const QString& event, const PropertiesBlock& properties);
  // Sends the block's dictionary as the user properties; the kept set is unchanged.
  void setUserProperties(const PropertiesBlock& properties);

  quint64 projectsStarted() const;
  void setProjectsStarted(quint64 value);
  quint64 projectsShared() const;
  void setProjectsShared(quint64 value);
  quint64 sonbrixViewCount() const;
  void setSonbrixViewCount(quint64 value);
  QString sonbrixID() const;
  // A null or empty id signs out: the account flag turns off and the old id is dropped.
  void setSonbrixID(const QString& value);
  quint64 followersCount() const;
  void setFollowersCount(quint64 value);
  quint64 followingCount() const;
  void setFollowingCount(quint64 value);
  quint64 collaboratorsCount() const;
  void setCollaboratorsCount(quint64 value);
  quint64 customPlaylistCount() const;
  void setCustomPlaylistCount(quint64 value);
  // An invalid value removes the property.
  QVariant collaborationSetting() const;
  void setCollaborationSetting(const QVariant& value);
  // A null name removes the property.
  QString youTubeName() const;
  void setYouTubeName(const QString& value);
  QString instagramName() const;
  void setInstagramName(const QString& value);
  bool hasBio() const;
  void setHasBio(bool value);
  qint64 birthYear() const;
  void setBirthYear(qint64 value);
  qint64 birthMonth() const;
  void setBirthMonth(qint64 value);
  QVariantList instrumentsArray() const;
  void setInstrumentsArray(const QVariantList& value);
  bool pushEnabled() const;
  void setPushEnabled(bool value);
  bool hasAppleMusic() const;
  void setHasAppleMusic(bool value);
  QStringList topSongArray() const;
  void setTopSongArray(const QStringList& value);

  void checkAppsInstalled();

 private:
  SBAppAnalytics();
  void setProperty(const QString& name, const QVariant& value);
  void sendUserProperties();

  QVariantMap userProperties_;
};
