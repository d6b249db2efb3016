/*
 * Holds the post behind an invitation and supplies the steps of joining it. Both collaborate and
 * store read post_, which refresh may replace, so refresh has to deliver its value first, or they
 * work from a post that may lack its app links. The two constructors differ in where the post
 * comes from and in whether joinCollaboration sends anything.
 */
#include "SonbrixKit/activity/SBActivityJoinCollaborationModel.h"

#include "SonbrixKit/activity/Logging.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/lists/SBActivityMe.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBStoreKitModel.h"

using platform::reactive::Signal;

namespace {
std::shared_ptr<SBUserModel> ownerOf(const SBMediaPost& post, std::shared_ptr<SBSessionModel> sessionModel) {
  QXKUser owner;
  owner.userId = post.profileID;
  owner.username = post.username();
  owner.profileImageUrl = post.userProfileImageURL();
  return SBUserModel::fromUser(owner, std::move(sessionModel));
}

// An entry that is not an SBActivityMe leaves the app links unset, which later makes refresh fetch
// the post.
std::shared_ptr<SBMediaPost> postOfRow(const SBActivityUserActionModel& row) {
  auto post = std::make_shared<SBMediaPost>();
  post->id = row.postId();
  if (const auto me = std::dynamic_pointer_cast<SBActivityMe>(row.activity())) post->appLinks = me->appLinks;
  return post;
}
}  // namespace

// Passing *this to postOfRow works because the base class is complete by then; the helper must
// read only base members, as this class's own are not yet initialised.
SBActivityJoinCollaborationModel::SBActivityJoinCollaborationModel(std::shared_ptr<SBSessionModel> sessionModel,
                                                                   std::shared_ptr<SBActivityUserAction> activity)
    : SBActivityUserActionModel(std::move(sessionModel), std::move(activity)),
      post_(postOfRow(*this)),
      startsCollaboration_(true) {}

// The post must not be null, since it is dereferenced for its owner before it is stored.
SBActivityJoinCollaborationModel::SBActivityJoinCollaborationModel(const std::shared_ptr<SBMediaPost>& post,
                                                                   std::shared_ptr<SBSessionModel> sessionModel)
    : SBActivityUserActionModel(sessionModel, ownerOf(*post, sessionModel),
                                SBCoreKitConstants::localizedString(QStringLiteral("wants to collaborate with you!"))),
      post_(post) {}

// The start call only tells the service; a failure must not stop the person from
// collaborating, but it is worth knowing about.
Signal SBActivityJoinCollaborationModel::joinCollaboration() const {
  if (!startsCollaboration_) return Signal::empty();
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::empty();
  // The id is copied out so that the deferred call does not need this model to be alive.
  const QString postId = this->postId();
  return Signal::defer([manager, postId] {
    return manager->notificationCollabStart(postId).ignoreValues().catchError([postId](const auto& error) {
      qCWarning(lcSonbrixActivity) << "The collaboration on post" << postId << "did not start:" << error.description();
      return Signal::empty();
    });
  });
}

std::shared_ptr<SBOpenModel> SBActivityJoinCollaborationModel::collaborate() const {
  return SBOpenModel::collaborateWithMediaPost(*post_, sessionModel());
}

std::shared_ptr<SBStoreKitModel> SBActivityJoinCollaborationModel::store() const {
  return std::make_shared<SBStoreKitModel>(post_->appLinks.get(), sessionModel());
}

Signal SBActivityJoinCollaborationModel::refresh() {
  // A weak reference keeps the signal from holding the row alive. If the row is gone at
  // subscription, the signal completes without a value.
  const std::weak_ptr<SBActivityModel> weak = weak_from_this();
  return Signal::defer([weak] {
    const auto self = std::static_pointer_cast<SBActivityJoinCollaborationModel>(weak.lock());
    if (!self) return Signal::empty();
    if (self->post_->appLinks && !self->post_->appLinks->schema().isEmpty()) return Signal::value(QVariant());
    const auto manager = SBModelServices::sonbrixManager(*self);
    if (!manager) return Signal::empty();
    return manager->postGet(self->postId()).doNext([weak](const QVariant& value) {
      const auto self = std::static_pointer_cast<SBActivityJoinCollaborationModel>(weak.lock());
      // A null post or a value of another type leaves post_ as it was, yet the value still reaches
      // the subscriber.
      if (auto post = value.value<std::shared_ptr<SBMediaPost>>(); self && post) self->post_ = std::move(post);
    });
  });
}
