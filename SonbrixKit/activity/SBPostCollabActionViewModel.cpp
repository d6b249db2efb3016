/*
 * Builds a sheet of at most one button from the post's collaboration state and carries out the
 * tap. entries() picks the button, whose closure runs request() or import(). Both log the event
 * first and then subscribe to service calls without waiting for the answers; import() goes on to
 * open the post's link through the view manager.
 */
#include "SonbrixKit/activity/SBPostCollabActionViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBOpenAppViewModel.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBStoreKitModel.h"
#include "SonbrixKit/social/screens/SBStoreKitViewModel.h"
#include "SonbrixKit/social/viewmodels/SBRefusalAlert.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

QString SBPostCollabActionViewModel::sheetTitle() const {
  return postModel()->canCollaborate() ? QString() : QStringLiteral("Approval required to collaborate on this post");
}

std::vector<SBPostSheetViewModel::Entry> SBPostCollabActionViewModel::entries() {
  // The closures hold the view model strongly, so it lives as long as an entry that may still be
  // tapped.
  const auto self = std::static_pointer_cast<SBPostCollabActionViewModel>(shared_from_this());
  const auto post = postModel();
  // Requesting is tested first and wins if both answers are true; when neither is, the sheet has
  // no entries.
  if (post->canRequestCollaborate()) return {{QStringLiteral("Request"), false, [self] { self->request(); }}};
  if (post->canCollaborate()) return {{QStringLiteral("Import"), false, [self] { self->import(); }}};
  return {};
}

void SBPostCollabActionViewModel::trackCollabPost(const QString& privacySetting) const {
  const auto post = postModel();
  const SBMediaPost& record = *post->mediaPost();
  QXAAnalytics::trackEvent(collabPostEvent, QVariantMap{{QStringLiteral("Following"), post->isFollowed()},
                                                        {QStringLiteral("Privacy Settings"), privacySetting},
                                                        {QStringLiteral("Container"), trackingViewController()},
                                                        {QStringLiteral("postId"), record.id},
                                                        {QStringLiteral("ownerId"), record.profileID}});
}

void SBPostCollabActionViewModel::request() const {
  trackCollabPost(QStringLiteral("request"));
  SBRefusalAlert::saying(postModel()->requestToCollaborate(), viewManager()).subscribe({});
}

void SBPostCollabActionViewModel::import() const {
  trackCollabPost(QStringLiteral("always"));
  const auto post = postModel();
  // Without a manager the follow and the like are skipped, yet the link below is still opened.
  if (const auto manager = SBModelServices::sonbrixManager(*post)) {
    manager->postFollow(post->mediaPost()).subscribe({});
    if (!post->mediaPost()->isLiked) manager->postLike(post->mediaPost()).subscribe({});
  }
  // A post whose collaborate link is absent or of another type stops here, after the follow and
  // the like have been subscribed to.
  const auto link = std::dynamic_pointer_cast<SBOpenModel>(post->collaborate());
  if (!link) return;
  const auto store = std::dynamic_pointer_cast<SBStoreKitModel>(post->store());
  // A post without a store model gets a null fallback.
  const auto fallback = store ? std::make_shared<SBStoreKitViewModel>(store, viewManager()) : nullptr;
  viewManager()->action(std::make_shared<SBOpenAppViewModel>(link, viewManager(), fallback), sender()).subscribe({});
}
