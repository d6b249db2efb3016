/*
 * Forwards events to the analytics client and keeps a map of user properties that is also the
 * storage behind the typed getters and setters. Most setters go through setProperty, which changes
 * the map and then sends all of it; the getters convert the stored value back. Construction fills
 * the map from the settings and the signed-in user and sends it once. A mutex covers the creation
 * and reset of the shared object, but not the map itself.
 */
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"

#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBVocalyneSettings.h"

#include <memory>
#include <mutex>

using platform::services::AnalyticsClient;
using platform::ui::Application;

namespace {
namespace Property {
// These strings are both the keys of the kept map and the names sent to the client, so changing
// one also changes what is reported.
const QString projectsStarted = QStringLiteral("projectsStarted");
const QString projectsShared = QStringLiteral("projectsShared");
const QString sonbrixViewCount = QStringLiteral("sonbrixViewCount");
const QString hasSonbrixAccount = QStringLiteral("hasSonbrixAccount");
const QString sonbrixID = QStringLiteral("sonbrixID");
const QString followersCount = QStringLiteral("followersCount");
const QString followingCount = QStringLiteral("followingCount");
const QString collaboratorsCount = QStringLiteral("collaboratorsCount");
const QString customPlaylistCount = QStringLiteral("customPlaylistCount");
const QString collaborationSetting = QStringLiteral("collaborationSetting");
const QString youTubeName = QStringLiteral("youTubeName");
const QString instagramName = QStringLiteral("instagramName");
const QString hasBio = QStringLiteral("hasBio");
const QString birthYear = QStringLiteral("birthYear");
const QString birthMonth = QStringLiteral("birthMonth");
const QString instrumentsArray = QStringLiteral("instrumentsArray");
const QString pushEnabled = QStringLiteral("pushEnabled");
const QString hasAppleMusic = QStringLiteral("hasAppleMusic");
const QString topSongArray = QStringLiteral("topSongArray");
}  // namespace Property

// The maker's other apps, by the property that tells whether each is installed.
const std::pair<QString, QString> otherApps[] = {
    {QStringLiteral("quadlume"), QStringLiteral("quadlume://")},
    {QStringLiteral("cubrilo"), QStringLiteral("cubrilo://")},
    {QStringLiteral("tessily"), QStringLiteral("tessily://")},
};

// Half an hour: 30 × 60 × 1000 milliseconds.
constexpr qint64 minTimeBetweenSessionsMillis = 1'800'000;

// Held while the facade is created or dropped, so that two threads making the first use together
// cannot build two.
std::mutex appAnalyticsSharedMutex;
// An owning pointer, rather than a plain static object, lets the facade be destroyed and built
// again.
std::unique_ptr<SBAppAnalytics>& sharedFacade() {
  static std::unique_ptr<SBAppAnalytics> facade;
  return facade;
}

// A QVariant holding a null QString still counts as valid, so setProperty would store it. Turning
// null into an invalid variant makes setProperty remove the name instead; an empty but non-null
// string is kept and sent.
QVariant textOrNothing(const QString& value) { return value.isNull() ? QVariant() : QVariant(value); }
}  // namespace

// Configures the same shared client that the other methods send to. An environment variable that
// is not set reads as a null string and is passed on as it is.
void SBAppAnalytics::loadAnalytics() {
  // The key and the endpoint come with the build's environment, never with the code.
  AnalyticsClient::sharedInstance().configure({
      .apiKey = qEnvironmentVariable("VOCALYNE_ANALYTICS_API_KEY"),
      .serverUrl = QUrl(qEnvironmentVariable("VOCALYNE_ANALYTICS_SERVER_URL")),
      .minTimeBetweenSessionsMillis = minTimeBetweenSessionsMillis,
      .trackingSessionEvents = true,
      .useAdvertisingIdForDeviceId = true,
  });
}

SBAppAnalytics& SBAppAnalytics::sharedInstance() {
  std::lock_guard lock(appAnalyticsSharedMutex);
  auto& facade = sharedFacade();
  // The constructor is private, so std::make_unique could not reach it and plain new is used.
  if (!facade) facade.reset(new SBAppAnalytics());
  return *facade;
}

