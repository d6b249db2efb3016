/*
 * Gives the request feed base a localized title and the manager call that fetches featured posts;
 * everything else is inherited.
 */
#include "SonbrixKit/social/models/SBFeaturedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

SBFeaturedModel::SBFeaturedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBRequestFeedModel(std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Featured Posts")),
                         [](const SBSonbrixManager& manager) { return manager.featuredPosts(); }) {}
