#include "SonbrixKit/activity/SBCollaborationsRequestedFeedModel.h"

#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/core/SBSonbrixManager.h"

SBCollaborationsRequestedFeedModel::SBCollaborationsRequestedFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBSignedInUserFeedModel(
          std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Post you've requested")),
          [](const SBSonbrixManager& manager, const QString&) { return manager.userCollaborationsRequested(); }) {}
