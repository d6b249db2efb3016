#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QVariantList>

#include <functional>
#include <optional>

class SBFeedPostModel;
class SBMediaPost;
class SBSonbrixManager;

// A cursor-paged list of users, each item a user model (a QVariant of
// std::shared_ptr<SBBaseModel>); users without an id are left out. Unlike the post
// lists it has more whenever it holds a cursor, 0 included, and it cannot refresh.
// Once a page without a cursor arrived the list is complete. The cursor changes on
// the main queue only. Made with std::make_shared.
class SBFeedUsersModel : public SBBaseModel,
                         public SBAsyncModel,
                         public std::enable_shared_from_this<SBFeedUsersModel> {
 public:
  SBFeedUsersModel(std::shared_ptr<SBSessionModel> sessionModel, SBSonbrixManagerRequest request);

  // Exactly the given users (records or user models), once.
  static std::shared_ptr<SBFeedUsersModel> withUsers(const QVariantList& users,
                                                     std::shared_ptr<SBSessionModel> sessionModel);
  // The collaborators of a post.
  static std::shared_ptr<SBFeedUsersModel> collaborators(const SBFeedPostModel& feedPostModel);
  // The users who like a post, 10 a page.
  static std::shared_ptr<SBFeedUsersModel> likesForMediaPost(const SBMediaPost& mediaPost,
                                                             std::shared_ptr<SBSessionModel> sessionModel);
  // A profile's followers (10 a page), the profiles it follows (30 a page) and those
  // it collaborates with (10 a page).
  static std::shared_ptr<SBFeedUsersModel> followers(std::shared_ptr<SBSessionModel> sessionModel,
                                                     const QString& profileId);
  static std::shared_ptr<SBFeedUsersModel> following(std::shared_ptr<SBSessionModel> sessionModel,
                                                     const QString& profileId);
  static std::shared_ptr<SBFeedUsersModel> collaboratesWith(std::shared_ptr<SBSessionModel> sessionModel,
                                                            const QString& profileId);

  // Deferred: the first page without a cursor, else the page after it.
  platform::reactive::Signal next() override;
  bool hasMore() const override { return after_.has_value(); }

  const SBSonbrixManagerRequest& request() const { return request_; }
  std::optional<qint64> after() const { return after_; }

 private:
  using PagedUsers = std::function<SBSonbrixManagerRequest(const SBSonbrixManager& manager)>;
  static std::shared_ptr<SBFeedUsersModel> fromManager(std::shared_ptr<SBSessionModel> sessionModel,
                                                       const PagedUsers& paged);
  QVariantList userModels(const QVariantList& records) const;

  SBSonbrixManagerRequest request_;
  std::optional<qint64> after_;
  bool complete_ = false;
};
