#include "SonbrixKit/social/models/SBFeaturedModel.h"

#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/core/SBSonbrixManager.h"

SBFeaturedModel::SBFeaturedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBRequestFeedModel(std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Featured Posts")),
                         [](const SBSonbrixManager& manager) { return manager.featuredPosts(); }) {}