// References handed out by sharedInstance before this call are dangling afterwards and must not be
// used again.
void SBAppAnalytics::resetSharedInstance() {
  std::lock_guard lock(appAnalyticsSharedMutex);
  sharedFacade().reset();
}

// The counts go straight into the map instead of through their setters, so that setSonbrixID at
// the end sends everything once. This runs with the shared mutex held by sharedInstance, so
// nothing called from here may ask for the shared instance again: the mutex is not recursive and
// would deadlock.
SBAppAnalytics::SBAppAnalytics() {
  auto& settings = SBVocalyneSettings::sharedSettings();
  userProperties_.insert(Property::projectsStarted, settings.startProjectCount());
  userProperties_.insert(Property::projectsShared, settings.sharedProjectCount());
  userProperties_.insert(Property::sonbrixViewCount, settings.sonbrixViewCount());
  setSonbrixID(SBHostServices::signedInUser());
}

void SBAppAnalytics::trackWithoutOAA(const QString& event, const QVariantMap& properties) { track(event, properties); }

void SBAppAnalytics::track(const QString& event, const QVariantMap& properties) {
  AnalyticsClient::sharedInstance().logEvent(event, properties);
}

// The block runs at once on the calling thread. Without a block the event is still logged, with no
// properties.
void SBAppAnalytics::trackWithProperties(const QString& event, const PropertiesBlock& properties) {
  track(event, properties ? properties() : QVariantMap());
}

// Without a block no call is made to the client at all.
void SBAppAnalytics::setUserProperties(const PropertiesBlock& properties) {
  if (properties) AnalyticsClient::sharedInstance().setUserProperties(properties());
}

// Only an invalid value removes a property. Zero, false and empty lists are valid, so
// setFollowersCount(0) stores and sends 0, while setCollaborationSetting(QVariant()) drops the
// entry.
void SBAppAnalytics::setProperty(const QString& name, const QVariant& value) {
  if (value.isValid()) {
    userProperties_.insert(name, value);
  } else {
    userProperties_.remove(name);
  }
  sendUserProperties();
}

void SBAppAnalytics::sendUserProperties() { AnalyticsClient::sharedInstance().setUserProperties(userProperties_); }

// The flag and the id change together before anything is sent, so no report can pair a signed-out
// flag with an id. It does not use setProperty, which would send the half-changed map in between.
void SBAppAnalytics::setSonbrixID(const QString& value) {
  const bool signedIn = !value.isEmpty();
  userProperties_.insert(Property::hasSonbrixAccount, signedIn);
  // After a sign-out the old account id must not go on being reported.
  if (signedIn) {
    userProperties_.insert(Property::sonbrixID, value);
  } else {
    userProperties_.remove(Property::sonbrixID);
  }
  // The client holds the user id apart from the property map, so it has to be updated here as
  // well; signing out passes a null string.
  AnalyticsClient::sharedInstance().setUserId(signedIn ? value : QString());
  sendUserProperties();
}

// Empty while signed out, because the entry is then missing from the map.
QString SBAppAnalytics::sonbrixID() const { return userProperties_.value(Property::sonbrixID).toString(); }

// Inserts all the answers first and sends once at the end, where setProperty would send once for
// each app.
void SBAppAnalytics::checkAppsInstalled() {
  for (const auto& [property, scheme] : otherApps)
    userProperties_.insert(property, Application::shared().canOpenURL(QUrl(scheme)));
  sendUserProperties();
}

