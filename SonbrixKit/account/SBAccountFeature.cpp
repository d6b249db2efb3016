#include "SonbrixKit/account/SBAccountFeature.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/social/SBFeatureModels.h"

void SBAccountFeature::install() {
  SBFeatureModels::install(SBFeatureModels::Kind::Authentication,
                           [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant&) {
                             return std::make_shared<SBAuthenticationModel>(std::move(sessionModel));
                           });
}
