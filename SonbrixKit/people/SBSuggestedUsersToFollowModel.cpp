/*
 * Loads the suggested users through the session's manager and rewraps each record as a follow
 * model, keeping the rest of the page record.
 */
#include "SonbrixKit/people/SBSuggestedUsersToFollowModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/records/SBUserMeta.h"
#include "SonbrixKit/people/SBSuggestedUserFollowModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

Signal SBSuggestedUsersToFollowModel::next() {
  const std::weak_ptr<SBSuggestedUsersToFollowModel> weak = weak_from_this();
  // The manager is looked up on subscription, not when next is called. A model already gone and a
  // missing manager both end in the same no-session error.
  return Signal::defer([weak] {
    const auto self = weak.lock();
    const auto manager = self ? SBModelServices::sonbrixManager(*self) : nullptr;
    if (!manager) return Signal::error(SBModelServices::noActiveSession());
    return manager->buildSuggestedFollowingUsers()
        .deliverOn(SBModelSchedulers::main())
        .map([weak](const QVariant& value) {
          const auto received = value.value<std::shared_ptr<SBPagination>>();
          const auto self = weak.lock();
          // A value that is no page, or one arriving after the model is gone, passes through
          // unchanged.
          if (!received || !self) return value;
          // Works on a copy, so the received page keeps its own records.
          auto page = std::make_shared<SBPagination>(*received);
          page->data.clear();
          for (const auto& meta : received->records<SBUserMeta>()) {
            page->data << QVariant::fromValue(std::make_shared<SBSuggestedUserFollowModel>(meta, self->sessionModel()));
          }
          return QVariant::fromValue(page);
        });
  });
}
