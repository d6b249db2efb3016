/*
 * Builds the content of a profile page in one of two ways: for the signed-in user the three feeds
 * come from a subscription to the profile id, and for anyone else they are set once from a fixed
 * id. The forUser method picks between the two, so callers need not test who is signed in. Both
 * ways fill the same observable list in the same order, because tabs are chosen by position. The
 * user lists are made on request, from the id the user model holds at that moment.
 */
#include "SonbrixKit/people/SBProfileModel.h"

#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/models/SBProfileFeedModel.h"

SBProfileModel::SBProfileModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBUserModel> user,
                               bool current)
    : SBBaseModel(std::move(sessionModel)), userModel_(std::move(user)), currentUserModel_(current) {}

// The subscription's callback writes through a bare pointer to this object, so it must end before
// the members go.
SBProfileModel::~SBProfileModel() { rebuilding_.dispose(); }

std::shared_ptr<SBProfileModel> SBProfileModel::forCurrentUser(std::shared_ptr<SBSessionModel> sessionModel) {
  auto user = SBUserModel::withCurrentUserSessionModel(sessionModel);
  std::shared_ptr<SBProfileModel> profile(new SBProfileModel(sessionModel, std::move(user), true));
  // A bare pointer, because the subscription is stored in the profile itself: a shared pointer
  // captured there would keep the profile alive for ever. A repeat of the same id is filtered out
  // and leaves the tabs as they are.
  SBProfileModel* self = profile.get();
  // The all-posts tabs ask for the signed-in user's id at each page; the collaborations
  // tab is made for one id, so every new account gets three new tabs.
  profile->rebuilding_ = self->userModel_->profileIdSignal().distinctUntilChanged().subscribeNext(
      [self, sessionModel](const QVariant& id) {
        self->feedModels_.setValue(
            QVariant::fromValue(FeedModels{SBProfileFeedModel::allPosts(sessionModel, false),
                                           SBProfileFeedModel::collaborativePosts(sessionModel, id.toString()),
                                           SBProfileFeedModel::allPosts(sessionModel, true)}));
      });
  return profile;
}

std::shared_ptr<SBProfileModel> SBProfileModel::forUser(std::shared_ptr<SBUserModel> user,
                                                        std::shared_ptr<SBSessionModel> sessionModel) {
  // A user model without a session is taken as another user, whatever its id.
  if (user->session() && user->session()->userIsLoggedInUser(user->profileId())) {
    return forCurrentUser(std::move(sessionModel));
  }
  // Read now, because `user` is moved into the model on the next line.
  const QString id = user->profileId();
  std::shared_ptr<SBProfileModel> profile(new SBProfileModel(sessionModel, std::move(user), false));
  profile->feedModels_.setValue(QVariant::fromValue(FeedModels{SBProfileFeedModel::allPosts(sessionModel, id, false),
                                                               SBProfileFeedModel::collaborativePosts(sessionModel, id),
                                                               SBProfileFeedModel::allPosts(sessionModel, id, true)}));
  return profile;
}

std::shared_ptr<SBFeedUsersModel> SBProfileModel::followingModel() const {
  return SBFeedUsersModel::following(sessionModel(), userModel_->profileId());
}

std::shared_ptr<SBFeedUsersModel> SBProfileModel::followedByModel() const {
  return SBFeedUsersModel::followers(sessionModel(), userModel_->profileId());
}

std::shared_ptr<SBFeedUsersModel> SBProfileModel::collaboratesWithModel() const {
  return SBFeedUsersModel::collaboratesWith(sessionModel(), userModel_->profileId());
}
