#include "SonbrixKit/social/models/SBLikedPostsFeedModel.h"

#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/core/SBSonbrixManager.h"

SBLikedPostsFeedModel::SBLikedPostsFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBSignedInUserFeedModel(
          std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Post you've liked")),
          [](const SBSonbrixManager& manager, const QString& userId) { return manager.postsUserLiked(userId); }) {}
