/*
 * Turns the viewer's choice about a request into an analytics event and a service call. Both
 * public methods go through answer, whose work is deferred until someone subscribes, so calling
 * them alone sends nothing.
 */
#include "SonbrixKit/activity/SBActivityCollaborationRequestModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

namespace {
const QString acceptAction = QStringLiteral("accept");
}

Signal SBActivityCollaborationRequestModel::accept() { return answer(acceptAction); }
Signal SBActivityCollaborationRequestModel::dismiss() { return answer(QStringLiteral("dismiss")); }

Signal SBActivityCollaborationRequestModel::answer(const QString& actionType) {
  // Held weakly so a waiting signal does not keep the model alive; if the model is gone at
  // subscription, the signal completes without a value or an event. The model has to be owned by a
  // shared_ptr, or the pointer is empty from the start.
  const std::weak_ptr<SBActivityModel> weak = weak_from_this();
  return Signal::defer([weak, actionType] {
    const auto self = std::static_pointer_cast<SBActivityCollaborationRequestModel>(weak.lock());
    if (!self) return Signal::empty();
    const QString ownerId = self->userModel() ? self->userModel()->profileId() : QString();
    QXAAnalytics::trackEvent(QStringLiteral("[SB]Collab Request"),
                             QVariantMap{{QStringLiteral("Action Type"), actionType},
                                         {QStringLiteral("postId"), self->postId()},
                                         {QStringLiteral("ownerId"), ownerId}});
    const auto manager = SBModelServices::sonbrixManager(*self);
    // The event is already reported by now, so a choice made without a manager is still counted
    // although no call is sent.
    if (!manager) return Signal::empty();
    return actionType == acceptAction ? manager->notificationCollabAccept(ownerId, self->postId())
                                      : manager->notificationCollabIgnore(ownerId, self->postId());
  });
}
