/*
 * Presents two feeds as one, forwarding paging to whichever is active. The registered state picks
 * the feed through chosenModel_, and fellBack_ overrides that pick after an empty page of the
 * user's feed.
 */
#include "SonbrixKit/people/SBUserDiscoverFeedModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBFeaturedModel.h"
#include "SonbrixKit/social/models/SBUserFeedModel.h"

using platform::reactive::Signal;

SBUserDiscoverFeedModel::SBUserDiscoverFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBFeedModel(sessionModel, SBCoreKitConstants::localizedString(QStringLiteral("Feed"))),
      featuredModel_(std::make_shared<SBFeaturedModel>(sessionModel)),
      userFeed_(std::make_shared<SBUserFeedModel>(sessionModel)),
      chosenModel_(QVariant::fromValue<std::shared_ptr<SBFeedModel>>(featuredModel_)) {
  if (!session()) return;
  // The callback holds a plain this, so the destructor disposes of the subscription.
  registered_ = session()->registerdUser().distinctUntilChanged().subscribeNext([this](const QVariant& registered) {
    // A new registered state ends the fallback, so the user's own feed is tried again after the
    // next sign-in.
    fellBack_ = false;
    const std::shared_ptr<SBFeedModel> chosen =
        registered.toBool() ? std::shared_ptr<SBFeedModel>(userFeed_) : std::shared_ptr<SBFeedModel>(featuredModel_);
    // The featured model is chosen from the start, so a first value of false changes nothing and
    // asks for no refresh.
    if (chosen != chosenModel_.get<std::shared_ptr<SBFeedModel>>()) {
      chosenModel_.setValue(QVariant::fromValue(chosen));
    }
  });
}

SBUserDiscoverFeedModel::~SBUserDiscoverFeedModel() { registered_.dispose(); }

std::shared_ptr<SBFeedModel> SBUserDiscoverFeedModel::activeModel() const {
  if (fellBack_) return featuredModel_;
  return chosenModel_.get<std::shared_ptr<SBFeedModel>>();
}

Signal SBUserDiscoverFeedModel::pageWithFallback(Signal (SBFeedModel::*load)()) {
  return Signal::defer([self = std::static_pointer_cast<SBUserDiscoverFeedModel>(shared_from_this()), load] {
    // The model is fixed for the whole load, so a page is judged by the feed it came from even if
    // the choice changes meanwhile.
    const auto active = self->activeModel();
    return ((*active).*load)().flattenMap([self, active](const QVariant& page) {
      // An empty page of the featured feed is passed on as it is, so the fallback cannot repeat
      // itself.
      if (active != self->userFeed_ || !page.toList().isEmpty()) return Signal::value(page);
      // The list starts over whenever the source changes, so the featured posts begin
      // at their first page here, not where an earlier signed-out list left them.
      self->fellBack_ = true;
      return self->featuredModel_->refresh();
    });
  });
}

Signal SBUserDiscoverFeedModel::next() { return pageWithFallback(&SBFeedModel::next); }
Signal SBUserDiscoverFeedModel::refresh() { return pageWithFallback(&SBFeedModel::refresh); }
bool SBUserDiscoverFeedModel::hasMore() const { return activeModel()->hasMore(); }
bool SBUserDiscoverFeedModel::canFollowUsers() const { return activeModel()->canFollowUsers(); }

Signal SBUserDiscoverFeedModel::shouldRefresh() {
  // Falling back sets only fellBack_ and leaves chosenModel_ alone, so it triggers no refresh
  // here.
  return chosenModel_.changes().map([](const QVariant&) { return QVariant(true); });
}
