/*
 * Reads the session context once, at construction, so a model keeps the session it started with
 * even if its registry later holds another one.
 */
#include "SonbrixKit/social/models/SBBaseModel.h"

#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSessionModel.h"

SBBaseModel::SBBaseModel(std::shared_ptr<SBSessionModel> sessionModel) : sessionModel_(std::move(sessionModel)) {
  if (!sessionModel_) return;
  registry_ = sessionModel_->registry();
  modelFactory_ = sessionModel_->modelFactory();
  if (registry_) session_ = registry_->session();
}

SBBaseModel::~SBBaseModel() = default;

std::shared_ptr<SBBaseModel> SBBaseModel::EMPTY() { return std::make_shared<SBBaseModel>(nullptr); }
