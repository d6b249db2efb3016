/*
 * Copies the signed-in user's details into the analytics properties whenever the session's user
 * signal delivers a record. follow() moves delivery to the main scheduler and calls describe(),
 * which takes counts, bio and birth date from the delivered record, but linked services and
 * instruments from the session's own current user.
 */
#include "app/SBAppUserProperties.h"

#include "SonbrixKit/core/records/QXKService.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/reactive/Scheduler.h"
#include "studio/common/SBAppAnalytics.h"

namespace {

void describe(QXKUser& user, const SBSession& session) {
  auto& analytics = SBAppAnalytics::sharedInstance();
  // A count missing from the record is reported as 0, unlike the playlist count below, which then
  // keeps its earlier value.
  analytics.setFollowersCount(quint64(user.followersCount.value_or(0)));
  analytics.setFollowingCount(quint64(user.followingCount.value_or(0)));
  analytics.setCollaboratorsCount(quint64(user.collaboratorsCount.value_or(0)));
  analytics.setCollaborationSetting(user.collaborationSettings.isEmpty() ? QVariant()
                                                                         : QVariant(user.collaborationSettings));
  if (user.playlistPostsCount) analytics.setCustomPlaylistCount(quint64(*user.playlistPostsCount));
  analytics.setHasBio(!user.bio.isEmpty());
  const auto current = session.user();
  if (current) {
    for (const auto& service : current->services) {
      // Skips null entries and empty names, so an empty name does not replace one already set. If
      // a service is listed twice, the later name stays.
      if (!service || service->username.isEmpty()) continue;
      if (service->name == QLatin1String("youtube")) analytics.setYouTubeName(service->username);
      if (service->name == QLatin1String("instagramlink")) analytics.setInstagramName(service->username);
    }
    if (!current->instruments.isEmpty()) analytics.setInstrumentsArray(QVariant(current->instruments).toList());
  }
  // A birth date of 17 May 1990 sends 1990 and 5, never the day; an invalid date leaves both
  // properties untouched.
  const QDate birth = user.userDOB();
  if (birth.isValid()) {
    analytics.setBirthYear(birth.year());
    analytics.setBirthMonth(birth.month());
  }
}

}  // namespace

namespace SBAppUserProperties {

platform::reactive::Disposable follow(const std::shared_ptr<SBSession>& session) {
  if (!session) return {};
  // Held weakly so that the subscription does not itself keep the session alive; a value delivered
  // after the session has gone is dropped.
  std::weak_ptr<SBSession> weakSession = session;
  return session->userSignal()
      .deliverOn(platform::reactive::Scheduler::main())
      .subscribeNext([weakSession](const QVariant& value) {
        const auto user = value.value<std::shared_ptr<QXKUser>>();
        const auto session = weakSession.lock();
        if (user && session) describe(*user, *session);
      });
}

}  // namespace SBAppUserProperties
