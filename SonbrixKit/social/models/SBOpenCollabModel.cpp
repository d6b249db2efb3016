/*
 * Binds the request list to the manager's open collaboration posts; the base class does the
 * paging.
 */
#include "SonbrixKit/social/models/SBOpenCollabModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"

SBOpenCollabModel::SBOpenCollabModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBRequestFeedModel(std::move(sessionModel), QString(),
                         [](const SBSonbrixManager& manager) { return manager.openCollabPosts(); }) {}
