/*
 * Shows one post as a list, whether it starts from a post model, a post or an id. The constructors
 * reduce these to a `source_` that gives the post; `load` runs it, lets `brought` refetch an
 * outdated post, and has `itemsFor` build the item models on the main scheduler. `next` skips all
 * this when it already holds a post model that is up to date.
 */
#include "SonbrixKit/social/models/SBSinglePostModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

namespace {

QString kindName(const SBMediaPost& post) {
  return SBCoreKitConstants::localizedString(post.isVideo() ? QStringLiteral("Video") : QStringLiteral("Photo"));
}

bool needsFetching(const SBMediaPost& post) { return post.needsUpdate && post.isSonBrixPost(); }

}  // namespace

SBSinglePostModel::SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel, Source source)
    : SBFeedModel(std::move(sessionModel), QString()), source_(std::move(source)) {}

SBSinglePostModel::SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel,
                                     std::shared_ptr<SBFeedPostModel> feedPostModel)
    : SBSinglePostModel(std::move(sessionModel),
                        [post = feedPostModel->mediaPost()] { return Signal::value(QVariant::fromValue(post)); }) {
  // The post was captured for `source_` before this move. The given model and its post must not be
  // null.
  feedPostModel_ = std::move(feedPostModel);
  const SBMediaPost& post = *feedPostModel_->mediaPost();
  setName(feedPostModel_->postByCurrentUser() ? kindName(post) : post.username());
}

SBSinglePostModel::SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel,
                                     std::shared_ptr<SBMediaPost> mediaPost)
    : SBSinglePostModel(std::move(sessionModel),
                        [mediaPost] { return Signal::value(QVariant::fromValue(mediaPost)); }) {}

SBSinglePostModel::SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& mediaPostId)
    : SBSinglePostModel(std::move(sessionModel), Source()) {
  // Set in the body because the manager lookup needs this model's base to be built. Without a
  // manager the source completes with no post, and so the list gives no items.
  source_ = [manager = SBModelServices::sonbrixManager(*this), mediaPostId] {
    return manager ? manager->postGet(mediaPostId) : Signal::empty();
  };
}

Signal SBSinglePostModel::next() {
  if (feedPostModel_ && !feedPostModel_->mediaPost()->needsUpdate && feedPostModel_->mediaPost()->isSonBrixPost()) {
    // Hands back the given post model itself, where `load` would build a new one.
    return Signal::value(QVariantList{QVariant::fromValue<std::shared_ptr<SBBaseModel>>(feedPostModel_)});
  }
  return load();
}

Signal SBSinglePostModel::load() {
  auto self = std::static_pointer_cast<SBSinglePostModel>(shared_from_this());
  return source_()
      .flattenMap([self](const QVariant& value) { return self->brought(value.value<std::shared_ptr<SBMediaPost>>()); })
      .deliverOn(SBModelSchedulers::main())
      .map([self](const QVariant& value) {
        return QVariant(self->itemsFor(value.value<std::shared_ptr<SBMediaPost>>()));
      });
}

Signal SBSinglePostModel::brought(const std::shared_ptr<SBMediaPost>& post) const {
  const Signal asItIs = Signal::value(QVariant::fromValue(post));
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!post || !needsFetching(*post) || !manager) return asItIs;
  // If the refetch fails, the post already at hand is shown instead of an error.
  return manager->postGet(post->id).catchTo(asItIs);
}

QVariantList SBSinglePostModel::itemsFor(const std::shared_ptr<SBMediaPost>& post) {
  // The source or the refetch may give a value that holds no post; the list is then empty and
  // keeps its earlier name and `post_`.
  if (!post) return {};
  setName(kindName(*post));
  post_ = post;
  QVariantList items;
  // The item for joining comes before the post itself. It is left out for a featured post, and
  // also when `make` gives none.
  if (post->collaborative && !post->featured) {
    if (auto join = SBFeatureModels::make(SBFeatureModels::Kind::JoinCollaboration, sessionModel(),
                                          QVariant::fromValue(post))) {
      items << QVariant::fromValue(join);
    }
  }
  // Stored as a pointer to the base class because QVariant matches the exact type: a reader asking
  // for SBBaseModel would get null from a stored SBFeedPostModel pointer unless a conversion were
  // registered.
  items << QVariant::fromValue<std::shared_ptr<SBBaseModel>>(
      std::make_shared<SBFeedPostModel>(post, sessionModel(), canManageContent()));
  return items;
}
