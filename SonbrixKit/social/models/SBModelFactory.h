#pragma once

#include "SonbrixKit/core/session/SBModelFactoryBase.h"

#include <QString>
#include <QUrl>

#include <memory>

class QXKUser;
class SBBaseModel;
class SBFeedModel;
class SBFeedPostModel;
class SBFeedUsersModel;
class SBFilterFeedModel;
class SBMediaPost;
class SBOpenCollabModel;
class SBPopularFeedModel;
class SBPromotedModel;
class SBSessionModel;
class SBSinglePostModel;

// Where a view model gets a new model for something it knows only by a key: a post
// id, a hashtag, an activity row, a search result, or a fixed list of the discover
// tab. Each call makes a new model with the factory's session model; the factory
// keeps nothing else. Its session model owns it, so once that is gone every call
// answers none. Main thread.
class SBModelFactory : public SBModelFactoryBase {
 public:
  // What the factory reads of an activity row about another user's post.
  struct ActivityRow {
    QUrl thumbnailUrl;
    QUrl videoUrl;
    QString username;
    QUrl profileImageUrl;
    QString profileId;
  };

  explicit SBModelFactory(std::weak_ptr<SBSessionModel> sessionModel);
  // Makes one factory for each session model (SBSessionModel::setModelFactoryMaker).
  static void installForSessionModels();

  std::shared_ptr<SBSessionModel> sessionModel() const { return sessionModel_.lock(); }

  // A list of that post, fetched when loaded.
  std::shared_ptr<SBSinglePostModel> feedModelFromPostId(const QString& postId) const;
  std::shared_ptr<SBSinglePostModel> feedModelFromPostId(const QString& postId, const QVariant& context) const;
  // A post model over a partial post (no id) that the user may not manage.
  std::shared_ptr<SBFeedPostModel> feedModelFromActivity(const ActivityRow& row) const;
  // The tag's featured posts, 20 a page, named after it.
  std::shared_ptr<SBFilterFeedModel> feedModelFromTag(const QString& tag) const;
  std::shared_ptr<SBFilterFeedModel> feedModelFromTagSearchResultModel(const QString& hashTag) const;
  std::shared_ptr<SBPopularFeedModel> popularPostsForHashtag(const QString& hashtag) const;
  std::shared_ptr<SBPromotedModel> promotedPosts() const;
  std::shared_ptr<SBOpenCollabModel> openCollabPosts() const;
  std::shared_ptr<SBFeedUsersModel> likes(const SBMediaPost& mediaPost) const;

  // Models that feature folders build (see SBFeatureModels); none until installed.
  std::shared_ptr<SBBaseModel> featuredPosts() const;
  std::shared_ptr<SBBaseModel> feedModelCollaboration() const;
  std::shared_ptr<SBBaseModel> channels() const;
  std::shared_ptr<SBBaseModel> userModelFromFeedPostModel(const SBFeedPostModel& feedPostModel) const;
  std::shared_ptr<SBBaseModel> userModelFromPeopleSearchResultModel(const std::shared_ptr<QXKUser>& user) const;
  std::shared_ptr<SBBaseModel> authentication() const;
  std::shared_ptr<SBBaseModel> peopleSearchModel() const;
  std::shared_ptr<SBBaseModel> tagSearchModel() const;

 private:
  // `make` with the session model; none when it is gone.
  template <typename Make>
  auto withSessionModel(Make make) const -> decltype(make(std::shared_ptr<SBSessionModel>()));

  std::weak_ptr<SBSessionModel> sessionModel_;
};