// A missing entry converts to 0, so a count that was never set cannot be told from a real zero.
// The other numeric getters work the same way.
quint64 SBAppAnalytics::projectsStarted() const {
  return userProperties_.value(Property::projectsStarted).toULongLong();
}
// Updates the kept map and reports it; the settings that supplied the starting count are not
// written back.
void SBAppAnalytics::setProjectsStarted(quint64 value) { setProperty(Property::projectsStarted, value); }
quint64 SBAppAnalytics::projectsShared() const { return userProperties_.value(Property::projectsShared).toULongLong(); }
void SBAppAnalytics::setProjectsShared(quint64 value) { setProperty(Property::projectsShared, value); }
quint64 SBAppAnalytics::sonbrixViewCount() const {
  return userProperties_.value(Property::sonbrixViewCount).toULongLong();
}
void SBAppAnalytics::setSonbrixViewCount(quint64 value) { setProperty(Property::sonbrixViewCount, value); }
quint64 SBAppAnalytics::followersCount() const { return userProperties_.value(Property::followersCount).toULongLong(); }
void SBAppAnalytics::setFollowersCount(quint64 value) { setProperty(Property::followersCount, value); }
quint64 SBAppAnalytics::followingCount() const { return userProperties_.value(Property::followingCount).toULongLong(); }
void SBAppAnalytics::setFollowingCount(quint64 value) { setProperty(Property::followingCount, value); }
quint64 SBAppAnalytics::collaboratorsCount() const {
  return userProperties_.value(Property::collaboratorsCount).toULongLong();
}
void SBAppAnalytics::setCollaboratorsCount(quint64 value) { setProperty(Property::collaboratorsCount, value); }
quint64 SBAppAnalytics::customPlaylistCount() const {
  return userProperties_.value(Property::customPlaylistCount).toULongLong();
}
void SBAppAnalytics::setCustomPlaylistCount(quint64 value) { setProperty(Property::customPlaylistCount, value); }
// Returned as a raw variant, so callers can tell an unset value, which is invalid, from a stored
// one.
QVariant SBAppAnalytics::collaborationSetting() const { return userProperties_.value(Property::collaborationSetting); }
void SBAppAnalytics::setCollaborationSetting(const QVariant& value) {
  setProperty(Property::collaborationSetting, value);
}
QString SBAppAnalytics::youTubeName() const { return userProperties_.value(Property::youTubeName).toString(); }
void SBAppAnalytics::setYouTubeName(const QString& value) { setProperty(Property::youTubeName, textOrNothing(value)); }
QString SBAppAnalytics::instagramName() const { return userProperties_.value(Property::instagramName).toString(); }
void SBAppAnalytics::setInstagramName(const QString& value) {
  setProperty(Property::instagramName, textOrNothing(value));
}
// False means either that the property was stored as false or that it was never set.
bool SBAppAnalytics::hasBio() const { return userProperties_.value(Property::hasBio).toBool(); }
void SBAppAnalytics::setHasBio(bool value) { setProperty(Property::hasBio, value); }
qint64 SBAppAnalytics::birthYear() const { return userProperties_.value(Property::birthYear).toLongLong(); }
void SBAppAnalytics::setBirthYear(qint64 value) { setProperty(Property::birthYear, value); }
qint64 SBAppAnalytics::birthMonth() const { return userProperties_.value(Property::birthMonth).toLongLong(); }
void SBAppAnalytics::setBirthMonth(qint64 value) { setProperty(Property::birthMonth, value); }
QVariantList SBAppAnalytics::instrumentsArray() const {
  return userProperties_.value(Property::instrumentsArray).toList();
}
// An empty list is stored and sent as an empty list, not removed; the same holds for topSongArray.
void SBAppAnalytics::setInstrumentsArray(const QVariantList& value) { setProperty(Property::instrumentsArray, value); }
bool SBAppAnalytics::pushEnabled() const { return userProperties_.value(Property::pushEnabled).toBool(); }
void SBAppAnalytics::setPushEnabled(bool value) { setProperty(Property::pushEnabled, value); }
bool SBAppAnalytics::hasAppleMusic() const { return userProperties_.value(Property::hasAppleMusic).toBool(); }
void SBAppAnalytics::setHasAppleMusic(bool value) { setProperty(Property::hasAppleMusic, value); }
QStringList SBAppAnalytics::topSongArray() const {
  return userProperties_.value(Property::topSongArray).toStringList();
}
void SBAppAnalytics::setTopSongArray(const QStringList& value) { setProperty(Property::topSongArray, value); }
