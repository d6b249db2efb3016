#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"

#include "SonbrixKit/core/SBContent.h"

SBShareSonbrixBaseModel::SBShareSonbrixBaseModel(std::shared_ptr<SBSessionModel> sessionModel,
                                                 std::shared_ptr<SBContent> content)
    : SBBaseModel(std::move(sessionModel)), content_(std::move(content)) {}
