/*
 * Copies one found hashtag into a model, turning a missing post count into 0.
 */
#include "SonbrixKit/discover/SBTagSearchResultModel.h"

#include "SonbrixKit/core/lists/SBTagSearchResult.h"

SBTagSearchResultModel::SBTagSearchResultModel(const SBTagSearchResult& tag,
                                               std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), hashTag_(tag.tag), count_(tag.count.value_or(0)) {}
