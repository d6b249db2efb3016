/*
 * Gives the signed-in user's feed its localized name and the function that turns a manager and a
 * user id into the request for liked posts.
 */
#include "SonbrixKit/social/models/SBLikedPostsFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

SBLikedPostsFeedModel::SBLikedPostsFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBSignedInUserFeedModel(
          std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Post you've liked")),
          [](const SBSonbrixManager& manager, const QString& userId) { return manager.postsUserLiked(userId); }) {}
