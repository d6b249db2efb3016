#include "app/SBAppSonbrixHost.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "app/SBAppAdAttribution.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/CrashReporter.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBAppAnalytics.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSonbrixHost, "vocalyne.app.sonbrix")

// The library's in-memory settings for this application; the host sets them at every launch.
void adaptServiceSettings(SBSettings& settings) {
  settings.setDefaultFeedCategory(8);
  settings.setShareOnlyToCategory(8);
  settings.setSkipRendering(true);
  settings.setHideFeatureToSonbrixOption(true);
  settings.setSupportsCollaboration(true);
  settings.setCanImport(true);
  settings.setSonbrixAppSchema(QStringLiteral("vocalynesb"));
  settings.setCollaborationVideoURL(QUrl(qEnvironmentVariable("VOCALYNE_COLLABORATION_VIDEO_URL")));
  settings.setDisplayStreaming(true);
  settings.setBannerName(QStringLiteral("vocalyne"));
  settings.setFeaturedPostsName(QStringLiteral("vocalyne"));
  // Closing a profile is asked for by e-mail unless the remote configuration turns
  // it off; there is no remote configuration here, so its default holds. Stored, so
  // written only when it changes.
  if (!settings.profileDeleteUseEmail()) settings.setProfileDeleteUseEmail(true);
}

}  // namespace

std::shared_ptr<SBAppSonbrixHost> SBAppSonbrixHost::shared() {
  static const auto host = std::make_shared<SBAppSonbrixHost>();
  return host;
}

void SBAppSonbrixHost::install() {
  const auto host = shared();
  adaptServiceSettings(SBSettings::sharedInstance());
  QXAAnalytics::configureHostTrack().setDelegate(host);
  platform::services::CrashReporter::shared().start();
  SBLogger::sharedInstance().setDelegate(host);
  host->checkSessionTrack();
  if (host->observations_.empty()) host->observeApplication();
}

void SBAppSonbrixHost::observeApplication() {
  using platform::ui::Application;
  auto& center = platform::foundation::NotificationCenter::defaultCenter();
  auto* mainQueue = &platform::foundation::DispatchQueue::main();
  observations_.push_back(center.addObserver(Application::willResignActiveNotification, nullptr, mainQueue,
                                             [](const auto&) { SBDevice::setIsBackgrounded(true); }));
  // Taken as it is posted, on the main thread: on quitting, the main queue runs no
  // more work, and the summary must still be sent.
  observations_.push_back(
      center.addObserver(Application::didEnterBackgroundNotification, nullptr, nullptr, [this](const auto&) {
        SBDevice::setIsBackgrounded(true);
        trackSessionEvent();
      }));
  observations_.push_back(
      center.addObserver(Application::didBecomeActiveNotification, nullptr, mainQueue, [](const auto&) {
        SBDevice::setIsBackgrounded(false);
        SBAppAdAttribution::check();
      }));
}

void SBAppSonbrixHost::sb_log(const QString& line) {
  if (!line.startsWith(QLatin1String("ERROR"))) return;
  qCWarning(lcSonbrixHost).noquote() << line;
  platform::services::CrashReporter::shared().log(line);
}

void SBAppSonbrixHost::didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties) {
  platform::foundation::DispatchQueue::main().async([this, event, properties] { count(event, properties); });
}

void SBAppSonbrixHost::count(const QString& event, const std::optional<QVariantMap>& properties) {
  const bool absorbed = sbAnalytics_ ? sbAnalytics_->didTrackEvent(event, properties)
                                     : SBAnalyticsStats::isSonbrixSessionPropertySessionTrackEvent(event);
  if (!absorbed && !event.startsWith(QLatin1String("[OAA]"))) {
    SBAppAnalytics::sharedInstance().trackWithoutOAA(event, properties.value_or(QVariantMap()));
  }
  if (event == musicPermissionEvent &&
      properties.value_or(QVariantMap()).value(QStringLiteral("Action Type")) == QLatin1String("AllowedAccess")) {
    describeMusicAccess();
  }
}

// Once the person lets the program at their music, the analytics learn what it can play
// and the songs the service lists as popular.
void SBAppSonbrixHost::describeMusicAccess() {
  auto& analytics = SBAppAnalytics::sharedInstance();
  // No music service on a desktop plays its catalogue in other programs.
  analytics.setHasAppleMusic(false);
  QStringList songs;
  for (const QVariant& entry : SBSettings::sharedInstance().musicTopSongList()) {
    const QVariantMap song = entry.toMap();
    songs << QStringLiteral("[SBSN] %1 [SBCN] %2 [SBAN] %3")
                 .arg(song.value(QStringLiteral("songTitle")).toString(),
                      song.value(QStringLiteral("songAlbum")).toString(),
                      song.value(QStringLiteral("songArtist")).toString());
  }
  if (!songs.isEmpty()) analytics.setTopSongArray(songs);
}

void SBAppSonbrixHost::didIdentifyUserWithID(const QString& userId) {
  const QString id = userId.isEmpty() ? QString() : userId;
  platform::foundation::DispatchQueue::main().async([id] { SBAppAnalytics::sharedInstance().setSonbrixID(id); });
}

void SBAppSonbrixHost::checkSessionTrack() {
  if (!sbAnalytics_) sbAnalytics_ = std::make_unique<SBAnalyticsStats>();
}

void SBAppSonbrixHost::trackSessionEvent() {
  if (!sbAnalytics_) return;
  SBAppAnalytics::sharedInstance().track(SBAnalyticsStats::summaryEvent, sbAnalytics_->summaryProperties());
  sbAnalytics_ = std::make_unique<SBAnalyticsStats>();
}
