/*
 * Binds the request list to the manager's promoted posts; the base class does the paging.
 */
#include "SonbrixKit/social/models/SBPromotedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"

SBPromotedModel::SBPromotedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBRequestFeedModel(std::move(sessionModel), QString(),
                         [](const SBSonbrixManager& manager) { return manager.promotedPosts(); }) {}
