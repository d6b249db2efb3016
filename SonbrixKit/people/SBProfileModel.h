#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/ObservableProperty.h"

#include <QList>

#include <memory>

class SBFeedUsersModel;
class SBProfileFeedModel;
class SBUserModel;

// One profile page's content: the user and the three paged feeds of its tabs, all
// posts ("All"), collaborations ("Collab") and the posts made with this app (named
// after the app). The signed-in user's profile makes new tabs each time the
// signed-in account changes; another user's keeps its tabs for its whole life.
// Made with `forCurrentUser` or `forUser`; main thread.
class SBProfileModel : public SBBaseModel {
 public:
  using FeedModels = QList<std::shared_ptr<SBProfileFeedModel>>;

  static std::shared_ptr<SBProfileModel> forCurrentUser(std::shared_ptr<SBSessionModel> sessionModel);
  // The signed-in user's profile when `user` is the signed-in user, else `user`'s.
  static std::shared_ptr<SBProfileModel> forUser(std::shared_ptr<SBUserModel> user,
                                                 std::shared_ptr<SBSessionModel> sessionModel);
  ~SBProfileModel() override;

  const std::shared_ptr<SBUserModel>& userModel() const { return userModel_; }
  bool currentUserModel() const { return currentUserModel_; }
  FeedModels feedModels() const { return feedModels_.get<FeedModels>(); }
  // The tabs now and each time they are made anew.
  platform::reactive::Signal feedModelsSignal() const { return feedModels_.signal(); }

  // New lists of the users this user follows, follows this user, collaborates with.
  std::shared_ptr<SBFeedUsersModel> followingModel() const;
  std::shared_ptr<SBFeedUsersModel> followedByModel() const;
  std::shared_ptr<SBFeedUsersModel> collaboratesWithModel() const;

 private:
  SBProfileModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBUserModel> user, bool current);

  std::shared_ptr<SBUserModel> userModel_;
  bool currentUserModel_;
  platform::reactive::ObservableProperty feedModels_;
  platform::reactive::Disposable rebuilding_;
};

Q_DECLARE_METATYPE(SBProfileModel::FeedModels)
