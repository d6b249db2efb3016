/*
 * Feeds the base class from the manager's userCollaborationsRequested() call; the string the base
 * hands to the lambda goes unused, as that call takes no argument.
 */
#include "SonbrixKit/activity/SBCollaborationsRequestedFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

SBCollaborationsRequestedFeedModel::SBCollaborationsRequestedFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBSignedInUserFeedModel(
          std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Post you've requested")),
          [](const SBSonbrixManager& manager, const QString&) { return manager.userCollaborationsRequested(); }) {}
