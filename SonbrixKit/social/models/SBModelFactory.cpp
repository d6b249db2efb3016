/*
 * Builds the models of the social screens for one session model, from ids, records and search
 * results. Methods with a session model to use go through `withSessionModel`, which locks the weak
 * reference and gives null once the session model is gone, so callers must check the result. Some
 * models are constructed directly; the others come from `SBFeatureModels` by kind and are known
 * here only by their base type.
 */
#include "SonbrixKit/social/models/SBModelFactory.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBOpenCollabModel.h"
#include "SonbrixKit/social/models/SBPopularFeedModel.h"
#include "SonbrixKit/social/models/SBPromotedModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"

using Kind = SBFeatureModels::Kind;

// Held weakly, so a factory does not keep its session model alive, and a session model that kept
// its factory would form no ownership cycle.
SBModelFactory::SBModelFactory(std::weak_ptr<SBSessionModel> sessionModel) : sessionModel_(std::move(sessionModel)) {}

void SBModelFactory::installForSessionModels() {
  // The weak pointer is only useful if the session model is already owned by a shared pointer when
  // the maker runs. Inside its constructor it would be empty, and the factory would give null for
  // good.
  SBSessionModel::setModelFactoryMaker(
      [](SBSessionModel& sessionModel) { return std::make_shared<SBModelFactory>(sessionModel.weak_from_this()); });
}

// The null pointer in the return type is never passed to anything; it only lets the compiler name
// what `make` returns. That type must accept `nullptr`.
template <typename Make>
auto SBModelFactory::withSessionModel(Make make) const -> decltype(make(std::shared_ptr<SBSessionModel>())) {
  // The locked pointer lasts for the whole call, so the session model cannot go away while `make`
  // runs. `make` also finishes before this returns, which is why the callers may capture their
  // arguments by reference.
  const auto sessionModel = sessionModel_.lock();
  return sessionModel ? make(sessionModel) : nullptr;
}

std::shared_ptr<SBSinglePostModel> SBModelFactory::feedModelFromPostId(const QString& postId) const {
  return withSessionModel([&](auto sessionModel) { return std::make_shared<SBSinglePostModel>(sessionModel, postId); });
}

// The second argument is ignored, so both overloads give the same model.
std::shared_ptr<SBSinglePostModel> SBModelFactory::feedModelFromPostId(const QString& postId, const QVariant&) const {
  return feedModelFromPostId(postId);
}

std::shared_ptr<SBFeedPostModel> SBModelFactory::feedModelFromActivity(const ActivityRow& row) const {
  return withSessionModel([&](auto sessionModel) {
    // The record is put together from the row's five values alone. Its other fields, the post id
    // among them, keep their defaults, so this model should not be taken for a fully loaded post.
    auto post = std::make_shared<SBMediaPost>();
    post->thumbnailUrl = row.thumbnailUrl;
    post->videoUrl = row.videoUrl;
    post->setUsername(row.username);
    post->setUserProfileImageURL(row.profileImageUrl);
    post->profileID = row.profileId;
    // `false` means the list does not manage the post's content, so the model gets no extra rights
    // from where it is shown.
    return std::make_shared<SBFeedPostModel>(post, sessionModel, false);
  });
}

std::shared_ptr<SBFilterFeedModel> SBModelFactory::feedModelFromTag(const QString& tag) const {
  return withSessionModel([&](auto sessionModel) { return SBFilterFeedModel::tag(tag, sessionModel); });
}

// Expects the bare tag text, the same as `feedModelFromTag`, and passes it on unchanged.
std::shared_ptr<SBFilterFeedModel> SBModelFactory::feedModelFromTagSearchResultModel(const QString& hashTag) const {
  return feedModelFromTag(hashTag);
}

std::shared_ptr<SBPopularFeedModel> SBModelFactory::popularPostsForHashtag(const QString& hashtag) const {
  return withSessionModel(
      [&](auto sessionModel) { return std::make_shared<SBPopularFeedModel>(sessionModel, hashtag); });
}

std::shared_ptr<SBPromotedModel> SBModelFactory::promotedPosts() const {
  return withSessionModel([](auto sessionModel) { return std::make_shared<SBPromotedModel>(sessionModel); });
}

std::shared_ptr<SBOpenCollabModel> SBModelFactory::openCollabPosts() const {
  return withSessionModel([](auto sessionModel) { return std::make_shared<SBOpenCollabModel>(sessionModel); });
}

std::shared_ptr<SBFeedUsersModel> SBModelFactory::likes(const SBMediaPost& mediaPost) const {
  // The session model passed on is a strong pointer, so the list can go on paging after this
  // factory is gone.
  return withSessionModel(
      [&](auto sessionModel) { return SBFeedUsersModel::likesForMediaPost(mediaPost, sessionModel); });
}

std::shared_ptr<SBBaseModel> SBModelFactory::featuredPosts() const {
  return withSessionModel([](auto sessionModel) { return SBFeatureModels::make(Kind::FeaturedPosts, sessionModel); });
}

std::shared_ptr<SBBaseModel> SBModelFactory::feedModelCollaboration() const {
  return withSessionModel(
      [](auto sessionModel) { return SBFeatureModels::make(Kind::CollaborativeFeed, sessionModel); });
}

std::shared_ptr<SBBaseModel> SBModelFactory::channels() const {
  return withSessionModel([](auto sessionModel) { return SBFeatureModels::make(Kind::Channels, sessionModel); });
}

std::shared_ptr<SBBaseModel> SBModelFactory::userModelFromFeedPostModel(const SBFeedPostModel& feedPostModel) const {
  return withSessionModel([&](auto sessionModel) {
    // The variant carries the shared pointer, so the user model is made from the very record the
    // post model holds, not a copy. The kind has to match what the variant holds: a post here, a
    // user below.
    return SBFeatureModels::make(Kind::UserFromMediaPost, sessionModel, QVariant::fromValue(feedPostModel.mediaPost()));
  });
}

std::shared_ptr<SBBaseModel> SBModelFactory::userModelFromPeopleSearchResultModel(
    const std::shared_ptr<QXKUser>& user) const {
  // Uses the same kind as the records in `SBFeedUsersModel::userModels`, which allows for a null
  // model. The result may thus be null even while the session model lives.
  return withSessionModel([&](auto sessionModel) {
    return SBFeatureModels::make(Kind::UserFromUser, sessionModel, QVariant::fromValue(user));
  });
}

// This and the two search models need no record, so the kind and the session model are all that is
// passed.
std::shared_ptr<SBBaseModel> SBModelFactory::authentication() const {
  return withSessionModel([](auto sessionModel) { return SBFeatureModels::make(Kind::Authentication, sessionModel); });
}

std::shared_ptr<SBBaseModel> SBModelFactory::peopleSearchModel() const {
  return withSessionModel([](auto sessionModel) { return SBFeatureModels::make(Kind::PeopleSearch, sessionModel); });
}

std::shared_ptr<SBBaseModel> SBModelFactory::tagSearchModel() const {
  return withSessionModel([](auto sessionModel) { return SBFeatureModels::make(Kind::TagSearch, sessionModel); });
}
